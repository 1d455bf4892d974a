/*
 * Keeps the pad's laser output state in step with the core's chosen laser device. Toggle and
 * ApplyDevice change the output, and FollowDevice then copies the device's presence into the pad.
 * FollowDevice also runs a 250 ms timer while the output is on and stops it when the output is
 * off. Each tick compares the core's last presence answer with the pad's lost flag and signals
 * only when that flag flips.
 */
#include "pad/laser_output_controller.h"

#include <QTimer>

#include "app/xsp_core.h"
#include "editors/pad.h"
#include "window/qt_host.h"

namespace {
// How often the window looks at the watch's last answer; the watch itself asks the device
// about once a second.
constexpr int kPresenceLookMs = 250;
}  // namespace

TLaserOutputController::TLaserOutputController(app::TXspCore& core, editors::TPadModel& pad, QObject* parent)
    : QObject(parent), core_(core), pad_(pad), presenceTimer_(new QTimer(this)) {
  setObjectName("LaserOutputController");
  presenceTimer_->setObjectName("LaserPresenceTimer");
  presenceTimer_->setInterval(kPresenceLookMs);
  connect(presenceTimer_, &QTimer::timeout, this, &TLaserOutputController::onPresenceTick);
  // The pad's key shows whether the device is present from the start, before anything is toggled.
  pad_.SetLaserDevicePresent(core_.Lasers().CurrentPresent());
}

void TLaserOutputController::Toggle() {
  pad_.TogglePreview();
  core_.SwitchLaserOutput(pad_.LaserOutput());
  FollowDevice();
  // Only switching the output on reports an absent device; switching it off says nothing.
  if (pad_.LaserOutput()) SayWhenAbsent();
}

void TLaserOutputController::ApplyDevice() {
  if (core_.ApplyLaserDevice()) {
    pad_.Escape();
    Q_EMIT outputReset();
  }
  FollowDevice();
  SayWhenAbsent();
}

bool TLaserOutputController::DeviceLost() const {
  const devices::TLaserDevices& lasers = core_.Lasers();
  return lasers.Current() != nullptr && !lasers.CurrentPresent();
}

void TLaserOutputController::FollowDevice() {
  pad_.SetLaserDevicePresent(core_.Lasers().CurrentPresent());
  pad_.SetLaserDeviceLost(pad_.LaserOutput() && DeviceLost());
  if (pad_.LaserOutput()) {
    presenceTimer_->start();
  } else {
    presenceTimer_->stop();
  }
}

void TLaserOutputController::onPresenceTick() {
  const bool lost = DeviceLost();
  // A tick that comes after the output went off, or that finds no change, leaves the pad and the
  // signals alone. Each loss or return is therefore reported once.
  if (!pad_.LaserOutput() || lost == pad_.LaserDeviceLost()) return;
  pad_.SetLaserDevicePresent(!lost);
  pad_.SetLaserDeviceLost(lost);
  const std::string& name = core_.Lasers().Current()->Name();
  Q_EMIT presenceChanged(qthost::FromAnsi(lost ? name + " was lost: " + core_.Lasers().WhyCurrentAbsent()
                                               : name + " is there again"));
}

void TLaserOutputController::SayWhenAbsent() {
  const devices::TLaserDevices& lasers = core_.Lasers();
  if (lasers.Current() == nullptr || lasers.CurrentPresent()) return;
  Q_EMIT deviceAbsent(
      qthost::FromAnsi(lasers.Current()->Name() + " is not present: " + lasers.WhyCurrentAbsent()));
}
