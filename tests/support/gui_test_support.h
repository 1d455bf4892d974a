// Helpers of the QtTest suites that drive the window's real widgets offscreen.
#pragma once

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "transfer/fsio_drives.h"

namespace guitest {

// How long a look-out waits for its dialog. Measured on the clock, not in
// ticks: on a loaded machine a dialog can take seconds to come up, and a
// look-out that gave up early left the dialog open and the test hanging.
inline constexpr int kModalWaitMs = 30000;

// Runs fn on the next modal dialog of type T once it is up.
template <class T>
void OnModal(std::function<void(T*)> fn) {
  QTimer::singleShot(0, [fn] {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kModalWaitMs) {
      if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
        fn(d);
        return;
      }
      QTest::qWait(10);
    }
  });
}

// Runs fn on the next modal dialog of type T once it is up. Unlike OnModal,
// the look-out never nests an event loop, so several dialogs that open one
// after another, or a dialog opened from a queued call, can be answered in
// advance.
template <class T>
void WhenModal(std::function<void(T*)> fn) {
  auto* poll = new QTimer;
  auto waited = std::make_shared<QElapsedTimer>();
  waited->start();
  QObject::connect(poll, &QTimer::timeout, [poll, fn, waited] {
    auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!d && waited->elapsed() < kModalWaitMs) return;
    poll->stop();
    poll->deleteLater();
    if (d)
      fn(d);
    else
      qWarning("No %s came up within %d ms to be answered", T::staticMetaObject.className(), kModalWaitMs);
  });
  poll->start(10);
}

// Where the window looks for card drives on a machine without block devices:
// an empty folder stands for both /sys and /dev, and nothing is in use.
inline fsio::TDriveRoots NoCardDrives(const QString& emptyDir) {
  fsio::TDriveRoots roots;
  roots.sys = emptyDir.toStdString();
  roots.dev = roots.sys;
  roots.inUse.clear();
  return roots;
}

inline void Click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

// A double-click as the window system delivers it: a click, then the second
// press that arrives as a double-click.
inline void DoubleClick(QWidget* w, QPoint p) {
  QTest::mouseClick(w, Qt::LeftButton, {}, p);
  QTest::mouseDClick(w, Qt::LeftButton, {}, p);
}

// A drag of mime that enters target at entry and is dropped at p; whether the
// drop was taken. As in a real drag, a widget that refuses the entry sees no
// moves and no drop.
inline bool DragAcross(QWidget* target, QPoint entry, QPoint p, QMimeData* mime) {
  QDragEnterEvent enter(entry, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDragMoveEvent move(p, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &move);
  if (!move.isAccepted()) return false;
  QDropEvent drop(QPointF(p), Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

inline bool DragAndDrop(QWidget* target, QPoint p, QMimeData* mime) { return DragAcross(target, p, p, mime); }

inline void PutBE16(std::string& s, int v) {
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
  s.push_back(static_cast<char>(v & 0xFF));
}

// An ILDA file dir/name of one 3D frame: a closed path through the given
// corners in colour index 0 (red), its first point blanked.
inline std::string WriteIldaPath(const QString& dir, const QString& name,
                                 const std::vector<std::pair<int, int>>& corners) {
  std::string bytes = "ILDA";
  bytes.append(3, '\0');
  bytes.push_back('\0');  // format 0: 3D records
  bytes.append(16, ' ');
  const int points = static_cast<int>(corners.size()) + 1;
  PutBE16(bytes, points);
  PutBE16(bytes, 0);
  PutBE16(bytes, 1);
  bytes.append(2, '\0');
  for (int i = 0; i < points; ++i) {
    const auto& [x, y] = corners[static_cast<size_t>(i) % corners.size()];
    PutBE16(bytes, x);
    PutBE16(bytes, y);
    PutBE16(bytes, 0);
    bytes.push_back(i == 0 ? 0x40 : 0);
    bytes.push_back(0);
  }
  std::string end = "ILDA";
  end.append(28, '\0');
  bytes += end;
  const std::string path = QDir(dir).filePath(name).toStdString();
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// An ILDA file dir/square.ild: a lit square of four points.
inline std::string WriteSquareIlda(const QString& dir) {
  return WriteIldaPath(dir, "square.ild",
                       {{-16000, -16000}, {16000, -16000}, {16000, 16000}, {-16000, 16000}});
}

}  // namespace guitest
