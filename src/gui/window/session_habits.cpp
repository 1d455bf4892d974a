// The window's ways to a session file besides the file dialog: the
// "Recent sessions" submenu and a session file dropped onto the window.
#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "document/messages.h"
#include "window/main_window.h"

namespace {

// The session file a drag carries: exactly one local file named *.kvs.
QString SessionFileOfDrag(const QMimeData* mime) {
  if (!mime || !mime->hasUrls()) return {};
  const QList<QUrl> urls = mime->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return {};
  const QString file = urls.front().toLocalFile();
  return file.endsWith(".kvs", Qt::CaseInsensitive) ? file : QString();
}

}  // namespace

void TMainWindow::RebuildRecentMenu() {
  recentMenu_->clear();
  const auto& files = core_->Options().Values().recentSessions;
  int n = 0;
  for (const std::string& f : files) {
    const QString file = qthost::FromPath(f);
    ++n;
    QAction* a = recentMenu_->addAction(QString("&%1 %2").arg(n).arg(file));
    a->setObjectName(QString("RecentSession%1").arg(n));
    a->setData(file);
    connect(a, &QAction::triggered, this, [this, file] { OpenRecentSession(file); });
  }
  recentMenu_->setEnabled(n > 0);
}

void TMainWindow::RememberSession(const QString& file) {
  core_->Options().AddRecentSession(qthost::ToPath(QFileInfo(file).absoluteFilePath()), messages_);
  RebuildRecentMenu();
}

void TMainWindow::OpenRecentSession(const QString& file) {
  if (Busy()) return;
  if (!QFileInfo(file).isFile()) {
    messages_.ShowMessage(document::kErrorCaption,
                          qthost::ToPath(file) +
                              " no longer exists; it is taken off the recent sessions. Use \"Load session\" "
                              "to find the show where it is now.");
    core_->Options().RemoveRecentSession(qthost::ToPath(file), messages_);
    RebuildRecentMenu();
    return;
  }
  if (!AskToSaveChanges()) return;
  LoadSessionFile(file);
}

void TMainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!SessionFileOfDrag(event->mimeData()).isEmpty())
    event->acceptProposedAction();
  else
    event->ignore();
}

void TMainWindow::dragMoveEvent(QDragMoveEvent* event) {
  if (!SessionFileOfDrag(event->mimeData()).isEmpty())
    event->acceptProposedAction();
  else
    event->ignore();
}

void TMainWindow::dropEvent(QDropEvent* event) {
  const QString file = SessionFileOfDrag(event->mimeData());
  if (file.isEmpty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  // The question and the load come after the drag has ended, so that the
  // application the file came from is not held while the user answers.
  QTimer::singleShot(0, this, [this, file] {
    if (Busy() || !AskToSaveChanges()) return;
    LoadSessionFile(file);
  });
}
