#pragma once
// The progress panel over the pad: what a card transfer is doing, its two
// bars and, during a write, "Cancel". Hidden at rest.

#include <QFrame>

#include "app/card_commands.h"

class QLabel;
class QProgressBar;
class QPushButton;

class TCardProgressPanel : public QFrame, public app::ICardProgress {
  Q_OBJECT
 public:
  explicit TCardProgressPanel(QWidget* parent);

  /// "Write in progress" blinks with the pad while a transfer runs.
  void SetWriteLabelVisible(bool visible);
  /// "Cancel" shows during a write; a click asks the transfer to stop.
  void ShowCancel(bool shown);
  /// After a write onto a card in a reader: the panel stays with the result
  /// and offers "Eject" (safe removal) and "Close"; either hides it.
  void ShowWrittenToDrive(const QString& result);

  // app::ICardProgress
  void Begin() override;
  void SetWorkLabel(const std::string& text) override;
  void SetAction(const std::string& text) override;
  void SetProgress(int percent) override;
  void SetTransfer(int percent) override;
  void ProcessEvents() override;
  void End() override;
  void RefreshChaserEditor() override;
  void RefreshPad() override;

 Q_SIGNALS:
  void cancelRequested();
  /// "Eject" after a write: the card is to be made safe to remove.
  void ejectRequested();
  /// A transfer began / ended.
  void transferStarted();
  void transferEnded();
  /// A card read rewrote the document (the chaser lists and grids start
  /// afresh), then the slots (the pad works its keys out again).
  void showRewritten();
  void slotsRewritten();

 private:
  QLabel* writeLabel_ = nullptr;
  QLabel* actionLabel_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QProgressBar* transfer_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* eject_ = nullptr;
  QPushButton* close_ = nullptr;
};
