/*
 * Shows the outcome of verifying a card and exports a slot's frame file as ILDA.
 * ShowCardVerification runs the check under a wait cursor. A valid card gets a plain message;
 * otherwise the findings dialog shows either the read error or each problem found.
 * ExportFrameFileAsIlda proposes the frame file's own name with an .ild extension and reports its
 * outcome through an optional hint or a warning box.
 */
#include "card/card_findings_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <filesystem>

#include "app/ilda_export.h"
#include "widgets/field_help_ui.h"
#include "window/qt_host.h"

TCardFindingsDialog::TCardFindingsDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("CardFindingsDialog");
  setWindowTitle("Verify CF-card");
  auto* layout = new QVBoxLayout(this);
  summary_ = new QLabel(this);
  summary_->setObjectName("FindingsSummary");
  findings_ = new QPlainTextEdit(this);
  findings_->setObjectName("FindingsList");
  fieldhelp::Explain(findings_, "card.FindingsList");
  findings_->setReadOnly(true);
  findings_->setMinimumSize(640, 240);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(summary_);
  layout->addWidget(findings_);
  layout->addWidget(buttons);
}

void TCardFindingsDialog::Fill(const card::TVerifyReport& report) {
  // An unreadable card gets its error instead of findings, so the problem count below only ever
  // describes a card that was read.
  if (!report.readable) {
    summary_->setText("The card cannot be verified:");
    findings_->setPlainText(qthost::FromAnsi(report.error));
    return;
  }
  summary_->setText(QString("%1 problem(s) found; the player may not play this card as it was built:")
                        .arg(report.findings.size()));
  findings_->setPlainText(qthost::FromAnsi(report.Text()));
}

QString TCardFindingsDialog::Text() const { return findings_->toPlainText(); }

void ShowCardVerification(QWidget* parent, fsio::TCardIo& io, const std::string& driveName) {
  // VerifyCard runs on this thread, so the window waits until it returns; the cursor is restored
  // before any box appears.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const card::TVerifyReport report = card::VerifyCard(io, driveName);
  QApplication::restoreOverrideCursor();
  if (report.Valid()) {
    // "The card is valid (...)" with the named slots that hold no animation, or "This card holds no show".
    QMessageBox::information(parent, "Verify CF-card", qthost::FromAnsi(report.Summary()));
    return;
  }
  TCardFindingsDialog dialog(parent);
  dialog.Fill(report);
  dialog.exec();
}

void ExportFrameFileAsIlda(QWidget* parent, const std::string& frameFile, std::string* hint) {
  if (frameFile.empty()) {
    if (hint) *hint = "This slot has no frame file";
    return;
  }
  // replace_extension swaps the last extension for .ild, and a name with no extension just gains
  // .ild.
  const std::filesystem::path proposed = std::filesystem::path(frameFile).replace_extension(".ild");
  const QString out = QFileDialog::getSaveFileName(parent, "Export as ILDA",
                                                   qthost::FromAnsi(proposed.string()), "Ilda-files (*.ild)");
  // A cancelled save dialog returns an empty name and leaves the hint untouched.
  if (out.isEmpty()) return;
  std::vector<std::string> warnings;
  if (const common::TStatus exported =
          app::ExportFrameFile(frameFile, qthost::ToPath(out), anim::TIldaFormat::TrueColour2D, warnings);
      !exported) {
    QMessageBox::warning(parent, "Problem:", qthost::FromAnsi("Cannot export as ILDA: " + exported.Error()));
    return;
  }
  // Only the first warning reaches the hint; with no warnings the hint names the written path.
  if (hint) *hint = warnings.empty() ? "Exported " + qthost::ToPath(out) : warnings.front();
}
