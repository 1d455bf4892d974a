// xsp-cli frames: facts about a frame file, one frame drawn as a picture, and
// any frame file saved as ILDA.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/ilda_export.h"
#include "cli.h"
#include "frame_png.h"
#include "frames/anim.h"
#include "frames/frame.h"
#include "frames/frame_stream.h"

namespace {

// The file list is a vector, so that a wrong count can be reported by Info itself instead of by
// the parser.
struct TInfoArgs {
  std::vector<std::string> files;
  bool json = false;
};

struct TRenderArgs {
  std::vector<std::string> files;
  std::string frame;
  std::string out;
  std::string size = "216x212";
};

struct TExportArgs {
  std::vector<std::string> files;
  std::string out;
  std::string format = "5";
};

// The switch covers each kind, and TFrameFileKind::None falls through to "none".
const char* KindName(anim::TFrameFileKind kind) {
  switch (kind) {
    case anim::TFrameFileKind::RecordFamily:
      return "records";
    case anim::TFrameFileKind::Ara:
      return "ara";
    case anim::TFrameFileKind::Ilda:
      return "ilda";
    case anim::TFrameFileKind::None:
      break;
  }
  return "none";
}

struct TFrameFacts {
  int points = 0;
  int dark = 0;
  int lit = 0;
  // The extremes start at the opposite limits, so the first point sets all four of them. A frame
  // with no points keeps these values, which is why the box is shown only when points > 0.
  int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
  int repeat = 0;
};

// Makes one pass over the frame's points. A point whose status is 0 counts as dark, and every
// other status counts as lit.
TFrameFacts Facts(const frame::TFrameObj& f) {
  TFrameFacts r;
  r.points = f.Count();
  r.repeat = f.repeat;
  for (int i = 0; i < f.Count(); ++i) {
    const frame::TFramePoint& p = f.PointAt(i);
    (p.status == 0 ? r.dark : r.lit) += 1;
    r.minX = std::min(r.minX, p.x);
    r.minY = std::min(r.minY, p.y);
    r.maxX = std::max(r.maxX, p.x);
    r.maxY = std::max(r.maxY, p.y);
  }
  return r;
}

cli::Json FactsJson(const TFrameFacts& f) {
  cli::Json o{{"points", f.points}, {"dark", f.dark}, {"lit", f.lit}, {"repeat", f.repeat}};
  // For an empty frame the bbox is null, because the limits would still hold INT_MAX and INT_MIN.
  o["bbox"] = f.points > 0 ? cli::Json{f.minX, f.minY, f.maxX, f.maxY} : cli::Json(nullptr);
  return o;
}

// Text that can only be printed once the whole file is read (the heading
// counts the frames): kept in memory up to a limit, beyond it in an unnamed
// temporary file, so that a file of millions of frames needs no more memory
// than a small one.
class TDeferredText {
 public:
  TDeferredText() = default;
  // Copying is deleted because the object owns the FILE* of its temporary file, and two copies
  // would each close it.
  TDeferredText(const TDeferredText&) = delete;
  TDeferredText& operator=(const TDeferredText&) = delete;
  ~TDeferredText() {
    if (spill_) std::fclose(spill_);
  }
  std::string& Buffer() { return text_; }
  // Moves the buffer out to the temporary file once it has grown large.
  bool Settle() {
    // Below 1 MiB the text stays in memory. At or above it the whole buffer is appended to the
    // temporary file and then emptied, which keeps the text in the order it was written.
    if (text_.size() < kKeep) return true;
    if (!spill_) spill_ = std::tmpfile();
    // When the file cannot be created or written, the buffer is left as it was and false is
    // returned.
    if (!spill_ || std::fwrite(text_.data(), 1, text_.size(), spill_) != text_.size()) return false;
    text_.clear();
    return true;
  }
  bool CopyTo(std::ostream& out) {
    if (spill_) {
      // Rewinding switches the file from writing to reading, and starts the copy at the first
      // spilled byte. The text that was never spilled follows it.
      std::rewind(spill_);
      std::vector<char> chunk(1 << 16);
      size_t got = 0;
      while ((got = std::fread(chunk.data(), 1, chunk.size(), spill_)) > 0)
        out.write(chunk.data(), static_cast<std::streamsize>(got));
      if (std::ferror(spill_)) return false;
    }
    out << text_;
    return true;
  }

 private:
  static constexpr size_t kKeep = 1 << 20;
  std::string text_;
  std::FILE* spill_ = nullptr;
};

int LoadFailure(const std::string& path, const anim::TFrameStreamResult& r) {
  // A load failure that gives no message of its own is reported as "cannot load".
  return cli::Fail(path + ": " + (r.status.Error().empty() ? std::string("cannot load") : r.status.Error()));
}

int Info(const TInfoArgs& args) {
  if (args.files.size() != 1) return cli::Fail("frames info: expected one FILE (see --help)");
  const std::string& path = args.files[0];
  // The frames pass by one at a time; only their facts are kept, as text.
  TDeferredText frames;
  long total = 0;
  // The flag starts true, so a file with no frames passes the check made after streaming.
  bool spilled = true;
  int64_t index = 0;
  // The callback returns whether Settle could keep the text, and spilled remembers that result for
  // the check below.
  const anim::TFrameStreamResult r = anim::StreamFrameFile(path, [&](frame::TFrameObj& f) {
    const TFrameFacts facts = Facts(f);
    std::string& text = frames.Buffer();
    total += facts.points;
    if (args.json) {
      std::string frame = FactsJson(facts).dump(2);
      // The frame's own dump is indented from column 0. Four spaces are inserted after each
      // newline so that its lines sit inside the "frame" array. Each search resumes past the
      // inserted spaces, which hold no newline.
      for (size_t at = frame.find('\n'); at != std::string::npos; at = frame.find('\n', at + 1)) {
        frame.insert(at + 1, "    ");
      }
      // The first frame opens the array, and each later frame is separated by a comma.
      text += index ? ",\n    " : "[\n    ";
      text += frame;
    } else {
      char line[160];
      int n = std::snprintf(line, sizeof line, "frame %lld: %d points (%d dark, %d lit), repeat %d",
                            static_cast<long long>(index), facts.points, facts.dark, facts.lit, facts.repeat);
      // snprintf returns the length it would have needed, so the count is clamped to what fits in
      // line: at most 159 characters, and none when it reports an error.
      text.append(line, static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof line) - 1)));
      if (facts.points > 0) {
        n = std::snprintf(line, sizeof line, ", box %d,%d - %d,%d", facts.minX, facts.minY, facts.maxX,
                          facts.maxY);
        text.append(line, static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof line) - 1)));
      }
      text += '\n';
    }
    ++index;
    spilled = frames.Settle();
    return spilled;
  });
  // This is checked first, because an incomplete fact list must not be printed as if it were the
  // whole file.
  if (!spilled) return cli::Fail("frames info: cannot keep the frame facts in a temporary file");
  cli::PrintWarnings(path, r.warnings);
  // The warnings come before the status check, so whatever a damaged file lost is reported even
  // when loading fails.
  if (!r.status) return LoadFailure(path, r);

  std::ostream& out = std::cout;
  if (args.json) {
    // Laid out a frame at a time (a large file has millions of frames) as
    // cli::PrintJson lays out the whole object.
    cli::Json head{{"file", path},
                   {"kind", KindName(anim::FrameFileKindOf(path))},
                   {"raw", r.raw},
                   {"frames", r.frames},
                   {"frame", cli::Json::array()}};
    // The replace handler writes a path whose bytes are not UTF-8 instead of throwing.
    std::string text = head.dump(2, ' ', false, cli::Json::error_handler_t::replace);
    text.resize(text.size() - std::string("[]\n}").size());  // up to "frame": [
    out << text;
    // With no frames, the callback never wrote the "[" that opens the array, so the empty array is
    // written here. Otherwise the first frame's text began with it.
    if (r.frames == 0) out << "[]";
    frames.CopyTo(out);
    // The array is closed at the indent of its key.
    if (r.frames > 0) out << "\n  ]";
    out << "\n}\n";
  } else {
    out << path << ": " << KindName(anim::FrameFileKindOf(path)) << (r.raw ? ", raw (copied as it is)" : "")
        << ", " << r.frames << " frames, " << total << " points\n";
    frames.CopyTo(out);
  }
  out.flush();
  // The stream is tested after the flush, so a write that failed at any point gives a failure
  // status.
  return out ? 0 : cli::Fail("frames info: cannot write the output");
}

int Render(const TRenderArgs& args) {
  const std::string& outPath = args.out;
  if (args.files.size() != 1) return cli::Fail("frames render: expected one FILE (see --help)");
  if (outPath.empty()) return cli::Fail("frames render: --out F.png is required");
  int index = 0;
  // ParseCount accepts 0, the first frame.
  if (!cli::ParseCount(args.frame, index)) return cli::Fail("frames render: --frame N needs a number from 0");
  int width = 0;
  int height = 0;
  if (!cli::ParsePictureSize(args.size, width, height)) {
    return cli::Fail("frames render: --size must be WxH, each 1..8192");
  }

  // The chosen frame is copied out; the rest of the file is still read, so a
  // file that turns out unreadable draws nothing.
  frame::TFrameObj chosen;
  int64_t seen = 0;
  const anim::TFrameStreamResult r = anim::StreamFrameFile(args.files[0], [&](frame::TFrameObj& f) {
    // The post-increment compares before counting, so --frame 0 matches the first frame streamed.
    if (seen++ == index) {
      chosen.AppendFrame(f, 0, 0, 0);
      chosen.repeat = f.repeat;
    }
    // Every frame is accepted, so the whole file is read and its load status covers every frame.
    return true;
  });
  if (!r.status) return LoadFailure(args.files[0], r);
  // The frame count is known only after reading. An index past the last frame leaves chosen empty
  // and is refused here. For example, --frame 5 on a file of 5 frames fails.
  if (index >= r.frames) {
    return cli::Fail("frames render: " + args.files[0] + " has " + std::to_string(r.frames) +
                     " frames, no frame " + std::to_string(index));
  }

  if (const common::TStatus saved = cli::SaveFramePng(chosen, width, height, outPath); !saved)
    return cli::Fail(saved.Error());
  return 0;
}

int Export(const TExportArgs& args) {
  if (args.files.size() != 1 || args.out.empty())
    return cli::Fail("frames export: give FILE and --out F.ild (see --help)");
  const auto format = cli::ParseIldaFormat(args.format);
  // The format text must name one of the four formats. Anything else leaves format empty.
  if (!format) return cli::Fail("frames export: --format must be 5, 4, 1 or 0");
  std::vector<std::string> warnings;
  const common::TStatus exported = app::ExportFrameFile(args.files[0], args.out, *format, warnings);
  // What a damaged file lost is said whether or not the export went through.
  cli::PrintWarnings(args.files[0], warnings);
  if (!exported) return cli::Fail("frames export: " + exported.Error());
  return 0;
}

void AddFrames(CLI::App& group) {
  group.footer(
      "Frame files: .ild (ILDA formats 0, 1, 2, 4, 5), .fla, .flx, .flc, and .ara (raw, no frames).");
  CLI::App* info = group.add_subcommand(
      "info", "Frames, points per frame, dark and lit counts, bounding box, Repeat values");
  // The shared arguments outlive AddFrames and are filled in by CLI11 before each run callback
  // reads them.
  auto infoArgs = std::make_shared<TInfoArgs>();
  info->add_option("FILE", infoArgs->files, "the frame file");
  info->add_flag("--json", infoArgs->json, "print the facts as JSON");
  cli::OnRun(*info, [infoArgs] { return Info(*infoArgs); });

  CLI::App* render =
      group.add_subcommand("render", "One frame drawn as the preview draws it, as a PNG picture");
  auto renderArgs = std::make_shared<TRenderArgs>();
  render->add_option("FILE", renderArgs->files, "the frame file");
  render->add_option("--frame", renderArgs->frame, "the frame N, counted from 0");
  render->add_option("--out", renderArgs->out, "the PNG picture to write");
  // capture_default_str shows the default 216x212 in the help text.
  render->add_option("--size", renderArgs->size, "picture size WxH")->capture_default_str();
  cli::OnRun(*render, [renderArgs] { return Render(*renderArgs); });

  CLI::App* exportIlda = group.add_subcommand(
      "export", "A frame file (ILDA, .fla/.flx/.flc, .ara) saved as an ILDA file; held points are repeated");
  auto exportArgs = std::make_shared<TExportArgs>();
  exportIlda->add_option("FILE", exportArgs->files, "the frame file");
  exportIlda->add_option("--out", exportArgs->out, "the ILDA file to write");
  exportIlda
      ->add_option("--format", exportArgs->format, "ILDA format 5 (2D true colour), 4 (3D), 1 or 0 (indexed)")
      ->capture_default_str();
  cli::OnRun(*exportIlda, [exportArgs] { return Export(*exportArgs); });
}

// Names the group, its summary and the function that adds its three subcommands.
const cli::TCommandGroup kFrames{"frames", "Frame files: info, render, export", AddFrames};

}  // namespace
