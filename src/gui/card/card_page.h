#pragma once
// The card page: what a card holds (its animations, texts and chasers, as the
// contents dialog lists them), played from the card's own bytes. Selecting an
// animation or a text plays it on the preview screen, and on the laser while
// the laser output is on, decoded as the player draws it; "Export as ILDA…"
// saves the selected one.

#include <string>

#include "app/card_playback.h"
#include "card/card_contents_dialog.h"

class QLabel;
class QPushButton;
class TCardController;

class TCardPage : public TCardContentsDialog {
  Q_OBJECT
 public:
  /// Plays through cards' core on cards' display.
  TCardPage(TCardController& cards, std::string driveName, QWidget* parent);
  /// Reads the card's lists again; false (after the message) when the card cannot be read.
  bool Refresh();
  /// The line under the lists: what plays, or why nothing does.
  QString Hint() const;
  const std::string& DriveName() const { return drive_; }
  /// Another card: what plays stops; Refresh reads the new one.
  void SetDriveName(const std::string& driveName);

 private:
  enum class TKind { None, Anim, Text };
  void Play(TKind kind, int slot);
  void Stop();
  void onExport();

  TCardController& cards_;
  std::string drive_;
  QLabel* hint_ = nullptr;
  QPushButton* export_ = nullptr;
  app::TCardFrames frames_;  ///< what plays; the preview is stopped before it changes
  TKind kind_ = TKind::None;
  int slot_ = -1;
};
