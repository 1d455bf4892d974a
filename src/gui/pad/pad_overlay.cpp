#include "pad/pad_overlay.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolTip>

TPadOverlay::TPadOverlay(QWidget* client) : QWidget(client) {
  setObjectName("PaintBox1");
  setAttribute(Qt::WA_TranslucentBackground);
  setAcceptDrops(true);
}

QPoint TPadOverlay::ToClient(QPoint local) const { return mapTo(parentWidget(), local); }

bool TPadOverlay::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(e);
    const QString text = hintAt ? hintAt(ToClient(help->pos())) : QString();
    if (text.isEmpty()) {
      QToolTip::hideText();
      e->ignore();
    } else {
      QToolTip::showText(help->globalPos(), text, this);
    }
    return true;
  }
  return QWidget::event(e);
}

void TPadOverlay::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) Q_EMIT Pressed(ToClient(e->position().toPoint()));
}

void TPadOverlay::dragEnterEvent(QDragEnterEvent* e) {
  // A drag enters over an edge, mostly between buttons. Taking the entry is
  // what keeps the move events coming; each move then says whether a button
  // under the cursor takes the files.
  if (e->mimeData()->hasUrls() && acceptsDrop)
    e->acceptProposedAction();
  else
    e->ignore();
}

void TPadOverlay::dragMoveEvent(QDragMoveEvent* e) {
  if (e->mimeData()->hasUrls() && acceptsDrop &&
      acceptsDrop(ToClient(e->position().toPoint()), e->mimeData()->urls()))
    e->acceptProposedAction();
  else
    e->ignore();
}

void TPadOverlay::dropEvent(QDropEvent* e) {
  if (!e->mimeData()->hasUrls() || !onDrop) return;
  onDrop(ToClient(e->position().toPoint()), e->mimeData()->urls());
  e->acceptProposedAction();
}
