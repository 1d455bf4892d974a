#pragma once

#include <QDialog>

#include "document/options.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;

/// The options dialog: start mode and button count, card drives, animation
/// format. It only moves values in and out; the rules live in options::TOptions.
class TOptionDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TOptionDlg(QWidget* parent = nullptr);

  void Fill(const options::TOptionsDialogValues& v);
  options::TOptionsDialogValues Values() const;

  /// Opens the dialog over settings: fills it, runs it modally and, unless
  /// cancelled, hands the values back to settings. True when written.
  bool Run(options::TOptions& settings, host::IMessageSink& sink);

 private:
  QGroupBox* startRadioBox_ = nullptr;
  QButtonGroup* startGroup_ = nullptr;
  QCheckBox* start64_ = nullptr;
  QCheckBox* hd_ = nullptr;
  QCheckBox* bigHd_ = nullptr;
  QCheckBox* slowCf_ = nullptr;
  QCheckBox* newFormat_ = nullptr;
  QCheckBox* keepCol_ = nullptr;
  QLineEdit* framePaths_ = nullptr;
};
