/*
 * Gives the File menu's session commands four keyed actions and a recent-sessions submenu, each of
 * which works through the core. Each menu command returns at once while events_ reports Busy.
 * Commands that would replace the show first pass AskToSaveChanges. A load or save that succeeds
 * puts the file's absolute path first in the options' recent list and rebuilds the submenu, and a
 * load that succeeds announces Replaced. The title is worked out again from the core's session
 * file and modified flag on every show signal. AddFileItems has to run before any load or save,
 * because Remember rebuilds the submenu that only AddFileItems creates.
 */
#include "window/session_controller.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "app/xsp_core.h"
#include "document/messages.h"
#include "window/show_events.h"

namespace {

// Used by both the open and the save dialog; AskSaveName checks for the same ".kvs" suffix.
const char kSessionFilter[] = "Kestrava Zephra Session (*.kvs)";
const char kProgramCaption[] = "   XSP Zephra";

// With Qt::WindowShortcut the keys fire only while the window showing the action is the active
// one; the object name lets the action be found by name.
QAction* KeyedAction(QObject* owner, const char* name, const QString& text, const QKeySequence& keys) {
  auto* a = new QAction(text, owner);
  a->setObjectName(name);
  a->setShortcut(keys);
  a->setShortcutContext(Qt::WindowShortcut);
  return a;
}

// The name a session is saved under: the chosen one, with ".kvs" added when it has none.
QString AskSaveName(QWidget* parent) {
  // An empty result means the dialog was cancelled, and it stays empty so that callers stop;
  // "tour" becomes "tour.kvs", while "tour.KVS" is kept as it is.
  QString file = QFileDialog::getSaveFileName(parent, "Save session", QString(), kSessionFilter);
  if (!file.isEmpty() && !file.endsWith(".kvs", Qt::CaseInsensitive)) file += ".kvs";
  return file;
}

}  // namespace

// Parented to the window, so it and the actions it owns go away with the window.
TSessionController::TSessionController(app::TXspCore& core, TShowEvents& events,
                                       qthost::TMessageBoxes& messages, QWidget& window)
    : QObject(&window), core_(core), events_(events), messages_(messages), window_(window) {
  setObjectName("SessionController");
  load_ = KeyedAction(this, "LoadSession1", "&Load session", QKeySequence(Qt::CTRL | Qt::Key_O));
  connect(load_, &QAction::triggered, this, &TSessionController::onLoad);
  // "Save" writes to the show's own file and asks for a name only while it
  // has none; "Save session" always asks (it is "save as").
  save_ = KeyedAction(this, "Save1", "Sa&ve", QKeySequence(Qt::CTRL | Qt::Key_S));
  connect(save_, &QAction::triggered, this, &TSessionController::onSave);
  saveAs_ =
      KeyedAction(this, "SaveSession1", "&Save session", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  connect(saveAs_, &QAction::triggered, this, &TSessionController::onSaveAs);
  new_ = KeyedAction(this, "NewSession1", "&New session", QKeySequence(Qt::CTRL | Qt::Key_N));
  connect(new_, &QAction::triggered, this, &TSessionController::onNew);

  // The title follows every change of the show.
  connect(&events_, &TShowEvents::showChanged, this, &TSessionController::UpdateTitle);
  connect(&events_, &TShowEvents::showReplaced, this, &TSessionController::UpdateTitle);
  connect(&events_, &TShowEvents::stateRestored, this, &TSessionController::UpdateTitle);
  connect(&events_, &TShowEvents::modifiedChanged, this, &TSessionController::UpdateTitle);
}

// recent_ is created here and nowhere else; RebuildRecentMenu fills it from the options right
// away.
void TSessionController::AddFileItems(QMenu* file) {
  file->addAction(load_);
  recent_ = file->addMenu("&Recent sessions");
  recent_->setObjectName("RecentSessions1");
  recent_->menuAction()->setObjectName("RecentSessions1Action");
  RebuildRecentMenu();
  file->addAction(save_);
  file->addAction(saveAs_);
  file->addAction(new_);
}

// The question comes before the file dialog, so Cancel in the question never opens the dialog; a
// cancelled dialog loads nothing.
void TSessionController::onLoad() {
  if (events_.Busy() || !AskToSaveChanges()) return;
  const QString file = QFileDialog::getOpenFileName(&window_, "Load session", QString(), kSessionFilter);
  if (file.isEmpty()) return;
  LoadFile(file);
}

// Only a successful load is remembered and announced as Replaced, which makes every view show the
// new document; the title is updated in both cases.
void TSessionController::LoadFile(const QString& file) {
  // A load that fails changes nothing: the grids and the pad stay as they are.
  if (core_.LoadSession(qthost::ToPath(file)) == session::TLoadResult::Loaded) {
    Remember(file);
    events_.Replaced();
  }
  UpdateTitle();
}

void TSessionController::OpenDroppedFile(const QString& file) {
  if (events_.Busy() || !AskToSaveChanges()) return;
  LoadFile(file);
}

void TSessionController::onSaveAs() {
  if (events_.Busy()) return;
  const QString file = AskSaveName(&window_);
  if (file.isEmpty()) return;
  SaveTo(file);
}

// An empty SessionFile means the show was never saved or loaded under a name, so Save behaves as
// "save as".
void TSessionController::onSave() {
  if (events_.Busy()) return;
  if (core_.SessionFile().empty()) {
    onSaveAs();
    return;
  }
  SaveTo(qthost::FromPath(core_.SessionFile().string()));
}

// NoteModified runs after failed saves too; it signals only when the core's modified flag really
// flipped. The result goes back to AskToSaveChanges.
bool TSessionController::SaveTo(const QString& file) {
  const bool saved = core_.SaveSession(qthost::ToPath(file));
  if (saved) Remember(file);
  events_.NoteModified();
  UpdateTitle();
  return saved;
}

// Replaced makes the views show the fresh document.
void TSessionController::onNew() {
  if (events_.Busy() || !AskToSaveChanges()) return;
  core_.NewSession();
  events_.Replaced();
  UpdateTitle();
}

// Only the last path part is shown: "/home/shows/tour.kvs" gives "tour.kvs".
QString TSessionController::ShowName() const {
  const std::filesystem::path& file = core_.SessionFile();
  return file.empty() ? QString("Untitled") : qthost::FromPath(file.filename().string());
}

// For example the caption, " - tour.kvs" and " *". The title is set only when the text differs, so
// repeated signals cost nothing.
void TSessionController::UpdateTitle() {
  QString title = QString(kProgramCaption) + " - " + ShowName();
  if (core_.Modified()) title += " *";
  if (window_.windowTitle() != title) window_.setWindowTitle(title);
}

// Returns true at once when there are no unsaved changes, and then no box appears.
bool TSessionController::AskToSaveChanges() {
  if (!core_.Modified()) return true;
  QMessageBox box(QMessageBox::Question, kProgramCaption, "Save changes to " + ShowName() + "?",
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, &window_);
  box.setObjectName("SaveChangesBox");
  // Return saves, Alt+S and Alt+D choose, Escape cancels.
  box.button(QMessageBox::Save)->setText("&Save");
  box.button(QMessageBox::Discard)->setText("&Discard");
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  const int answer = box.exec();
  if (answer == QMessageBox::Discard) return true;
  // Cancel, Escape or closing the box all end up here and stop the caller.
  if (answer != QMessageBox::Save) return false;
  QString file = qthost::FromPath(core_.SessionFile().string());
  // A show without a file asks for a name; cancelling that dialog counts as not saved.
  if (file.isEmpty()) file = AskSaveName(&window_);
  if (file.isEmpty()) return false;
  // The caller goes on only if the save really succeeded.
  return SaveTo(file);
}

// Clearing first removes the previous entries, so the submenu always mirrors the current list.
// Each entry captures its own path by value; numbering starts at 1, so the first entry reads "&1
// <path>" with 1 as its mnemonic.
void TSessionController::RebuildRecentMenu() {
  recent_->clear();
  const auto& files = core_.Options().Values().recentSessions;
  int n = 0;
  for (const std::string& f : files) {
    const QString file = qthost::FromPath(f);
    ++n;
    QAction* a = recent_->addAction(QString("&%1 %2").arg(n).arg(file));
    a->setObjectName(QString("RecentSession%1").arg(n));
    a->setData(file);
    connect(a, &QAction::triggered, this, [this, file] { OpenRecent(file); });
  }
  // An empty list leaves the submenu disabled.
  recent_->setEnabled(n > 0);
}

void TSessionController::Remember(const QString& file) {
  // The path is made absolute before it is stored, so a relative name still points at the same
  // file later.
  core_.Options().AddRecentSession(qthost::ToPath(QFileInfo(file).absoluteFilePath()), messages_);
  RebuildRecentMenu();
}

// The existence check comes before the question: a vanished file is removed under the same path
// the menu was built from, and the show is not touched.
void TSessionController::OpenRecent(const QString& file) {
  if (events_.Busy()) return;
  if (!QFileInfo(file).isFile()) {
    messages_.ShowMessage(document::kErrorCaption,
                          qthost::ToPath(file) +
                              " no longer exists; it is taken off the recent sessions. Use \"Load session\" "
                              "to find the show where it is now.");
    core_.Options().RemoveRecentSession(qthost::ToPath(file), messages_);
    RebuildRecentMenu();
    return;
  }
  // The question only comes once the file is known to exist.
  if (!AskToSaveChanges()) return;
  LoadFile(file);
}
