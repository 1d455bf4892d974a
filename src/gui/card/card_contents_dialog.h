#pragma once
// The card's contents: its animations, texts and chasers.

#include <QDialog>
#include <string>
#include <vector>

class QListWidget;

/// "  Content of CF-Card": animations, texts and chasers of a card.
class TCardContentsDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TCardContentsDialog(QWidget* parent = nullptr);
  /// Fills the three lists (Windows-1252 lines).
  void Fill(const std::vector<std::string>& anims, const std::vector<std::string>& texts,
            const std::vector<std::string>& chasers);
  QListWidget* animList = nullptr;
  QListWidget* textList = nullptr;
  QListWidget* chaserList = nullptr;
};
