// The main window's menus and their commands.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>

#include "app/card_drives.h"
#include "card/card_findings_dialog.h"
#include "card/card_page.h"
#include "dialogs/about_dialog.h"
#include "dialogs/options_dialog.h"
#include "dialogs/true_type_font_dialog.h"
#include "pad/display.h"
#include "window/main_window.h"
#include "window/session_print.h"

namespace {

QAction* AddItem(QMenu* menu, const char* name, const QString& text) {
  QAction* a = menu->addAction(text);
  a->setObjectName(name);
  return a;
}

// An item with a shortcut of its own; the menu's accelerators stay as they are.
QAction* AddKeyedItem(QMenu* menu, const char* name, const QString& text, const QKeySequence& keys) {
  QAction* a = AddItem(menu, name, text);
  a->setShortcut(keys);
  a->setShortcutContext(Qt::WindowShortcut);
  return a;
}

QMenu* AddMenu(QMenuBar* bar, const char* name, const QString& text) {
  QMenu* m = bar->addMenu(text);
  m->setObjectName(name);
  m->menuAction()->setObjectName(QString(name) + "Action");
  return m;
}

}  // namespace

void TMainWindow::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("MainMenu1");

  QMenu* file = AddMenu(bar, "File1", "&File");
  connect(AddKeyedItem(file, "LoadSession1", "&Load session", QKeySequence(Qt::CTRL | Qt::Key_O)),
          &QAction::triggered, this, &TMainWindow::onLoadSession);
  recentMenu_ = file->addMenu("&Recent sessions");
  recentMenu_->setObjectName("RecentSessions1");
  recentMenu_->menuAction()->setObjectName("RecentSessions1Action");
  RebuildRecentMenu();
  // "Save" writes to the show's own file and asks for a name only while it
  // has none; "Save session" always asks (it is "save as").
  connect(AddKeyedItem(file, "Save1", "Sa&ve", QKeySequence(Qt::CTRL | Qt::Key_S)), &QAction::triggered, this,
          &TMainWindow::onSave);
  connect(AddKeyedItem(file, "SaveSession1", "&Save session", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)),
          &QAction::triggered, this, &TMainWindow::onSaveSession);
  connect(AddKeyedItem(file, "NewSession1", "&New session", QKeySequence(Qt::CTRL | Qt::Key_N)),
          &QAction::triggered, this, &TMainWindow::onNewSession);
  connect(AddItem(file, "ImportSession1", "&Import session"), &QAction::triggered, this,
          &TMainWindow::onImportSession);
  connect(AddKeyedItem(file, "Print1", "&Print", QKeySequence(Qt::CTRL | Qt::Key_P)), &QAction::triggered,
          this, &TMainWindow::onPrint);
  file->addSeparator();
  connect(AddKeyedItem(file, "Exit1", "&Exit", QKeySequence(Qt::CTRL | Qt::Key_Q)), &QAction::triggered, this,
          &TMainWindow::onExit);

  // Undo and redo of every change of the show, named after the action.
  QMenu* edit = AddMenu(bar, "Edit1", "&Edit");
  undoAction_ = AddItem(edit, "Undo1", "&Undo");
  undoAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  undoAction_->setShortcutContext(Qt::WindowShortcut);
  connect(undoAction_, &QAction::triggered, this, &TMainWindow::onUndo);
  redoAction_ = AddItem(edit, "Redo1", "&Redo");
  redoAction_->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  redoAction_->setShortcutContext(Qt::WindowShortcut);
  connect(redoAction_, &QAction::triggered, this, &TMainWindow::onRedo);

  QMenu* transfer = AddMenu(bar, "Transfer1", "&Transfer");
  connect(AddItem(transfer, "writetoCFcard1", "&write to CF-card"), &QAction::triggered, this,
          &TMainWindow::onWriteCard);
  connect(AddItem(transfer, "readfromCFcard1", "&read from CF-card"), &QAction::triggered, this,
          &TMainWindow::onReadCard);
  connect(AddItem(transfer, "showCFcardcontents1", "&show CF-card contents"), &QAction::triggered, this,
          &TMainWindow::onCardContents);
  connect(AddItem(transfer, "verifyCFcard1", "Verify CF-card"), &QAction::triggered, this, [this] {
    if (!Busy()) ShowCardVerification(this, CardCommands().CardIo(), qthost::ToPath(CardDrive()));
  });
  connect(AddItem(transfer, "cardPage1", "CF-card &page\u2026"), &QAction::triggered, this, [this] {
    if (!Busy()) ShowCardPage(*this, qthost::ToPath(CardDrive()));
  });
  // Safe removal: the reader powered off or the card ejected (a loop device detached).
  connect(AddItem(transfer, "ejectCard1", "&Eject card"), &QAction::triggered, this, [this] {
    if (Busy()) return;
    const common::TResult<std::string> ejected =
        app::EjectCardDrive(CardCommands().CardIo(), qthost::ToPath(CardDrive()));
    if (ejected)
      ShowHint(QString::fromStdString(*ejected));
    else
      messages_.ShowMessage(app::kCardProblemCaption, ejected.Error());
  });
  transfer->addSeparator();
  connect(AddItem(transfer, "createrawfiles1", "create &raw files"), &QAction::triggered, this,
          &TMainWindow::onCreateRawFiles);
  transfer->addSeparator();
  // Ctrl+Shift+F9 is the window's own shortcut (it works wherever the focus
  // is); the item shows it and answers it only while the menu is open.
  QAction* phone = AddItem(transfer, "Phonenumbers1", "&Phone numbers\u2026");
  phone->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F9));
  phone->setShortcutContext(Qt::WidgetShortcut);
  connect(phone, &QAction::triggered, this, &TMainWindow::onPhoneNumbers);

  QMenu* zephra = AddMenu(bar, "ZEPHRASettings1", "&ZEPHRA Settings");
  // The dialogs behind these three come with the editors; their handlers are
  // connected there through the actions' names.
  AddItem(zephra, "PosSizeEffects1", "&Pos/Size/Effects");
  AddItem(zephra, "DMX1", "&DMX");
  AddItem(zephra, "MenuSettings1", "&Menu settings");

  QMenu* opts = AddMenu(bar, "Options1", "&Options");
  connect(AddItem(opts, "Defaultsettings1", "Default &settings..."), &QAction::triggered, this,
          &TMainWindow::onDefaultSettings);

  QMenu* text = AddMenu(bar, "Text1", "Te&xt");
  connect(AddItem(text, "Truetypefont1", "&Truetype font..."), &QAction::triggered, this,
          &TMainWindow::onTrueTypeFont);
  connect(AddItem(text, "Kestravafont1", "&Kestrava font..."), &QAction::triggered, this,
          &TMainWindow::onVectorFont);

  QMenu* help = AddMenu(bar, "Help1", "&Help");
  connect(AddItem(help, "About1", "&About"), &QAction::triggered, this, &TMainWindow::onAbout);
}

void TMainWindow::onPrint() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  PrintSession(printer);
}

void TMainWindow::onExit() { close(); }

void TMainWindow::onDefaultSettings() {
  if (!optionsDialog_) optionsDialog_ = new TOptionsDialog(this);
  std::vector<std::string> devices;
  for (int i = 0; i < core_->Lasers().Count(); ++i) devices.push_back(core_->Lasers().Name(i));
  if (!optionsDialog_->Run(core_->Options(), devices, messages_)) return;
  RefreshCardDriveList();
  if (core_->ApplyLaserDevice()) {
    pad_->Escape();
    display_->Blank();
  }
  pad_->SetLaserDevicePresent(core_->Lasers().CurrentPresent());
  ShowPadState();
}
void TMainWindow::onTrueTypeFont() {
  if (Busy()) return;
  TTrueTypeFontDialog dialog(this);
  document::TFontChoice current = core_->Document().font;
  if (!current.ttf) current = document::TFontChoice{};
  dialog.Fill(current);
  if (dialog.exec() != QDialog::Accepted) return;
  if (core_->BuildGlyphs(dialog.Choice()).Ok()) {
    core_->MarkChanged();
    ShowChanged("TrueType font");
  }
  UpdateTitle();
}

void TMainWindow::onVectorFont() {
  // The vector font dialog belongs to the text editors.
  if (Busy() || !vectorFontHook) return;
  StopPreview();
  vectorFontHook();
}

void TMainWindow::onAbout() {
  if (!aboutDialog_) aboutDialog_ = new TAboutDialog(this);
  aboutDialog_->ShowPlugins(core_->Lasers());
  aboutDialog_->ShowBelow(this);
}

void TMainWindow::onChooseCardImage() {
  const QString file = QFileDialog::getOpenFileName(this, "Card image file", QString(),
                                                    "Card images (*.img *.bin *.raw);;All files (*)");
  if (file.isEmpty()) return;
  cardDriveBox_->setEditText(file);
}

bool TMainWindow::PrintSession(QPrinter& printer) {
  const auto rows = session_print::Rows(core_->Document(), core_->Grids());
  return session_print::Print(printer, rows, QDateTime::currentDateTime());
}
