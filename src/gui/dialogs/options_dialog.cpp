/*
 * Builds the modal options dialog and moves options::TOptionsDialogValues into and out of its
 * controls. Run loads the offered laser devices, fills the controls from settings.OpenDialog and
 * executes the dialog. On OK it passes Values to settings.CloseDialog together with the message
 * sink and returns that result. The start mode is held by a button group whose ids 0..3 are the
 * four radio buttons. The laser combo lists laserNames_ followed by a last "none" entry. Fill and
 * Values both rely on these two layouts.
 */
#include "dialogs/options_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "widgets/field_help_ui.h"
#include "window/qt_host.h"

TOptionsDialog::TOptionsDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("OptionDlg");
  setWindowTitle("   XSP Zephra - Options");
  setModal(true);
  auto* layout = new QVBoxLayout(this);

  auto* programStart = new QLabel("Programstart", this);
  programStart->setObjectName("ProgramstartLabel");
  layout->addWidget(programStart);
  startRadioBox_ = new QGroupBox("  start with   ", this);
  startRadioBox_->setObjectName("StartRadioBox");
  fieldhelp::Explain(startRadioBox_, "options.mode");
  auto* radios = new QGridLayout(startRadioBox_);
  startGroup_ = new QButtonGroup(this);
  startGroup_->setExclusive(true);
  const char* items[] = {"Animations", "Texts", "Beams", "Chasers"};
  // Button id i equals the radio's index, which Fill and Values treat as the start mode number.
  // With row i % 2 and column i / 2, Animations and Texts form the first column, Beams and Chasers
  // the second.
  for (int i = 0; i < 4; ++i) {
    auto* r = new QRadioButton(items[i], startRadioBox_);
    r->setObjectName(QString("StartRadioBox_%1").arg(i));
    fieldhelp::Explain(r, "options.mode");
    r->setAccessibleName(items[i]);
    startGroup_->addButton(r, i);
    // Two columns, filled down first.
    radios->addWidget(r, i % 2, i / 2);
  }
  layout->addWidget(startRadioBox_);
  auto addCheck = [&](const char* name, const char* text, std::string_view help) {
    auto* cb = new QCheckBox(text, this);
    cb->setObjectName(name);
    fieldhelp::Explain(cb, help);
    layout->addWidget(cb);
    return cb;
  };
  start64_ = addCheck("start64checkbox", "show all 64 buttons", "options.shift");

  auto* cfLabel = new QLabel("CF-Settings:", this);
  cfLabel->setObjectName("CFSettingsLabel");
  layout->addWidget(cfLabel);
  hd_ = addCheck("HDCheckBox", "Allow harddrives (e.g. PCMCIA)", "options.allowHD");
  bigHd_ = addCheck("BigHDCheckBox", "Allow CF up to 4 GB", "options.allowBigHD");
  slowCf_ = addCheck("SlowCFCheckBox", "Slow CF", "options.slowCF");
  // Set only in the file; the box exists so that its value passes through.
  slowCf_->setVisible(false);
  verify_ = addCheck("VerifyAfterWriteCheckBox", "Verify after writing", "options.verifyAfterWrite");

  auto* formatLabel = new QLabel("Animation format::", this);
  formatLabel->setObjectName("AnimFormatLabel");
  layout->addWidget(formatLabel);
  v13AnimFormat_ = addCheck("NewFormatCB", "Zephra T-Arc V 1.3 or newer", "options.New_1_3");
  keepCol_ = addCheck("Keepcolcb", "Keep color in blanking", "options.keepcolor");

  auto* framePathsLabel = new QLabel("Folders of frame files and fonts (separated by ';'):", this);
  framePathsLabel->setObjectName("FramePathsLabel");
  layout->addWidget(framePathsLabel);
  framePaths_ = new QLineEdit(this);
  framePaths_->setObjectName("FramePathsEdit");
  fieldhelp::Explain(framePaths_, "options.framePaths");
  framePathsLabel->setBuddy(framePaths_);
  layout->addWidget(framePaths_);
  auto* laserLabel = new QLabel("Laser output device", this);
  laserLabel->setObjectName("LaserDeviceLabel");
  layout->addWidget(laserLabel);
  laserDevice_ = new QComboBox(this);
  laserDevice_->setObjectName("LaserDeviceCombo");
  fieldhelp::Explain(laserDevice_, "options.laserDevice");
  laserLabel->setBuddy(laserDevice_);
  layout->addWidget(laserDevice_);
  // With an empty list the combo holds only "none" until Run supplies the real devices.
  SetLaserDevices({});

  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton("&OK", this);
  ok->setObjectName("BitBtn1");
  ok->setDefault(true);
  auto* cancel = new QPushButton("&Cancel", this);
  cancel->setObjectName("BitBtn2");
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// laserNames_ must match the combo's leading entries index for index, and "none" is always
// appended last. With three devices, "none" sits at index 3.
void TOptionsDialog::SetLaserDevices(const std::vector<std::string>& names) {
  laserNames_ = names;
  laserDevice_->clear();
  for (const std::string& name : names) laserDevice_->addItem(qthost::FromAnsi(name));
  laserDevice_->addItem(options::kNoLaserDevice);
}

void TOptionsDialog::Fill(const options::TOptionsDialogValues& v) {
  const int item = static_cast<int>(v.mode);
  // Mode values 0..3 are the button ids 0..3.
  if (item >= 0 && item < 4) {
    startGroup_->button(item)->setChecked(true);
  } else {
    // An unknown mode in the file selects nothing.
    startGroup_->setExclusive(false);
    for (QAbstractButton* b : startGroup_->buttons()) b->setChecked(false);
    startGroup_->setExclusive(true);
  }
  start64_->setChecked(v.shift);
  hd_->setChecked(v.allowHD);
  bigHd_->setChecked(v.allowBigHD);
  slowCf_->setChecked(v.slowCF);
  v13AnimFormat_->setChecked(v.v13AnimFormat);
  keepCol_->setChecked(v.keepColour);
  framePaths_->setText(qthost::FromPath(v.framePaths));
  // Starts at the "none" index. An empty saved device picks index 0, and a name that is not
  // offered keeps "none". Example: devices {A, B}; saved B gives 1, saved C gives 2, saved empty
  // gives 0. With no devices the loop does not run and index 0 is "none".
  int device = static_cast<int>(laserNames_.size());  // "none"
  for (std::size_t i = 0; i < laserNames_.size(); ++i) {
    if (v.laserDevice.empty() || laserNames_[i] == v.laserDevice) {
      device = static_cast<int>(i);
      break;
    }
  }
  laserDevice_->setCurrentIndex(device);
  verify_->setChecked(v.verifyAfterWrite);
}

options::TOptionsDialogValues TOptionsDialog::Values() const {
  options::TOptionsDialogValues v;
  // checkedId is -1 when no button is checked; that maps to None.
  const int item = startGroup_->checkedId();
  v.mode = item >= 0 && item < 4 ? static_cast<options::TStartMode>(item) : options::TStartMode::None;
  v.shift = start64_->isChecked();
  v.allowHD = hd_->isChecked();
  v.allowBigHD = bigHd_->isChecked();
  v.slowCF = slowCf_->isChecked();
  v.v13AnimFormat = v13AnimFormat_->isChecked();
  v.keepColour = keepCol_->isChecked();
  v.framePaths = qthost::ToPath(framePaths_->text());
  // The last entry is "none", whatever the devices are called.
  const auto device = static_cast<std::size_t>(std::max(laserDevice_->currentIndex(), 0));
  v.laserDevice = device < laserNames_.size() ? laserNames_[device] : std::string(options::kNoLaserDevice);
  v.verifyAfterWrite = verify_->isChecked();
  return v;
}

// Cancel returns false without touching settings.
bool TOptionsDialog::Run(options::TOptions& settings, const std::vector<std::string>& laserDevices,
                         host::IMessageSink& sink) {
  SetLaserDevices(laserDevices);
  Fill(settings.OpenDialog());
  if (exec() == QDialog::Rejected) return false;
  return settings.CloseDialog(Values(), sink);
}
