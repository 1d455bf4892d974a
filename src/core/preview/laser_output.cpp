#include "preview/laser_output.h"

namespace preview {

void SwitchLaserOutput(TPreviewPlayer& player, const devices::TLaserDevices& devices, bool on) {
  std::shared_ptr<devices::TLaserDevice> device = devices.Current();
  if (device == nullptr) {
    player.SetOutputMethods(nullptr, nullptr, nullptr);
    return;
  }
  // The operations hold the device, so it outlives a rescan while a preview still uses it.
  TOperation halt = [device] { device->HaltShow(); };
  if (on) {
    device->StartShow();
    player.SetOutputMethods(
        halt, [device](const devices::TLaserPointArray& p) { device->Draw(p); },
        [device] { device->StartShow(); });
  } else {
    player.SetOutputMethods(halt, nullptr, nullptr);
  }
}

}  // namespace preview
