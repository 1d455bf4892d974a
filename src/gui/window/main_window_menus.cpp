// The main window's menus and their commands.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QStackedWidget>
#include <QWhatsThis>

#include "card/card_controller.h"
#include "dialogs/about_dialog.h"
#include "dialogs/options_dialog.h"
#include "pad/laser_output_controller.h"
#include "pages/editor_pages.h"
#include "window/main_window.h"
#include "window/session_controller.h"
#include "window/session_print.h"
#include "window/undo_controller.h"

namespace {

// Gives the new item an object name so it can be found by that name; the text keeps its &
// accelerator letter.
QAction* AddItem(QMenu* menu, const char* name, const QString& text) {
  QAction* a = menu->addAction(text);
  a->setObjectName(name);
  return a;
}

// An item with a shortcut of its own; the menu's accelerators stay as they are.
QAction* AddKeyedItem(QMenu* menu, const char* name, const QString& text, const QKeySequence& keys) {
  QAction* a = AddItem(menu, name, text);
  a->setShortcut(keys);
  // WindowShortcut makes the key work anywhere in this window, not only while the menu is open or
  // has focus.
  a->setShortcutContext(Qt::WindowShortcut);
  return a;
}

// Names both the menu and its entry in the bar; the entry's name is the menu's name with "Action"
// appended, so "File1" gives "File1Action".
QMenu* AddMenu(QMenuBar* bar, const char* name, const QString& text) {
  QMenu* m = bar->addMenu(text);
  m->setObjectName(name);
  m->menuAction()->setObjectName(QString(name) + "Action");
  return m;
}

}  // namespace

// Each item belongs to the part that owns its feature; here they get their
// places in the menu bar.
void TMainWindow::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("MainMenu1");

  QMenu* file = AddMenu(bar, "File1", "&File");
  // The File menu's order is the order of these calls: the session's items, the import item,
  // Print, a separator, then Exit.
  session_->AddFileItems(file);
  file->addAction(pages_->ImportAction());
  connect(AddKeyedItem(file, "Print1", "&Print", QKeySequence(Qt::CTRL | Qt::Key_P)), &QAction::triggered,
          this, &TMainWindow::onPrint);
  file->addSeparator();
  connect(AddKeyedItem(file, "Exit1", "&Exit", QKeySequence(Qt::CTRL | Qt::Key_Q)), &QAction::triggered, this,
          &TMainWindow::onExit);

  // Undo and redo of every change of the show, named after the action.
  undo_->AddEditItems(AddMenu(bar, "Edit1", "&Edit"));

  // The editor pages in the order of the mode keys, round.
  QMenu* view = AddMenu(bar, "View1", "&View");
  QAction* next = AddItem(view, "NextPage1", "&Next page");
  // Ctrl+Tab is listed next to Ctrl+PageDown, so either key moves to the next page.
  next->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_PageDown), QKeySequence(Qt::CTRL | Qt::Key_Tab)});
  next->setShortcutContext(Qt::WindowShortcut);
  connect(next, &QAction::triggered, this, [this] { StepPage(1); });
  QAction* previous = AddItem(view, "PreviousPage1", "&Previous page");
  // Ctrl+Shift+Tab is given both as Backtab and as Tab with Shift, because Qt may deliver
  // Shift+Tab as either key.
  previous->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_PageUp),
                          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)});
  previous->setShortcutContext(Qt::WindowShortcut);
  connect(previous, &QAction::triggered, this, [this] { StepPage(-1); });

  // The card and editor-page controllers fill the menus they own; here the menus only get their
  // place in the bar.
  cards_->AddTransferItems(AddMenu(bar, "Transfer1", "&Transfer"));
  pages_->AddSettingsItems(AddMenu(bar, "ZEPHRASettings1", "&ZEPHRA Settings"));

  QMenu* opts = AddMenu(bar, "Options1", "&Options");
  connect(AddItem(opts, "Defaultsettings1", "Default &settings..."), &QAction::triggered, this,
          &TMainWindow::onDefaultSettings);

  pages_->AddTextItems(AddMenu(bar, "Text1", "Te&xt"));

  QMenu* help = AddMenu(bar, "Help1", "&Help");
  // Shift+F1, then a click on a control: its longer explanation.
  QAction* whatsThis = QWhatsThis::createAction(this);
  whatsThis->setObjectName("WhatsThis1");
  whatsThis->setText("What's &This?");
  help->addAction(whatsThis);
  // The action is also added to the window itself, so its shortcut is registered with the window
  // and not only with the Help menu.
  addAction(whatsThis);
  connect(AddKeyedItem(help, "Manual1", "&Manual", QKeySequence(Qt::Key_F1)), &QAction::triggered, this,
          &TMainWindow::onManual);
  connect(AddItem(help, "About1", "&About"), &QAction::triggered, this, &TMainWindow::onAbout);
}

void TMainWindow::onPrint() {
  // A printer dialog cancelled by the user prints nothing.
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  PrintSession(printer);
}

void TMainWindow::onExit() { close(); }

void TMainWindow::StepPage(int step) {
  // While a card transfer runs, page switching is ignored.
  if (Busy()) return;
  using editors::TPadMode;
  constexpr TPadMode kPages[] = {TPadMode::Anims, TPadMode::Texts, TPadMode::Beams, TPadMode::Chasers};
  constexpr int kCount = 4;
  // The notebook index is only the fallback; if the pad's mode is one of the four page modes, its
  // position wins.
  int at = notebook_->currentIndex();
  for (int i = 0; i < kCount; ++i)
    if (pad_->Mode() == kPages[i]) at = i;
  // The remainder is taken twice because C++ % keeps the sign: at 0 with step -1 gives
  // ((-1)%4+4)%4 = 3, Chasers, and at 3 with step 1 gives 0, Anims.
  SwitchMode(kPages[((at + step) % kCount + kCount) % kCount]);
}

void TMainWindow::onDefaultSettings() {
  // The dialog is made on first use, then kept as a child of the window and reused.
  if (!optionsDialog_) optionsDialog_ = new TOptionsDialog(this);
  std::vector<std::string> devices;
  devices.reserve(core_->Lasers().Count());
  // Device names are passed by index, in the order the laser devices report them.
  for (int i = 0; i < core_->Lasers().Count(); ++i) devices.push_back(core_->Lasers().Name(i));
  // A false result from Run leaves the drives, the device and the pad as they are.
  if (!optionsDialog_->Run(core_->Options(), devices, messages_)) return;
  // After accepted options, the card drives are read again, the laser device is applied, and the
  // keys are redrawn, in that order.
  cards_->RefreshDrives();
  laser_->ApplyDevice();
  ShowPadState();
}

void TMainWindow::onAbout() {
  if (!aboutDialog_) aboutDialog_ = new TAboutDialog(this);
  // The plug-in list is refilled each time the dialog is shown.
  aboutDialog_->ShowPlugins(core_->Lasers());
  aboutDialog_->ShowBelow(this);
}

QString TMainWindow::ManualPath() {
  // The package's copy beside the program (<prefix>/bin/xsp and
  // <prefix>/share/doc/xsp), the system's, then the one the build tree made.
  const QString beside = QCoreApplication::applicationDirPath() + "/../share/doc/xsp/manual.html";
  // The first path that is an existing file wins; its absolute path is cleaned, so
  // ".../bin/../share/doc/xsp/manual.html" becomes ".../share/doc/xsp/manual.html".
  for (const QString& path : {beside, QString("/usr/share/doc/xsp/manual.html"), QString(XSP_BUILD_MANUAL)})
    if (QFileInfo(path).isFile()) return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  return QString();
}

void TMainWindow::onManual() {
  const QString path = ManualPath();
  // A missing manual is reported in the hint line, not in a message box.
  if (path.isEmpty()) {
    ShowHint("The manual is not installed (manual.html): install the xsp package, or build it with pandoc");
    return;
  }
  // The desktop's browser, or whatever handles file URLs in this process
  // (QDesktopServices::setUrlHandler).
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
    ShowHint("Cannot open the manual " + path + ": no program to show HTML files is set up on this desktop");
}

bool TMainWindow::PrintSession(QPrinter& printer) {
  // The rows are taken from the current document and printed with the current date and time; the
  // result is whether the printer started.
  const auto rows = session_print::Rows(core_->Document());
  return session_print::Print(printer, rows, QDateTime::currentDateTime());
}
