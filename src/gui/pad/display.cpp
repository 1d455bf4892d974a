/*
 * Draws the preview's rectangles and lines into an off-screen 216 x 212 image, and each paint
 * event copies that image onto the widget, so a picture stays until it is drawn over or blanked.
 * MoveTo and LineTo share the current pen position, and Rectangle counts the frames drawn.
 */
#include "pad/display.h"

#include <QPainter>

TDisplay::TDisplay(QWidget* parent) : QWidget(parent), image_(216, 212, QImage::Format_RGB32) {
  setObjectName("Display");
  setFixedSize(216, 212);
  image_.fill(Qt::black);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// Red comes from the low byte, so 0x0000FF gives pure red and 0xFF0000 gives pure blue.
QColor TDisplay::ToColor(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

void TDisplay::Rectangle(int x1, int y1, int x2, int y2) {
  QPainter p(&image_);
  p.setPen(QPen(ToColor(pen_), 1));
  p.setBrush(ToColor(brush_));
  // A filled rectangle with a 1-pixel outline covering x1..x2-1, y1..y2-1.
  p.drawRect(QRect(QPoint(x1, y1), QPoint(x2 - 2, y2 - 2)));
  ++frames_;
  update();
}

void TDisplay::MoveTo(int x, int y) { pos_ = QPoint(x, y); }

void TDisplay::LineTo(int x, int y) {
  QPainter p(&image_);
  p.setPen(QPen(ToColor(pen_), 1));
  const QPoint to(x, y);
  if (to != pos_) p.drawLine(pos_, to);
  pos_ = to;
  update();
}

void TDisplay::SetPenColor(frame::TCanvasColor color) { pen_ = color & 0xFFFFFF; }

void TDisplay::Blank() {
  image_.fill(Qt::black);
  update();
}

void TDisplay::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, image_);
}
