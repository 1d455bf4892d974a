#include "widgets/pictures.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>

namespace pictures {
namespace {

QPixmap Transparent(int w, int h) {
  QPixmap pm(w, h);
  pm.fill(Qt::transparent);
  return pm;
}

// A rubber key seen from above: dark rim, slightly domed top.
QPixmap RubberKey(int w, int h, QColor top, QColor bottom) {
  QPixmap pm = Transparent(w, h);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QRectF outer(0.5, 0.5, w - 1.0, h - 1.0);
  p.setPen(QPen(QColor(20, 20, 20), 1.0));
  p.setBrush(QColor(34, 34, 34));
  p.drawRoundedRect(outer, 5, 5);
  QRectF inner = outer.adjusted(3, 3, -3, -3);
  QLinearGradient g(inner.topLeft(), inner.bottomLeft());
  g.setColorAt(0.0, top);
  g.setColorAt(1.0, bottom);
  p.setPen(QPen(QColor(150, 150, 150, 120), 1.0));
  p.setBrush(g);
  p.drawRoundedRect(inner, 4, 4);
  // Highlight along the upper edge.
  p.setPen(QPen(QColor(255, 255, 255, 50), 1.0));
  p.drawLine(QPointF(inner.left() + 4, inner.top() + 1.5), QPointF(inner.right() - 4, inner.top() + 1.5));
  return pm;
}

QPixmap Led(QColor core, QColor rim, bool glow) {
  QPixmap pm = Transparent(7, 7);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QRadialGradient g(QPointF(2.8, 2.8), 3.6);
  g.setColorAt(0.0, glow ? QColor(255, 230, 220) : core.lighter(130));
  g.setColorAt(0.5, core);
  g.setColorAt(1.0, rim);
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(QRectF(0.25, 0.25, 6.5, 6.5));
  return pm;
}

}  // namespace

QPixmap KeyFace(int width, int height) {
  return RubberKey(width, height, QColor(96, 96, 100), QColor(58, 58, 62));
}

QPixmap SlotFace() { return RubberKey(46, 46, QColor(112, 112, 116), QColor(70, 70, 74)); }

QPixmap LedOn() { return Led(QColor(255, 40, 20), QColor(150, 10, 0), true); }

QPixmap LedOff() { return Led(QColor(90, 20, 16), QColor(40, 8, 6), false); }

QImage BackgroundImage() {
  // Gradient and brushing change only from row to row: they are drawn into a
  // narrow strip whose middle column is copied across, which is what drawing
  // all 860 columns gives, in a fraction of the time.
  QImage strip(8, 430, QImage::Format_RGB32);
  {
    QPainter p(&strip);
    QLinearGradient g(0, 0, 0, 430);
    g.setColorAt(0.0, QColor(88, 88, 92));
    g.setColorAt(0.3, QColor(74, 74, 74));
    g.setColorAt(1.0, QColor(60, 60, 62));
    p.fillRect(strip.rect(), g);
    // Fine horizontal brushing of the metal front.
    for (int y = 0; y < 430; y += 2) {
      const int shade = ((y * 37) % 11) - 5;
      p.setPen(QColor(128, 128, 132, 10 + shade));
      p.drawLine(-4, y, 12, y);
    }
  }
  QImage front(860, 430, QImage::Format_RGB32);
  for (int y = 0; y < front.height(); ++y) {
    const QRgb shade = reinterpret_cast<const QRgb*>(strip.constScanLine(y))[4];
    auto* row = reinterpret_cast<QRgb*>(front.scanLine(y));
    std::fill(row, row + front.width(), shade);
  }
  // Screws in the corners of the front plate.
  QPainter p(&front);
  p.setRenderHint(QPainter::Antialiasing);
  for (QPointF c : {QPointF(10, 10), QPointF(849, 10), QPointF(10, 419), QPointF(849, 419)}) {
    p.setPen(QPen(QColor(30, 30, 30), 1));
    p.setBrush(QColor(120, 120, 124));
    p.drawEllipse(c, 4, 4);
    p.drawLine(c + QPointF(-2.5, 0), c + QPointF(2.5, 0));
  }
  // Parting line between the display section and the pad.
  p.setPen(QPen(QColor(40, 40, 40), 1));
  p.drawLine(0, 231, 859, 231);
  p.setPen(QPen(QColor(110, 110, 114), 1));
  p.drawLine(0, 232, 859, 232);
  p.end();
  return front;
}

QImage LogoImage() {
  QImage logo(250, 114, QImage::Format_ARGB32_Premultiplied);
  logo.fill(Qt::transparent);
  QPainter p(&logo);
  p.setRenderHint(QPainter::Antialiasing);
  // A fan of beams from the lower left, as a laser projector would throw them.
  const QPointF origin(14, 100);
  const QColor beams[] = {QColor(255, 40, 40), QColor(255, 170, 0), QColor(60, 255, 60), QColor(40, 160, 255),
                          QColor(200, 60, 255)};
  for (int i = 0; i < 5; ++i) {
    p.setPen(QPen(beams[i], 1.6));
    p.drawLine(origin, QPointF(240, 8 + i * 9));
  }
  QFont f("Liberation Sans", 34, QFont::Black);
  f.setItalic(true);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 2);
  QPainterPath text;
  text.addText(QPointF(36, 80), f, "ZEPHRA");
  p.setPen(QPen(QColor(20, 20, 20), 3));
  p.setBrush(Qt::NoBrush);
  p.drawPath(text);
  QLinearGradient g(0, 46, 0, 82);
  g.setColorAt(0.0, QColor(235, 235, 240));
  g.setColorAt(1.0, QColor(150, 150, 160));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawPath(text);
  QFont small("Liberation Sans", 8, QFont::Bold);
  p.setFont(small);
  p.setPen(QColor(200, 200, 200));
  p.drawText(QPointF(40, 98), "STANDALONE  LASER  SHOW  PLAYER");
  return logo;
}

QPixmap Logo() { return QPixmap::fromImage(LogoImage()); }

}  // namespace pictures
