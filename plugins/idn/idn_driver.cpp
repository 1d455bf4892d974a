// The IDN laser driver: XSP's laser output sent over the network to an IDN server (a network
// laser DAC, or an adapter in front of a USB one). Written against include/xsp/kvdriver.h
// alone, it also shows how a driver plug-in is built:
//
//   - XSP loads every "*.kvd" shared object from its plug-in folders and calls
//     KVRegisterDriver; a device writes the signature "KVDevice" and returns its number.
//   - Only the device the user chose gets the other calls, always one at a time (from the
//     user-interface thread or the preview thread), so a driver needs no lock of its own.
//   - No exception and no long wait may leave a call: KVDraw runs on the preview thread once
//     per step and must return well within one frame time.
//
// How the calls map onto IDN (see idn_link.h and idn_wire.h):
//   KVInitDevice    reads idn.ini and looks for a server (idn_settings.h says where and how)
//   KVDevicePresent 1 when a server with a laser projector service was found, else 0
//   KVParams        points per second: sets how long each frame takes on the projector
//   KVInitShow      looks for a server again if none was found or the last one was lost
//   KVDraw          sends the frame (repeated by the projector until the next one)
//   KVHaltShow      blanks the output and closes the channel
//   KVHalt          ends the connection and closes the socket
//   KVGetInfo       "IDN", the server chosen, why none was found

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "idn_link.h"
#include "idn_settings.h"
#include "settings_file.h"
#include "xsp/kvdriver.h"

namespace {

constexpr int16_t kDeviceNumber = 0;
constexpr char kName[] = "IDN network laser";
static_assert(sizeof kName <= KV_NAME_BUFFER_SIZE, "the name and its zero byte fill the name buffer at most");

struct TDriver {
  std::unique_ptr<idn::TLink> link;
  int32_t pointsPerSecond = 18000;
  std::string settingsWarning;  // the last one told, so that it is told once
};

TDriver& Driver() {
  static TDriver driver;
  return driver;
}

// A new link with the settings as they are now in idn.ini, looking for its server.
void Connect() {
  TDriver& d = Driver();
  d.link.reset();
  std::string warning;
  d.link = std::make_unique<idn::TLink>(idn::LoadSettings(idn::SettingsPath(), &warning));
  // The driver has no other way to tell the user than the program's error output.
  if (!warning.empty() && warning != d.settingsWarning)
    std::fprintf(stderr, "IDN driver: %s\n", warning.c_str());
  d.settingsWarning = warning;
  d.link->SetPointsPerSecond(d.pointsPerSecond);
  d.link->Discover();
}

// Runs body, swallowing any exception (out of memory): none may cross into the program.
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
    Connect();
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
  if (d.link != nullptr) d.link->SetPointsPerSecond(value);
  return 1;
}

KV_EXPORT uint8_t KVInitShow(uint16_t /*device*/, uint16_t /*show*/) {
  return Guarded([] {
    TDriver& d = Driver();
    if (d.link == nullptr) return uint8_t{0};  // not the chosen device
    if (!d.link->Present()) Connect();
    return uint8_t{d.link->Present() ? uint8_t{1} : uint8_t{0}};
  });
}

KV_EXPORT void KVDraw(uint16_t /*device*/, uint16_t /*show*/, LaserPoint* points, int32_t count) {
  Guarded([&] {
    TDriver& d = Driver();
    if (d.link != nullptr) d.link->SendFrame(points, count);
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
    Driver().link.reset();  // ends the connection and closes the socket
    return uint8_t{1};
  });
}

KV_EXPORT int32_t KVGetInfo(uint16_t /*device*/, int32_t what, char* text, int32_t size) {
  try {
    const TDriver& d = Driver();
    std::string value;
    if (what == KV_INFO_FAMILY) {
      value = "IDN";
    } else if (what == KV_INFO_ADDRESS) {
      if (d.link != nullptr) value = d.link->Description();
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
