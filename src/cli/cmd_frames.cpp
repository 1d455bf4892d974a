// xsp-cli frames: facts about a frame file and one frame drawn as a picture.
#include "cli.h"
#include "frames/anim.h"
#include "frames/canvas.h"
#include "frames/frame.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QString>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

constexpr char kHelp[] =
    "Usage: xsp-cli frames info FILE [--json]\n"
    "       xsp-cli frames render FILE --frame N --out F.png [--size WxH]\n"
    "Frame files: .ild (ILDA formats 0, 1, 2, 4, 5), .fla, .flx, .flc, and .ara (raw, no frames).\n\n"
    "  info    frames, points per frame, dark and lit counts, bounding box, Repeat values\n"
    "  render  frame N (counted from 0) drawn as the preview draws it; size 216x212 by default\n";

const char* KindName(anim::TFrameFileKind kind) {
  switch (kind) {
    case anim::TFrameFileKind::RecordFamily: return "records";
    case anim::TFrameFileKind::Ara: return "ara";
    case anim::TFrameFileKind::Ilda: return "ilda";
    case anim::TFrameFileKind::None: break;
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

bool LoadOrFail(anim::TAnim& a, const std::string& path, int& exitCode) {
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
  anim::TAnim a;
  int code = 0;
  if (!LoadOrFail(a, path, code)) return code;

  std::ostream& out = std::cout;  // streamed: a large file has millions of frames
  if (json) {
    out << "{\"file\": " << cli::JsonString(path) << ", \"kind\": \"" << KindName(anim::FrameFileKindOf(path))
        << "\", \"raw\": " << (a.raw ? "true" : "false") << ", \"frames\": " << a.FrameCount()
        << ", \"frame\": [";
    for (int i = 0; i < a.FrameCount(); ++i) {
      const FrameFacts f = Facts(*a.GetFrame(i));
      out << (i ? ", " : "") << "{\"points\": " << f.points << ", \"dark\": " << f.dark << ", \"lit\": " << f.lit
          << ", \"repeat\": " << f.repeat;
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
      out << "frame " << i << ": " << f.points << " points (" << f.dark << " dark, " << f.lit << " lit), repeat "
          << f.repeat;
      if (f.points > 0) out << ", box " << f.minX << "," << f.minY << " - " << f.maxX << "," << f.maxY;
      out << "\n";
    }
  }
  out.flush();
  return out ? 0 : cli::Fail("frames info: cannot write the output");
}

// The frame canvas over a QPainter: the rectangle clears with the brush.
class TPainterCanvas : public frame::ICanvas {
 public:
  explicit TPainterCanvas(QPainter& painter) : painter_(painter) { Apply(); }
  frame::TCanvasColor PenColor() const override { return pen_; }
  void SetPenColor(frame::TCanvasColor color) override {
    pen_ = color;
    Apply();
  }
  void Rectangle(int x1, int y1, int x2, int y2) override {
    // The rectangle covers x1..x2-1, y1..y2-1 like a window canvas's.
    painter_.drawRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
  }
  void MoveTo(int x, int y) override {
    x_ = x;
    y_ = y;
  }
  void LineTo(int x, int y) override {
    painter_.drawLine(x_, y_, x, y);
    x_ = x;
    y_ = y;
  }

 private:
  void Apply() {
    painter_.setPen(QPen(QColor(static_cast<int>(pen_ & 0xFF), static_cast<int>((pen_ >> 8) & 0xFF),
                                static_cast<int>((pen_ >> 16) & 0xFF))));
  }
  QPainter& painter_;
  frame::TCanvasColor pen_ = 0;
  int x_ = 0;
  int y_ = 0;
};

bool ParseInt(const std::string& s, int& out) {
  if (s.empty() || s.size() > 9) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}

int Render(cli::Args args) {
  const std::string frameText = cli::TakeOption(args, "--frame");
  const std::string outPath = cli::TakeOption(args, "--out");
  std::string sizeText = cli::TakeOption(args, "--size");
  if (args.size() != 1) return cli::Fail("frames render: expected one FILE (see --help)");
  if (outPath.empty()) return cli::Fail("frames render: --out F.png is required");
  int index = 0;
  if (!ParseInt(frameText, index)) return cli::Fail("frames render: --frame N needs a number from 0");
  if (sizeText.empty()) sizeText = "216x212";
  const size_t x = sizeText.find('x');
  int width = 0;
  int height = 0;
  if (x == std::string::npos || !ParseInt(sizeText.substr(0, x), width) ||
      !ParseInt(sizeText.substr(x + 1), height) || width < 1 || height < 1 || width > 8192 || height > 8192) {
    return cli::Fail("frames render: --size must be WxH, each 1..8192");
  }

  anim::TAnim a;
  int code = 0;
  if (!LoadOrFail(a, args[0], code)) return code;
  frame::TFrameObj* f = a.GetFrame(index);
  if (f == nullptr) {
    return cli::Fail("frames render: " + args[0] + " has " + std::to_string(a.FrameCount()) + " frames, no frame " +
                     std::to_string(index));
  }

  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    QPainter painter(&image);
    painter.setBrush(Qt::black);
    TPainterCanvas canvas(painter);
    f->DrawOn(canvas, width, height);
  }
  if (!image.save(QString::fromLocal8Bit(outPath.c_str()), "PNG")) {
    return cli::Fail("Cannot create file " + outPath);
  }
  return 0;
}

int RunFrames(const cli::Args& all) {
  if (all.empty() || (cli::WantsHelp(all) && (all[0] == "--help" || all[0] == "-h"))) {
    std::cout << kHelp;
    return all.empty() ? 2 : 0;
  }
  cli::Args args(all.begin() + 1, all.end());
  if (cli::WantsHelp(args)) {
    std::cout << kHelp;
    return 0;
  }
  if (all[0] == "info") return Info(args);
  if (all[0] == "render") return Render(args);
  return cli::Fail("frames: unknown subcommand '" + all[0] + "' (info, render)");
}

cli::Command frames_command{"frames", "Frame files: info, render", RunFrames};

}  // namespace
