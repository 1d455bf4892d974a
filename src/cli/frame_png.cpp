#include "frame_png.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QString>

#include "cli.h"
#include "common/atomic_save.h"
#include "frames/canvas.h"
#include "frames/frame.h"

namespace cli {
namespace {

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

}  // namespace

common::TStatus SaveFramePng(frame::TFrameObj& f, int width, int height, const std::string& path) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    QPainter painter(&image);
    painter.setBrush(Qt::black);
    TPainterCanvas canvas(painter);
    f.DrawOn(canvas, width, height);
  }
  // The picture is encoded in memory and saved in one piece, so a full disk
  // never leaves half a PNG behind.
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG"))
    return common::Failure("Cannot create file " + path + ": the picture cannot be encoded as PNG");
  return common::SaveFileAtomically(path, std::string_view(png.constData(), static_cast<size_t>(png.size())));
}

bool ParsePictureSize(const std::string& text, int& width, int& height) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  return ParseCount(text.substr(0, x), width) && ParseCount(text.substr(x + 1), height) && width >= 1 &&
         height >= 1 && width <= 8192 && height <= 8192;
}

}  // namespace cli
