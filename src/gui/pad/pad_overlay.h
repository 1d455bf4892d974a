#pragma once

#include <QWidget>

class QDropEvent;

/// The paint box `PaintBox1` laid over the whole pad. It paints nothing and
/// takes the clicks, hints and drops meant for the slot keys below it, which
/// never see the mouse themselves. Positions are handed on in the
/// coordinates of the window's client area; what they mean is for the
/// receivers of its signals to say.
class TPadOverlay : public QWidget {
  Q_OBJECT
 public:
  explicit TPadOverlay(QWidget* client);

 Q_SIGNALS:
  void Pressed(QPoint clientPos);
  /// The pointer rests at a client position: a receiver shows the hint for
  /// it at globalPos (QToolTip) or hides it.
  void hintWanted(QPoint clientPos, QPoint globalPos);
  /// A drag of files moves over a client position: ignored unless a receiver
  /// accepts the event (acceptProposedAction).
  void dragArrived(QPoint clientPos, QDropEvent* e);
  /// A drop of files at a client position, done by a receiver that accepts it.
  void dropArrived(QPoint clientPos, QDropEvent* e);

 protected:
  bool event(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  QPoint ToClient(QPoint local) const;
};
