#pragma once
// The preview screen: a paint box whose canvas the preview draws frames on.
// The picture lives in an image, so a frame drawn once stays until the next.

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <cstdint>

#include "frames/canvas.h"

/// The paint box `Display` (216 x 212) and its canvas operations.
class TDisplay : public QWidget, public frame::ICanvas {
  Q_OBJECT
 public:
  explicit TDisplay(QWidget* parent = nullptr);

  // Canvas operations, in the canvas's own pixel coordinates.
  /// Rectangle (x1, y1)-(x2, y2), right and bottom edge excluded, with the
  /// current pen and brush.
  void Rectangle(int x1, int y1, int x2, int y2) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  /// Colour as the frames store it: red in the low byte, then green, blue.
  void SetPenColor(frame::TCanvasColor color) override;
  frame::TCanvasColor PenColor() const override { return pen_; }

  /// Blanks the whole screen.
  void Blank();
  /// The picture shown; tests look at it.
  const QImage& Picture() const { return image_; }
  /// Number of Rectangle calls so far (each frame drawn starts with one).
  int FramesDrawn() const { return frames_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  static QColor ToColor(uint32_t c);
  QImage image_;
  QPoint pos_;
  uint32_t pen_ = 0;
  uint32_t brush_ = 0;
  int frames_ = 0;
};
