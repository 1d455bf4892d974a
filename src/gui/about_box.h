#pragma once

#include <QDialog>

/// The about box: title, maker, version and an OK button.
class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox(QWidget* parent = nullptr);

  /// Places the box 100 pixels below the top edge of owner, centred on it
  /// horizontally, and runs it modally.
  int ShowBelow(const QWidget* owner);

  /// The position ShowBelow uses for a box of this size.
  QPoint PlaceBelow(const QWidget* owner) const;
};
