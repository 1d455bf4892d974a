#pragma once
// The caller phone numbers stored on a card.

#include <QDialog>
#include <string>
#include <vector>

class QPlainTextEdit;

/// "   XSP imported phonenumbers": the numbers, and saving them as .csv.
class TPhoneNumbersDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TPhoneNumbersDialog(QWidget* parent = nullptr);
  void Fill(const std::vector<std::string>& lines);
  QPlainTextEdit* numbers = nullptr;

 private:
  void onSave();
  std::vector<std::string> lines_;
};
