#pragma once
// "Verify CF-card": the card verifier's findings in a dialog, or its summary
// ("The card is valid (...)", "This card holds no show"); and "Export as
// ILDA…" for a slot's frame file.

#include <QDialog>
#include <string>

#include "card/card_verifier.h"

class QPlainTextEdit;
class QLabel;

class TCardFindingsDialog : public QDialog {
 public:
  explicit TCardFindingsDialog(QWidget* parent = nullptr);
  /// Shows the report: the findings one per line, or why the card could not be read.
  void Fill(const card::TVerifyReport& report);
  QString Text() const;

 private:
  QLabel* summary_ = nullptr;
  QPlainTextEdit* findings_ = nullptr;
};

/// Verifies driveName and shows the result: a message for a valid card, the
/// findings dialog otherwise.
void ShowCardVerification(QWidget* parent, fsio::TCardIo& io, const std::string& driveName);

/// Asks where to save and exports frameFile as an ILDA file (format 5). The
/// result or the reason for a failure goes to hint (when given).
void ExportFrameFileAsIlda(QWidget* parent, const std::string& frameFile, std::string* hint);
