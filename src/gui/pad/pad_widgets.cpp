/*
 * Paints the pieces of the pad's front. Keys are drawn from a face picture and sink one pixel when
 * pressed or checked. Lights are 10 x 10 and switch between two shared LED pictures. Captions are
 * small silver text, and group frames sit behind runs of keys. Lights, captions and frames let
 * mouse events pass through to the widgets beneath them.
 */
#include "pad/pad_widgets.h"

#include <QPainter>

#include "widgets/pictures.h"

TSpeedButton::TSpeedButton(QWidget* parent) : QAbstractButton(parent) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TranslucentBackground);
}

void TSpeedButton::SetFace(const QPixmap& face) {
  face_ = face;
  update();
}

void TSpeedButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int sink = isDown() || isChecked() ? 1 : 0;
  if (!face_.isNull()) {
    p.drawPixmap(QRect(sink, sink, width(), height()), face_);
  } else {
    // Keys without a picture of their own (the tall ones) get a key face of their size.
    if (sizedFace_.size() != size()) sizedFace_ = pictures::KeyFace(width(), height());
    p.drawPixmap(QRect(sink, sink, width(), height()), sizedFace_);
  }
  // A translucent dark wash over the sunken face marks a key that is held down.
  if (isDown()) p.fillRect(rect(), QColor(0, 0, 0, 50));
}

namespace {
const QPixmap& OnPicture() {
  // Built on first use and then shared by every light.
  static const QPixmap pm = pictures::LedOn();
  return pm;
}
const QPixmap& OffPicture() {
  static const QPixmap pm = pictures::LedOff();
  return pm;
}
}  // namespace

TLight::TLight(QWidget* parent) : QWidget(parent) {
  setFixedSize(10, 10);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_TranslucentBackground);
}

void TLight::SetOn(bool on) {
  // An unchanged state skips the repaint, because the blink timer sets every light on each tick.
  if (on == on_) return;
  on_ = on;
  update();
}

void TLight::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, on_ ? OnPicture() : OffPicture());
}

TKeyCaption::TKeyCaption(QWidget* parent) : QLabel(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_TranslucentBackground);
  // The player's key labels are small; a narrow face keeps "Preview" and
  // "ScanSet" inside their 40-pixel keys.
  QFont f;
  f.setFamilies({"Liberation Sans Narrow", "Arial Narrow", "Liberation Sans", "Arial"});
  f.setPixelSize(10);
  setFont(f);
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, QColor(192, 192, 192));
  setPalette(pal);
  setTextFormat(Qt::PlainText);
}

TGroupFrame::TGroupFrame(QWidget* parent, const QRect& inner) : QWidget(parent) {
  // One pixel of outline outside the filled rectangle on every side.
  setGeometry(inner.adjusted(-2, -2, 2, 2));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_TranslucentBackground);
}

void TGroupFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(QPen(Qt::blue, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRect(0, 0, width() - 1, height() - 1));
  // The fill covers everything inside the 1 px outline.
  QRect filled(1, 1, width() - 2, height() - 2);
  p.fillRect(filled, QColor(100, 100, 100));
  QPen pen(QColor(46, 46, 46), 3);
  pen.setJoinStyle(Qt::MiterJoin);
  p.setPen(pen);
  // The 3 px pen, mitred at the corners, draws a dark border set inside the fill.
  p.drawRect(filled.adjusted(1, 1, -2, -2));
}
