// The Ether Dream driver: XSP's laser output streamed to an Ether Dream network DAC. Written
// against include/xsp/kvdriver.h alone (see the IDN driver for how a plug-in is built).
//
// How the calls map onto the DAC (see etherdream_stream.h and etherdream_wire.h):
//   KVInitDevice    reads etherdream.ini and connects to the DAC (etherdream_settings.h says
//                   where and how); the connection is kept, and made again whenever it is lost
//   KVDevicePresent 1 while the connection stands, else 0
//   KVParams        points per second, clamped to what the DAC accepts
//   KVInitShow      output starts with the next frame (and clears an emergency stop)
//   KVDraw          the frame the DAC plays from its next frame boundary, repeated until the next
//   KVHaltShow      plays the frame to its end, then blanked points, then stops the DAC
//   KVHalt          the same, then closes the connection
//   KVGetInfo       "Ether Dream", the DAC's address, why it is not there or stopped

#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "etherdream_settings.h"
#include "etherdream_stream.h"
#include "settings_file.h"
#include "xsp/kvdriver.h"

namespace {

constexpr int16_t kDeviceNumber = 0;
constexpr char kName[] = "Ether Dream";
static_assert(sizeof kName <= KV_NAME_BUFFER_SIZE, "the name and its zero byte fill the name buffer at most");

struct TDriver {
  std::unique_ptr<etherdream::TStream> stream;
  int32_t pointsPerSecond = 18000;
};

TDriver& Driver() {
  static TDriver driver;
  return driver;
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
    TDriver& d = Driver();
    d.stream.reset();
    d.stream = std::make_unique<etherdream::TStream>(etherdream::LoadSettings(etherdream::SettingsPath()));
    d.stream->SetPointRate(d.pointsPerSecond);
    d.stream->Start();
    return uint8_t{1};
  });
}

KV_EXPORT uint8_t KVDevicePresent(void) {
  const TDriver& d = Driver();
  return d.stream != nullptr && d.stream->Present() ? 1 : 0;
}

KV_EXPORT uint8_t KVParams(uint16_t /*device*/, uint16_t /*show*/, KVParamRecord* param) {
  const std::optional<int32_t> pps = kvd::PointsPerSecondParam(param, KV_PARAM_POINTS_PER_SECOND);
  if (!pps) return 0;
  const int32_t value = *pps;
  TDriver& d = Driver();
  d.pointsPerSecond = value;
  if (d.stream != nullptr) d.stream->SetPointRate(value);
  return 1;
}

KV_EXPORT uint8_t KVInitShow(uint16_t /*device*/, uint16_t /*show*/) {
  return Guarded([] {
    TDriver& d = Driver();
    if (d.stream == nullptr) return uint8_t{0};  // not the chosen device
    d.stream->StartShow();
    return uint8_t{d.stream->Present() ? uint8_t{1} : uint8_t{0}};
  });
}

KV_EXPORT void KVDraw(uint16_t /*device*/, uint16_t /*show*/, LaserPoint* points, int32_t count) {
  Guarded([&] {
    TDriver& d = Driver();
    if (d.stream != nullptr) d.stream->Draw(points, count);
    return uint8_t{1};
  });
}

KV_EXPORT uint8_t KVHaltShow(uint16_t /*device*/, uint16_t /*show*/) {
  return Guarded([] {
    TDriver& d = Driver();
    if (d.stream != nullptr) d.stream->HaltShow();
    return uint8_t{1};
  });
}

KV_EXPORT uint8_t KVHalt(void) {
  return Guarded([] {
    Driver().stream.reset();  // halts, closes the connection and ends the thread
    return uint8_t{1};
  });
}

KV_EXPORT int32_t KVGetInfo(uint16_t /*device*/, int32_t what, char* text, int32_t size) {
  try {
    const TDriver& d = Driver();
    std::string value;
    if (what == KV_INFO_FAMILY) {
      value = "Ether Dream";
    } else if (what == KV_INFO_ADDRESS) {
      if (d.stream != nullptr) value = d.stream->Address();
    } else if (what == KV_INFO_PROBLEM) {
      if (d.stream != nullptr) value = d.stream->Problem();
    } else {
      return -1;
    }
    return kvd::PutInfo(value, text, size);
  } catch (...) {
    return -1;
  }
}

}  // extern "C"
