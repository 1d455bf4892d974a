#pragma once
// The Helios USB laser DAC's protocol as bytes. The DAC (USB vendor 0x1209, product 0xE500) is
// driven through interface 0, alternate setting 1:
//   bulk OUT 0x02        one frame: 7 bytes a point (x and y 12 bits each, packed in three
//                        bytes; red, green, blue, intensity), then the point rate and the point
//                        count (16 bits each, little-endian) and a flags byte. Without
//                        kFlagSingleMode the DAC repeats the frame until the next one arrives,
//                        which it starts at the end of the one playing.
//   interrupt OUT 0x06   two-byte commands: stop, shutter, status request, ...
//   interrupt IN 0x83    the answer to a status request: 0x83, then 1 when the DAC takes the
//                        next frame, 0 while it still holds one.
// Helios coordinates are 0..4095 with y upwards.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "xsp/kvdriver.h"

namespace helios {

inline constexpr uint16_t kVendorId = 0x1209;
inline constexpr uint16_t kProductId = 0xE500;
inline constexpr int kInterface = 0;
inline constexpr int kAlternateSetting = 1;
inline constexpr uint8_t kFrameEndpoint = 0x02;
inline constexpr uint8_t kCommandEndpoint = 0x06;
inline constexpr uint8_t kAnswerEndpoint = 0x83;

/// The most points one frame holds and the point rates the DAC plays.
inline constexpr int kMaxFramePoints = 0xFFF;
inline constexpr int32_t kMaxPointRate = 0xFFFF;
inline constexpr int32_t kMinPointRate = 7;

/// Frame flags.
inline constexpr uint8_t kFlagStartImmediately = 1 << 0;
inline constexpr uint8_t kFlagSingleMode = 1 << 1;

/// Commands (the first byte of each two-byte command).
inline constexpr uint8_t kCommandStop = 0x01;
inline constexpr uint8_t kCommandShutter = 0x02;
inline constexpr uint8_t kCommandStatus = 0x03;
/// The first byte of the answer to kCommandStatus.
inline constexpr uint8_t kAnswerStatus = 0x83;

/// Blanked points a frame starts with (at its first point) and ends with (at its last point), so
/// that the moves between frames, and from a frame's end back to its start, stay dark.
inline constexpr int kBlankedLeadPoints = 8;

/// One point as the DAC takes it.
struct TDacPoint {
  uint16_t x = 0;
  uint16_t y = 0;
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t i = 0;
  bool operator==(const TDacPoint&) const = default;
};
inline constexpr std::size_t kPointSize = 7;

/// pointRate clamped to what the DAC plays.
int32_t ClampPointRate(int32_t pointRate);

/// A frame of XSP's points as the DAC's: each point once plus once per hold, x kept, y turned
/// upwards, both clamped to 0..4095; colours as they are when lit (intensity full), black when
/// dark. kBlankedLeadPoints blanked points at the first point go before them and as many at the
/// last point after them. No points gives one dark centre point in the same way.
std::vector<TDacPoint> FramePoints(const LaserPoint* points, int32_t count);

/// The bulk transfer for points at pointRate (clamped). A frame longer than kMaxFramePoints keeps
/// every n-th point and plays at a rate n times lower, so it takes as long. A transfer the DAC
/// cannot receive (a point count of 45 plus a multiple of 64) gets one more blanked point.
std::vector<uint8_t> FrameTransfer(std::vector<TDacPoint> points, int32_t pointRate, uint8_t flags = 0);

/// The blanked frame that ends output: kBlankedLeadPoints dark points at at.
std::vector<TDacPoint> BlankedFrame(TDacPoint at);

/// Two-byte commands.
std::vector<uint8_t> Command(uint8_t command, uint8_t value = 0);

/// The answer to a status request: true when the DAC takes the next frame, false while it holds
/// one; nothing for an answer that is not a status.
std::optional<bool> ParseStatus(const uint8_t* data, std::size_t size);

}  // namespace helios
