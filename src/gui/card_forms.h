#pragma once
// The two small windows of the card commands: the card's contents and the
// caller phone numbers stored on a card.

#include <QDialog>
#include <string>
#include <vector>

class QListWidget;
class QPlainTextEdit;

/// "  Content of CF-Card": animations, texts and chasers of a card.
class TContentForm : public QDialog {
  Q_OBJECT
 public:
  explicit TContentForm(QWidget* parent = nullptr);
  /// Fills the three lists (Windows-1252 lines).
  void Fill(const std::vector<std::string>& anims, const std::vector<std::string>& texts,
            const std::vector<std::string>& chasers);
  QListWidget* animLB = nullptr;
  QListWidget* textLB = nullptr;
  QListWidget* chaseLB = nullptr;
};

/// "   XSP imported phonenumbers": the numbers, and saving them as .csv.
class TPhoneForm : public QDialog {
  Q_OBJECT
 public:
  explicit TPhoneForm(QWidget* parent = nullptr);
  void Fill(const std::vector<std::string>& lines);
  QPlainTextEdit* numbers = nullptr;

 private:
  void onSave();
  std::vector<std::string> lines_;
};
