#include "pad/pad_overlay.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>

TPadOverlay::TPadOverlay(QWidget* client) : QWidget(client) {
  setObjectName("PaintBox1");
  setAttribute(Qt::WA_TranslucentBackground);
  setAcceptDrops(true);
}

QPoint TPadOverlay::ToClient(QPoint local) const { return mapTo(parentWidget(), local); }

bool TPadOverlay::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(e);
    Q_EMIT hintWanted(ToClient(help->pos()), help->globalPos());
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
  if (e->mimeData()->hasUrls())
    e->acceptProposedAction();
  else
    e->ignore();
}

void TPadOverlay::dragMoveEvent(QDragMoveEvent* e) {
  e->ignore();
  if (e->mimeData()->hasUrls()) Q_EMIT dragArrived(ToClient(e->position().toPoint()), e);
}

void TPadOverlay::dropEvent(QDropEvent* e) {
  e->ignore();
  if (e->mimeData()->hasUrls()) Q_EMIT dropArrived(ToClient(e->position().toPoint()), e);
}
