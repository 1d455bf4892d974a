#pragma once

#include <QDialog>

class QLabel;
namespace devices {
class TLaserDevices;
}

/// The about box: title, maker, version, the driver plug-in folders with the
/// plug-ins found in them, and an OK button.
class TAboutDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutDialog(QWidget* parent = nullptr);

  /// Places the box 100 pixels below the top edge of owner, centred on it
  /// horizontally, and runs it modally.
  int ShowBelow(const QWidget* owner);

  /// The position ShowBelow uses for a box of this size.
  QPoint PlaceBelow(const QWidget* owner) const;

  /// Lists the folders searched for driver plug-ins, in order, and what was
  /// found in each.
  void ShowPlugins(const devices::TLaserDevices& lasers);

 private:
  QLabel* plugins_ = nullptr;
};
