// xsp-cli frames: facts about a frame file and one frame drawn as a picture.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <iostream>
#include <string>

#include "cli.h"
#include "frame_png.h"
#include "frames/anim.h"
#include "frames/frame.h"

namespace {

constexpr char kHelp[] =
    "Usage: xsp-cli frames info FILE [--json]\n"
    "       xsp-cli frames render FILE --frame N --out F.png [--size WxH]\n"
    "Frame files: .ild (ILDA formats 0, 1, 2, 4, 5), .fla, .flx, .flc, and .ara (raw, no frames).\n\n"
    "  info    frames, points per frame, dark and lit counts, bounding box, Repeat values\n"
    "  render  frame N (counted from 0) drawn as the preview draws it; size 216x212 by default\n";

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

struct FrameFacts {
  int points = 0;
  int dark = 0;
  int lit = 0;
  int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
  int repeat = 0;
};

FrameFacts Facts(const frame::TFrameObj& f) {
  FrameFacts r;
  r.points = f.Count();
  r.repeat = f.Repeat;
  for (int i = 0; i < f.Count(); ++i) {
    const frame::FramePoint& p = f.PointAt(i);
    (p.Status == 0 ? r.dark : r.lit) += 1;
    r.minX = std::min(r.minX, p.X);
    r.minY = std::min(r.minY, p.Y);
    r.maxX = std::max(r.maxX, p.X);
    r.maxY = std::max(r.maxY, p.Y);
  }
  return r;
}

bool LoadOrFail(anim::TAnimSlot& a, const std::string& path, int& exitCode) {
  if (!a.Load(path)) {
    exitCode = cli::Fail(path + ": " + (a.lastError.empty() ? std::string("cannot load") : a.lastError));
    return false;
  }
  return true;
}

int Info(cli::Args args) {
  const bool json = cli::TakeFlag(args, "--json");
  if (args.size() != 1) return cli::Fail("frames info: expected one FILE (see --help)");
  const std::string& path = args[0];
  anim::TAnimSlot a;
  int code = 0;
  if (!LoadOrFail(a, path, code)) return code;

  std::ostream& out = std::cout;  // streamed: a large file has millions of frames
  if (json) {
    out << "{\"file\": " << cli::JsonString(path) << ", \"kind\": \"" << KindName(anim::FrameFileKindOf(path))
        << "\", \"raw\": " << (a.raw ? "true" : "false") << ", \"frames\": " << a.FrameCount()
        << ", \"frame\": [";
    for (int i = 0; i < a.FrameCount(); ++i) {
      const FrameFacts f = Facts(*a.GetFrame(i));
      out << (i ? ", " : "") << "{\"points\": " << f.points << ", \"dark\": " << f.dark
          << ", \"lit\": " << f.lit << ", \"repeat\": " << f.repeat;
      if (f.points > 0) {
        out << ", \"bbox\": [" << f.minX << ", " << f.minY << ", " << f.maxX << ", " << f.maxY << "]";
      } else {
        out << ", \"bbox\": null";
      }
      out << "}";
    }
    out << "]}\n";
  } else {
    long total = 0;
    for (int i = 0; i < a.FrameCount(); ++i) total += a.GetFrame(i)->Count();
    out << path << ": " << KindName(anim::FrameFileKindOf(path)) << (a.raw ? ", raw (copied as it is)" : "")
        << ", " << a.FrameCount() << " frames, " << total << " points\n";
    for (int i = 0; i < a.FrameCount(); ++i) {
      const FrameFacts f = Facts(*a.GetFrame(i));
      out << "frame " << i << ": " << f.points << " points (" << f.dark << " dark, " << f.lit
          << " lit), repeat " << f.repeat;
      if (f.points > 0) out << ", box " << f.minX << "," << f.minY << " - " << f.maxX << "," << f.maxY;
      out << "\n";
    }
  }
  out.flush();
  return out ? 0 : cli::Fail("frames info: cannot write the output");
}

int Render(cli::Args args) {
  const std::string frameText = cli::TakeOption(args, "--frame");
  const std::string outPath = cli::TakeOption(args, "--out");
  std::string sizeText = cli::TakeOption(args, "--size");
  if (args.size() != 1) return cli::Fail("frames render: expected one FILE (see --help)");
  if (outPath.empty()) return cli::Fail("frames render: --out F.png is required");
  int index = 0;
  if (!cli::ParseCount(frameText, index)) return cli::Fail("frames render: --frame N needs a number from 0");
  if (sizeText.empty()) sizeText = "216x212";
  int width = 0;
  int height = 0;
  if (!cli::ParsePictureSize(sizeText, width, height)) {
    return cli::Fail("frames render: --size must be WxH, each 1..8192");
  }

  anim::TAnimSlot a;
  int code = 0;
  if (!LoadOrFail(a, args[0], code)) return code;
  frame::TFrameObj* f = a.GetFrame(index);
  if (f == nullptr) {
    return cli::Fail("frames render: " + args[0] + " has " + std::to_string(a.FrameCount()) +
                     " frames, no frame " + std::to_string(index));
  }

  std::string error;
  if (!cli::SaveFramePng(*f, width, height, outPath, &error)) return cli::Fail(error);
  return 0;
}

int RunFrames(const cli::Args& all) {
  return cli::RunSubcommands(all, kHelp, "frames", {{"info", Info}, {"render", Render}});
}

cli::Command frames_command{"frames", "Frame files: info, render", RunFrames};

}  // namespace
