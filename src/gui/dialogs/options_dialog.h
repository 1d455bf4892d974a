#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "document/options.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;

/// The options dialog: start mode and button count, card drives, animation
/// format, laser output device. It only moves values in and out; the rules live
/// in options::TOptions.
class TOptionsDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TOptionsDialog(QWidget* parent = nullptr);

  /// Offers the registered laser devices by name, then "none".
  void SetLaserDevices(const std::vector<std::string>& names);
  /// Fills the controls; a laser device that is not offered shows as "none", the
  /// empty choice (the first device) as the first device.
  void Fill(const options::TOptionsDialogValues& v);
  options::TOptionsDialogValues Values() const;

  /// Opens the dialog over settings with the given laser devices: fills it, runs
  /// it modally and, unless cancelled, hands the values back to settings. True
  /// when written.
  bool Run(options::TOptions& settings, const std::vector<std::string>& laserDevices,
           host::IMessageSink& sink);

 private:
  QGroupBox* startRadioBox_ = nullptr;
  QButtonGroup* startGroup_ = nullptr;
  QCheckBox* start64_ = nullptr;
  QCheckBox* hd_ = nullptr;
  QCheckBox* bigHd_ = nullptr;
  QCheckBox* slowCf_ = nullptr;
  QCheckBox* v13AnimFormat_ = nullptr;
  QCheckBox* keepCol_ = nullptr;
  QLineEdit* framePaths_ = nullptr;
  QComboBox* laserDevice_ = nullptr;
  std::vector<std::string> laserNames_;  // the devices offered before "none"
  QCheckBox* verify_ = nullptr;
};
