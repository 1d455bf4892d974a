// The card commands and the session commands of the main window.
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "app/card_drives.h"
#include "app/card_summary.h"
#include "card/card_contents_dialog.h"
#include "card/card_progress.h"
#include "card/card_reader.h"
#include "card/phone_numbers_dialog.h"
#include "pad/display.h"
#include "window/main_window.h"

namespace {
// Filter for the open and save dialogs of the window's own session commands.
const char kSessionFilter[] = "Kestrava Zephra Session (*.kvs)";
const char kProgramCaption[] = "   XSP Zephra";
// First line of the message shown when a card read fails; ReportCardReadFailure adds the details
// below it.
const char kCardReadError[] = "Error while reading the CF card";
}  // namespace

// Created on the first card transfer and kept in cardProgress_; every later transfer reuses the
// same view.
app::ICardProgress* TMainWindow::CardProgress() {
  if (!cardProgress_) cardProgress_ = std::make_unique<TCardProgressView>(*this);
  return cardProgress_.get();
}

// The combo box's current text is the drive handed to the core, converted with ToPath.
QString TMainWindow::CardDrive() const { return cardDriveBox_->currentText(); }

// True without asking when nothing could be read from the card or it holds no show; No is the
// default, so Return does not overwrite.
bool TMainWindow::MayOverwriteCard(const std::string& drive) {
  const auto onCard = CardCommands().ShowOnCard(drive);
  if (!onCard || !onCard->holdsShow) return true;
  QMessageBox box(QMessageBox::Question, kProgramCaption,
                  qthost::FromPath(app::TCardCommands::OverwriteQuestion(drive, *onCard)),
                  QMessageBox::Yes | QMessageBox::No, this);
  box.setObjectName("OverwriteCardBox");
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

namespace {

// A mounted card is written only after the user agreed to unmount it, and
// only once it is unmounted; false when the write is not to go ahead.
bool MayUnmountCard(QWidget* parent, fsio::TCardIo& io, const std::string& drive,
                    host::IMessageSink& messages) {
  // A card that is not mounted passes without a question. After Yes, an unmount that fails shows
  // its error and stops the write.
  const fsio::TDriveInfo info = app::DescribeCardDrive(io, drive);
  if (!info.Mounted()) return true;
  QMessageBox box(QMessageBox::Question, kProgramCaption, QString::fromStdString(app::UnmountQuestion(info)),
                  QMessageBox::Yes | QMessageBox::No, parent);
  box.setObjectName("UnmountCardBox");
  box.setDefaultButton(QMessageBox::No);
  if (box.exec() != QMessageBox::Yes) return false;
  if (const common::TStatus unmounted = app::UnmountCardDrive(io, drive); !unmounted) {
    messages.ShowMessage(app::kCardProblemCaption, unmounted.Error());
    return false;
  }
  return true;
}

}  // namespace

// Order: busy check, unmount question, overwrite question, then the write. The Cancel button is
// visible only for the duration of WriteCard, which lets events through so that it can be clicked.
void TMainWindow::onWriteCard() {
  if (Busy()) return;
  const std::string drive = qthost::ToPath(CardDrive());
  if (!MayUnmountCard(this, CardCommands().CardIo(), drive, messages_)) return;
  if (!MayOverwriteCard(drive)) return;
  QElapsedTimer clock;
  clock.start();
  cancelWriteButton_->setEnabled(true);
  cancelWriteButton_->show();
  const common::TStatus written = core_->WriteCard(drive, CardProgress());
  cancelWriteButton_->hide();
  if (written) {
    // Milliseconds become seconds with one decimal: 12345 ms reads " in 12.3 s".
    const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    ShowHint(qthost::FromAnsi(app::WriteSummary(core_->Document(), core_->Cards().LastWriteReport())) +
             " to " + CardDrive() + QString(" in %1 s").arg(seconds, 0, 'f', 1));
  } else if (core_->Cards().Cancelled()) {
    // Once the write had begun, the card was left with an empty show rather than half of one.
    ShowHint(core_->Cards().LastWriteReport().cleared
                 ? "Cancelled: " + CardDrive() + " holds an empty show now; write again to put the show on it"
                 : QString("Cancelled: the card was not touched"));
  }
  // A failure that was not a cancel sets no hint here.
  UpdateTitle();
}

// With an empty error only kCardReadError is shown; otherwise the error follows on a second line.
void TMainWindow::ReportCardReadFailure(const common::TStatus& failed) {
  std::string text = kCardReadError;
  if (!failed.Error().empty()) text += "\n" + failed.Error();
  messages_.ShowMessage(app::kCardProblemCaption, text);
}

// The question comes first because a read replaces the show; a successful read is recorded as the
// action "read from CF-card", which also names it in the Edit menu.
void TMainWindow::onReadCard() {
  if (Busy() || !AskToSaveChanges()) return;
  if (const common::TStatus read = core_->ReadCard(qthost::ToPath(CardDrive()), CardProgress()); !read)
    ReportCardReadFailure(read);
  else
    ShowChanged("read from CF-card");
  UpdateTitle();
}

// There is no question here, since the card's contents are only listed and the show is not
// changed.
void TMainWindow::onCardContents() {
  if (Busy()) return;
  const auto contents = core_->CardContents(qthost::ToPath(CardDrive()), CardProgress());
  if (!contents) {
    ReportCardReadFailure(contents);
    return;
  }
  TCardContentsDialog form(this);
  // A card without a show gives a single kNoShow row and empty text and chaser lists.
  if (contents->emptyShow)
    form.Fill({card::kNoShow}, {}, {});
  else
    form.Fill(contents->anims, contents->texts, contents->chasers);
  // With the hook set, the filled form goes to the hook instead of running modally.
  if (cardContentsHook) {
    cardContentsHook(form);
    return;
  }
  form.exec();
}

void TMainWindow::onCreateRawFiles() {
  if (Busy()) return;
  // A file that cannot be written was shown as a message already.
  (void)core_->CreateRawFiles(CardProgress());
}

// There is no busy check: the dialog only lists the core's phone lines.
void TMainWindow::onPhoneNumbers() {
  if (phoneNumbersHook) {
    phoneNumbersHook();
    return;
  }
  TPhoneNumbersDialog form(this);
  form.Fill(core_->Cards().PhoneLines());
  form.exec();
}

void TMainWindow::onLoadSession() {
  if (Busy() || !AskToSaveChanges()) return;
  const QString file = QFileDialog::getOpenFileName(this, "Load session", QString(), kSessionFilter);
  if (file.isEmpty()) return;
  LoadSessionFile(file);
}

// The display is blanked and the chaser editor and pad are refreshed only after a successful load;
// a failed load leaves them showing the old show.
void TMainWindow::LoadSessionFile(const QString& file) {
  // A load that fails changes nothing: the grids and the pad stay as they are.
  if (core_->LoadSession(qthost::ToPath(file)) == session::TLoadResult::Loaded) {
    RememberSession(file);
    display_->Blank();
    if (refreshChaserEditorHook) refreshChaserEditorHook();
    RefreshPad();
  }
  UpdateTitle();
}

// Always asks for a name, adding ".kvs" when it is missing, for example "tour" becomes "tour.kvs".
void TMainWindow::onSaveSession() {
  if (Busy()) return;
  QString file = QFileDialog::getSaveFileName(this, "Save session", QString(), kSessionFilter);
  if (file.isEmpty()) return;
  if (!file.endsWith(".kvs", Qt::CaseInsensitive)) file += ".kvs";
  SaveShowTo(file);
}

void TMainWindow::onSave() {
  if (Busy()) return;
  if (core_->SessionFile().empty()) {
    onSaveSession();
    return;
  }
  SaveShowTo(qthost::FromPath(core_->SessionFile().string()));
}

// The result is what AskToSaveChanges returns, so a failed save keeps the show from being
// replaced.
bool TMainWindow::SaveShowTo(const QString& file) {
  const bool saved = core_->SaveSession(qthost::ToPath(file));
  if (saved) RememberSession(file);
  UpdateTitle();
  return saved;
}

// The same view refresh as after a successful load: blank display, chaser editor, pad.
void TMainWindow::onNewSession() {
  if (Busy() || !AskToSaveChanges()) return;
  core_->NewSession();
  display_->Blank();
  if (refreshChaserEditorHook) refreshChaserEditorHook();
  RefreshPad();
}

// Without importSessionHook the command only updates the title.
void TMainWindow::onImportSession() {
  if (Busy() || !AskToSaveChanges()) return;
  // The import dialog belongs to the editors; it stops the preview first.
  if (importSessionHook) {
    StopPreview();
    importSessionHook();
  }
  UpdateTitle();
}

QString TMainWindow::ShowName() const {
  const std::filesystem::path& file = core_->SessionFile();
  return file.empty() ? QString("Untitled") : qthost::FromPath(file.filename().string());
}

// The Edit menu is refreshed too, so every caller of UpdateTitle keeps the undo and redo labels
// current.
void TMainWindow::UpdateTitle() {
  QString title = QString(kProgramCaption) + " - " + ShowName();
  if (core_->Modified()) title += " *";
  if (windowTitle() != title) setWindowTitle(title);
  UpdateEditMenu();
}

// The label given here is what the Edit menu shows after "&Undo".
void TMainWindow::ShowChanged(const QString& action) {
  core_->RecordAction(action.toStdString());
  UpdateTitle();
}

// Returns until both actions exist. An empty action name gives the bare verb; "drop of a&b.ild"
// gives "&Undo drop of a&&b.ild".
void TMainWindow::UpdateEditMenu() {
  if (!undoAction_ || !redoAction_) return;
  const app::TShowHistory& history = core_->History();
  // The names are labels of the window's own making (UTF-8); a "&" in a file name is no mnemonic.
  auto label = [](const char* verb, const std::string& action) {
    return action.empty() ? QString(verb)
                          : QString(verb) + " " + QString::fromStdString(action).replace("&", "&&");
  };
  undoAction_->setText(label("&Undo", history.UndoAction()));
  undoAction_->setEnabled(history.CanUndo());
  redoAction_->setText(label("&Redo", history.RedoAction()));
  redoAction_->setEnabled(history.CanRedo());
}

// A failed or impossible undo leaves the views as they are.
void TMainWindow::onUndo() {
  if (Busy() || !core_->Undo()) return;
  ShowRestoredState();
}

void TMainWindow::onRedo() {
  if (Busy() || !core_->Redo()) return;
  ShowRestoredState();
}

// Order: blank the display, let the editors reload, refresh the pad, then update the title and
// Edit menu.
void TMainWindow::ShowRestoredState() {
  display_->Blank();
  if (showRestoredStateHook) showRestoredStateHook();
  RefreshPad();
  UpdateTitle();
}

void TMainWindow::ShowHint(const QString& text) { hintLabel_->setText(text); }

// Cancel, Escape or closing the box give false; a show without a file asks for a name first, and
// cancelling that also gives false.
bool TMainWindow::AskToSaveChanges() {
  if (!core_->Modified()) return true;
  QMessageBox box(QMessageBox::Question, kProgramCaption, "Save changes to " + ShowName() + "?",
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
  box.setObjectName("SaveChangesBox");
  box.setDefaultButton(QMessageBox::Save);
  const int answer = box.exec();
  if (answer == QMessageBox::Discard) return true;
  if (answer != QMessageBox::Save) return false;
  QString file = qthost::FromPath(core_->SessionFile().string());
  if (file.isEmpty()) {
    file = QFileDialog::getSaveFileName(this, "Save session", QString(), kSessionFilter);
    if (file.isEmpty()) return false;
    if (!file.endsWith(".kvs", Qt::CaseInsensitive)) file += ".kvs";
  }
  return SaveShowTo(file);
}

// The event is ignored first and accepted only on the last line, so every early return keeps the
// window open.
void TMainWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (Busy()) {
    // A card transfer lets events through and must run to its end; the
    // window closes once it has ended.
    closePending_ = true;
    ShowHint("XSP closes when the card transfer has ended");
    return;
  }
  // Cleared here so that a close the user cancels in the question is not repeated when a later
  // transfer ends.
  closePending_ = false;
  if (!AskToSaveChanges()) return;
  // These steps only happen once the close is certain.
  WriteExitSettings();
  StopPreview();
  blinkTimer_->stop();
  event->accept();
}

// Does nothing unless a close was asked for while a transfer ran.
void TMainWindow::TransferEnded() {
  if (!closePending_) return;
  // After the command has returned, not from inside it.
  QTimer::singleShot(0, this, [this] {
    // Checked again when the timer fires; close() goes through closeEvent again, so the save
    // question is still asked.
    if (closePending_ && !Busy()) close();
  });
}
