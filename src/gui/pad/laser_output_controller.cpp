#include "pad/laser_output_controller.h"

#include "app/xsp_core.h"
#include "editors/pad.h"
#include "window/qt_host.h"

TLaserOutputController::TLaserOutputController(app::TXspCore& core, editors::TPadModel& pad, QObject* parent)
    : QObject(parent), core_(core), pad_(pad) {
  setObjectName("LaserOutputController");
  pad_.SetLaserDevicePresent(core_.Lasers().CurrentPresent());
}

void TLaserOutputController::Toggle() {
  pad_.TogglePreview();
  core_.SwitchLaserOutput(pad_.LaserOutput());
  if (pad_.LaserOutput()) SayWhenAbsent();
}

void TLaserOutputController::ApplyDevice() {
  if (core_.ApplyLaserDevice()) {
    pad_.Escape();
    Q_EMIT outputReset();
  }
  pad_.SetLaserDevicePresent(core_.Lasers().CurrentPresent());
  SayWhenAbsent();
}

void TLaserOutputController::SayWhenAbsent() {
  const devices::TLaserDevices& lasers = core_.Lasers();
  if (lasers.Current() == nullptr || lasers.CurrentPresent()) return;
  Q_EMIT deviceAbsent(
      qthost::FromAnsi(lasers.Current()->Name() + " is not present: " + lasers.WhyCurrentAbsent()));
}
