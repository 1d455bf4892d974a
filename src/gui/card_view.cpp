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

app::TCardContext TXSPmain::CardContext() {
  if (!cardProgress_) cardProgress_ = std::make_unique<TCardProgressView>(*this);
  return app::TCardContext{core_->Document(), core_->Grids(), core_->Options().Values(), &glyphs_, messages_,
                           cardProgress_.get()};
}

void TXSPmain::writetoCFcard1Click() {
  if (Busy()) return;
  // The writer loads and drops the slots' frames; no preview may read them meanwhile.
  StopPreview();
  app::TCardContext ctx = CardContext();
  cards_.WriteToCard(ctx, qthost::ToPath(cfCardNameCombo_->currentText()));
}

void TXSPmain::readfromCFcard1Click() {
  if (Busy()) return;
  app::TCardContext ctx = CardContext();
  cards_.ReadFromCard(ctx, qthost::ToPath(cfCardNameCombo_->currentText()));
}

void TXSPmain::showCFcardcontents1Click() {
  if (Busy()) return;
  app::TCardContext ctx = CardContext();
  const auto contents = cards_.ShowContents(ctx, qthost::ToPath(cfCardNameCombo_->currentText()));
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
  StopPreview();
  app::TCardContext ctx = CardContext();
  cards_.CreateRawFiles(ctx);
}

void TXSPmain::PhoneNumbersShortcut() {
  if (onPhoneNumbers) {
    onPhoneNumbers();
    return;
  }
  TPhoneForm form(this);
  form.Fill(cards_.PhoneLines());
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
