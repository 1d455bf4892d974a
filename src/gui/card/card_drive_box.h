#pragma once
// The card drive box (CFCardNameCombo): the drive a card command works on,
// chosen from the drives found or typed in (a device path or an image file).
// The drop-down names each found drive in full ("ZEPHRA — 64 MB — Generic CF
// Reader (/dev/sdb1)") and is as wide as its longest entry; the closed box
// shows the chosen drive's label with its device ("ZEPHRA (/dev/sdb1)") and
// the whole entry in its tooltip. The box's text stays the drive itself.

#include <QComboBox>
#include <QString>

#include "pages/file_browser.h"

class TCardDriveBox : public QComboBox {
  Q_OBJECT
 public:
  /// An item's full description for the drop-down and the tooltip.
  static constexpr int kCaptionRole = Qt::UserRole + 1;
  /// An item's short form for the closed box.
  static constexpr int kShortCaptionRole = Qt::UserRole + 2;

  explicit TCardDriveBox(QWidget* parent = nullptr);

  /// Appends drive (the text a command uses); caption and shortCaption may
  /// be empty, when the drive itself is shown.
  void AddDrive(const QString& drive, const QString& caption, const QString& shortCaption);
  /// What the closed box shows for its current text: the short form of a
  /// listed drive, else the text.
  QString ShownText() const;
  /// The description of the box's current text: a listed drive's caption,
  /// else the text.
  QString FullText() const;

 private:
  QString ItemRole(int role) const;
  void FitListToEntries();
};

/// The closed box's line: the drive's short form while not edited, elided in
/// the middle when it does not fit; the whole description as tooltip.
class TCardDriveLine : public TElidingLineEdit {
 public:
  explicit TCardDriveLine(TCardDriveBox* box);

 protected:
  QString ShownText() const override;

 private:
  TCardDriveBox* box_;
};
