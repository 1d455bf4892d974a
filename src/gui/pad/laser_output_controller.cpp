#include "pad/laser_output_controller.h"

#include "app/xsp_core.h"
#include "editors/pad.h"

TLaserOutputController::TLaserOutputController(app::TXspCore& core, editors::TPadModel& pad, QObject* parent)
    : QObject(parent), core_(core), pad_(pad) {
  setObjectName("LaserOutputController");
  pad_.SetLaserDevicePresent(core_.Lasers().CurrentPresent());
}

void TLaserOutputController::Toggle() {
  pad_.TogglePreview();
  core_.SwitchLaserOutput(pad_.LaserOutput());
}

void TLaserOutputController::ApplyDevice() {
  if (core_.ApplyLaserDevice()) {
    pad_.Escape();
    Q_EMIT outputReset();
  }
  pad_.SetLaserDevicePresent(core_.Lasers().CurrentPresent());
}
