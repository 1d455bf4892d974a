#pragma once
// The laser output switch (the pad's "Preview" button): connects the preview's output
// operations to the current laser device.

#include "devices/devices.h"
#include "preview/player.h"

namespace preview {

/// Switching on with a current device calls its show start (KVInitShow) at once and
/// installs stop = show halt, draw = draw, start = show start. Switching off installs
/// stop = show halt and neither draw nor start when a device is current, and nothing at all
/// when none is. Without a device, switching on installs nothing either.
void SwitchLaserOutput(TPreviewPlayer& player, const devices::TLaserDevices& devices, bool on);

}  // namespace preview
