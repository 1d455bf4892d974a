// The card commands and the session commands of the main window.
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>

#include "card_forms.h"
#include "card_progress.h"
#include "display.h"
#include "main_window.h"

namespace {
// The file filter shared by the load and save session dialogs.
const char kSessionFilter[] = "Kestrava Zephra Session (*.kvs)";
}  // namespace

app::ICardProgress* TMainWindow::CardProgress() {
  // The progress view is created on first use and kept in cardProgress_, so every card command
  // gets the same object.
  if (!cardProgress_) cardProgress_ = std::make_unique<TCardProgressView>(*this);
  return cardProgress_.get();
}

QString TMainWindow::CardDrive() const { return cfCardNameCombo_->currentText(); }

void TMainWindow::onWriteCard() {
  // Busy() guards each card and session command, so nothing starts while another is running.
  if (Busy()) return;
  core_->WriteCard(qthost::ToPath(CardDrive()), CardProgress());
}

void TMainWindow::onReadCard() {
  if (Busy()) return;
  core_->ReadCard(qthost::ToPath(CardDrive()), CardProgress());
}

void TMainWindow::onCardContents() {
  if (Busy()) return;
  // The form is filled only when the contents could be read; otherwise it opens with empty lists.
  // When cardContentsHook is set, it gets the form instead of exec.
  const auto contents = core_->CardContents(qthost::ToPath(CardDrive()), CardProgress());
  TContentForm form(this);
  if (contents) form.Fill(contents->anims, contents->texts, contents->chasers);
  if (cardContentsHook) {
    cardContentsHook(form);
    return;
  }
  form.exec();
}

void TMainWindow::onCreateRawFiles() {
  if (Busy()) return;
  core_->CreateRawFiles(CardProgress());
}

void TMainWindow::onPhoneNumbers() {
  // When set, the hook takes the place of the dialog entirely.
  if (phoneNumbersHook) {
    phoneNumbersHook();
    return;
  }
  TPhoneForm form(this);
  form.Fill(core_->Cards().PhoneLines());
  form.exec();
}

void TMainWindow::onLoadSession() {
  if (Busy()) return;
  const QString file = QFileDialog::getOpenFileName(this, "Load session", QString(), kSessionFilter);
  if (file.isEmpty()) return;
  LoadSessionFile(file);
}

void TMainWindow::LoadSessionFile(const QString& file) {
  // After loading, the display is blanked and the chaser editor and pad are refreshed, the same
  // steps onNewSession takes.
  core_->LoadSession(qthost::ToPath(file));
  display_->Blank();
  if (refreshChaserEditorHook) refreshChaserEditorHook();
  RefreshPad();
}

void TMainWindow::onSaveSession() {
  if (Busy()) return;
  QString file = QFileDialog::getSaveFileName(this, "Save session", QString(), kSessionFilter);
  if (file.isEmpty()) return;
  // The extension is added when missing and checked case-insensitively: "show" becomes "show.kvs",
  // while "SHOW.KVS" stays as it is.
  if (!file.endsWith(".kvs", Qt::CaseInsensitive)) file += ".kvs";
  core_->SaveSession(qthost::ToPath(file));
}

void TMainWindow::onNewSession() {
  if (Busy()) return;
  core_->NewSession();
  display_->Blank();
  if (refreshChaserEditorHook) refreshChaserEditorHook();
  RefreshPad();
}

void TMainWindow::onImportSession() {
  if (Busy()) return;
  // The import dialog belongs to the editors; it stops the preview first.
  if (importSessionHook) {
    StopPreview();
    importSessionHook();
  }
}
