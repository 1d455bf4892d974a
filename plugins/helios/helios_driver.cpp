// The Helios USB driver: XSP's laser output sent to a Helios USB laser DAC. Written against
// include/xsp/kvdriver.h alone (see the IDN driver for how a plug-in is built).
//
// How the calls map onto the DAC (see helios_usb.h and helios_wire.h):
//   KVInitDevice    opens the first Helios DAC on the USB bus; one plugged in later is found by
//                   hot-plug (or a look once a second where libusb cannot report it)
//   KVDevicePresent 1 while a DAC is open, else 0
//   KVParams        points per second, clamped to what the DAC plays
//   KVInitShow      output starts with the next frame (and a DAC plugged in since is looked for)
//   KVDraw          the frame the DAC plays from the end of the one it plays, repeated until the
//                   next; blanked points before its first point and after its last
//   KVHaltShow      stops the DAC (its output blanks and centres) and closes its shutter
//   KVHalt          the same, then closes the DAC
//   KVGetInfo       "Helios USB", the DAC's serial number (else bus and port), why it is not there
//   KVGetName       "Helios USB"

#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "helios_usb.h"
#include "settings_file.h"
#include "xsp/kvdriver.h"

namespace {

constexpr int16_t kDeviceNumber = 0;
constexpr char kName[] = "Helios USB";
static_assert(sizeof kName <= KV_NAME_BUFFER_SIZE, "the name and its zero byte fill the name buffer at most");

struct TDriver {
  std::unique_ptr<helios::TLink> link;
  int32_t pointsPerSecond = 18000;
};

TDriver& Driver() {
  static TDriver driver;
  return driver;
}

// Runs body, swallowing any exception (out of memory, a thread that cannot start): none may
// cross into the program.
template <typename Body>
uint8_t Guarded(Body body) {
  try {
    return body();
  } catch (...) {
    return 0;
  }
}

}  // namespace

extern "C" {

KV_EXPORT int16_t KVRegisterDriver(char* signature) {
  std::memcpy(signature, KV_SIGNATURE, KV_SIGNATURE_LENGTH + 1);  // with its zero byte: 9 of 11 bytes
  return kDeviceNumber;
}

KV_EXPORT void KVGetName(char* name) { std::memcpy(name, kName, sizeof kName); }

KV_EXPORT uint8_t KVInitDevice(uint16_t /*device*/) {
  return Guarded([] {
    TDriver& d = Driver();
    d.link.reset();
    d.link = std::make_unique<helios::TLink>();
    d.link->SetPointRate(d.pointsPerSecond);
    return uint8_t{1};
  });
}

KV_EXPORT uint8_t KVDevicePresent(void) {
  const TDriver& d = Driver();
  return d.link != nullptr && d.link->Present() ? 1 : 0;
}

KV_EXPORT uint8_t KVParams(uint16_t /*device*/, uint16_t /*show*/, KVParamRecord* param) {
  const std::optional<int32_t> pps = kvd::PointsPerSecondParam(param, KV_PARAM_POINTS_PER_SECOND);
  if (!pps) return 0;
  const int32_t value = *pps;
  TDriver& d = Driver();
  d.pointsPerSecond = value;
  if (d.link != nullptr) d.link->SetPointRate(value);
  return 1;
}

KV_EXPORT uint8_t KVInitShow(uint16_t /*device*/, uint16_t /*show*/) {
  return Guarded([] {
    TDriver& d = Driver();
    if (d.link == nullptr) return uint8_t{0};  // not the chosen device
    d.link->StartShow();
    return uint8_t{d.link->Present() ? uint8_t{1} : uint8_t{0}};
  });
}

KV_EXPORT void KVDraw(uint16_t /*device*/, uint16_t /*show*/, LaserPoint* points, int32_t count) {
  Guarded([&] {
    TDriver& d = Driver();
    if (d.link != nullptr) d.link->Draw(points, count);
    return uint8_t{1};
  });
}

KV_EXPORT uint8_t KVHaltShow(uint16_t /*device*/, uint16_t /*show*/) {
  return Guarded([] {
    TDriver& d = Driver();
    if (d.link != nullptr) d.link->HaltShow();
    return uint8_t{1};
  });
}

KV_EXPORT uint8_t KVHalt(void) {
  return Guarded([] {
    Driver().link.reset();  // stops the DAC, closes it and ends the thread
    return uint8_t{1};
  });
}

KV_EXPORT int32_t KVGetInfo(uint16_t /*device*/, int32_t what, char* text, int32_t size) {
  try {
    const TDriver& d = Driver();
    std::string value;
    if (what == KV_INFO_FAMILY) {
      value = "Helios USB";
    } else if (what == KV_INFO_ADDRESS) {
      if (d.link != nullptr) value = d.link->Address();
    } else if (what == KV_INFO_PROBLEM) {
      if (d.link != nullptr) value = d.link->Problem();
    } else {
      return -1;
    }
    return kvd::PutInfo(value, text, size);
  } catch (...) {
    return -1;
  }
}

}  // extern "C"
