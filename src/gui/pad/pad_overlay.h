#pragma once

#include <QList>
#include <QUrl>
#include <QWidget>
#include <functional>

/// The paint box `PaintBox1` laid over the whole pad. It paints nothing and
/// takes the clicks, hints and drops meant for the slot keys below it, which
/// never see the mouse themselves. Positions are handed on in the
/// coordinates of the window's client area.
class TPadOverlay : public QWidget {
  Q_OBJECT
 public:
  explicit TPadOverlay(QWidget* client);

  /// The hint text for a client position; empty shows no hint.
  std::function<QString(QPoint)> hintAt;
  /// Whether a drag with these files may drop at a client position.
  std::function<bool(QPoint, const QList<QUrl>&)> acceptsDrop;
  /// A drop of files at a client position.
  std::function<void(QPoint, const QList<QUrl>&)> onDrop;

 Q_SIGNALS:
  void Pressed(QPoint clientPos);

 protected:
  bool event(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  QPoint ToClient(QPoint local) const;
};
