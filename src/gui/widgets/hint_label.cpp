#include "widgets/hint_label.h"

#include <QFontMetrics>
#include <algorithm>

THintLabel::THintLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

void THintLabel::ShowMessage(const QString& text) { Place(kMargin, text); }

void THintLabel::ShowAt(int x, const QString& text) {
  // A hint beside a control near the line's right end moves left as far as
  // it must to be read whole.
  const int lineWidth = parentWidget() ? parentWidget()->width() : width();
  Place(std::max(kMargin, std::min(x, lineWidth - kMargin - fontMetrics().horizontalAdvance(text) - 2)),
        text);
}

void THintLabel::Place(int x, const QString& text) {
  full_ = text;
  move(x, y());
  FitToLine();
  Elide();
}

void THintLabel::FitToLine() {
  if (QWidget* line = parentWidget()) resize(std::max(0, line->width() - x() - kMargin), height());
}

void THintLabel::resizeEvent(QResizeEvent* e) {
  QLabel::resizeEvent(e);
  Elide();
}

void THintLabel::Elide() {
  const QString shown = fontMetrics().elidedText(full_, Qt::ElideRight, width());
  setText(shown);
  setToolTip(shown == full_ ? QString() : full_);
}
