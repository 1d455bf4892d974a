// The card commands and the session commands of the main window.
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QComboBox>

#include "card_forms.h"
#include "card_progress.h"
#include "display.h"
#include "main_window.h"

namespace {
const char kSessionFilter[] = "Kestrava Zephra Session (*.kvs)";
}  // namespace

app::ICardProgress* TXSPmain::CardProgress() {
  if (!cardProgress_) cardProgress_ = std::make_unique<TCardProgressView>(*this);
  return cardProgress_.get();
}

QString TXSPmain::CardDrive() const { return cfCardNameCombo_->currentText(); }

void TXSPmain::writetoCFcard1Click() {
  if (Busy()) return;
  core_->WriteCard(qthost::ToPath(CardDrive()), CardProgress());
}

void TXSPmain::readfromCFcard1Click() {
  if (Busy()) return;
  core_->ReadCard(qthost::ToPath(CardDrive()), CardProgress());
}

void TXSPmain::showCFcardcontents1Click() {
  if (Busy()) return;
  const auto contents = core_->CardContents(qthost::ToPath(CardDrive()), CardProgress());
  TContentForm form(this);
  if (contents) form.Fill(contents->anims, contents->texts, contents->chasers);
  if (onCardContents) {
    onCardContents(form);
    return;
  }
  form.exec();
}

void TXSPmain::createrawfiles1Click() {
  if (Busy()) return;
  core_->CreateRawFiles(CardProgress());
}

void TXSPmain::PhoneNumbersShortcut() {
  if (onPhoneNumbers) {
    onPhoneNumbers();
    return;
  }
  TPhoneForm form(this);
  form.Fill(core_->Cards().PhoneLines());
  form.exec();
}

void TXSPmain::LoadSession1Click() {
  if (Busy()) return;
  const QString file = QFileDialog::getOpenFileName(this, "Load session", QString(), kSessionFilter);
  if (file.isEmpty()) return;
  LoadSessionFile(file);
}

void TXSPmain::LoadSessionFile(const QString& file) {
  core_->LoadSession(qthost::ToPath(file));
  display_->Blank();
  if (onRefreshChaserEditor) onRefreshChaserEditor();
  RefreshPad();
}

void TXSPmain::SaveSession1Click() {
  if (Busy()) return;
  QString file = QFileDialog::getSaveFileName(this, "Save session", QString(), kSessionFilter);
  if (file.isEmpty()) return;
  if (!file.endsWith(".kvs", Qt::CaseInsensitive)) file += ".kvs";
  core_->SaveSession(qthost::ToPath(file));
}

void TXSPmain::NewSession1Click() {
  if (Busy()) return;
  core_->NewSession();
  display_->Blank();
  if (onRefreshChaserEditor) onRefreshChaserEditor();
  RefreshPad();
}

void TXSPmain::ImportSession1Click() {
  if (Busy()) return;
  // The import dialog belongs to the editors; it stops the preview first.
  if (onImportSession) {
    StopPreview();
    onImportSession();
  }
}
