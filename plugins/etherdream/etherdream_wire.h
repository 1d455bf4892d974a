#pragma once
// The Ether Dream DAC's protocol as bytes: the commands a host sends on its TCP stream (port
// 7765), the 22-byte reply to each, the 36-byte status datagram the DAC sends to UDP port 7654,
// and XSP's laser points as the DAC's 18-byte points. Every field is little-endian.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "xsp/kvdriver.h"

namespace etherdream {

inline constexpr uint16_t kCommandPort = 7765;
inline constexpr uint16_t kStatusPort = 7654;
/// Points the DAC's buffer holds (what a unit that sent no status datagram is taken to hold).
inline constexpr int kDefaultCapacity = 1800;
/// The highest point rate the DAC accepts ('b' and 'q' with more are refused).
inline constexpr int32_t kMaxPointRate = 100000;

/// Commands (the first byte of each).
inline constexpr uint8_t kPrepare = 'p';
inline constexpr uint8_t kBegin = 'b';
inline constexpr uint8_t kQueueRate = 'q';
inline constexpr uint8_t kData = 'd';
inline constexpr uint8_t kStop = 's';
inline constexpr uint8_t kClearEmergencyStop = 'c';
inline constexpr uint8_t kPing = '?';

/// Replies (the first byte of each).
inline constexpr uint8_t kAck = 'a';
inline constexpr uint8_t kNakFull = 'F';
inline constexpr uint8_t kNakInvalid = 'I';
inline constexpr uint8_t kNakStop = '!';

/// Light engine and playback states, playback flags.
inline constexpr uint8_t kLightEmergencyStop = 3;
inline constexpr uint8_t kPlaybackIdle = 0;
inline constexpr uint8_t kPlaybackPrepared = 1;
inline constexpr uint8_t kPlaybackPlaying = 2;
inline constexpr uint16_t kPlaybackUnderflow = 2;
inline constexpr uint16_t kPlaybackEmergencyStop = 4;

/// A point's control bit: the rate queued with 'q' applies from this point on.
inline constexpr uint16_t kControlRateChange = 0x8000;

/// The 20-byte status every reply and datagram carries.
struct TDacStatus {
  uint8_t protocol = 0;
  uint8_t lightEngineState = 0;
  uint8_t playbackState = 0;
  uint8_t source = 0;
  uint16_t lightEngineFlags = 0;
  uint16_t playbackFlags = 0;
  uint16_t sourceFlags = 0;
  uint16_t bufferFullness = 0;
  uint32_t pointRate = 0;
  uint32_t pointCount = 0;

  /// The light engine is in its emergency stop (the playback flag kPlaybackEmergencyStop only
  /// tells why playback ended, and stays until the next prepare).
  bool EmergencyStopped() const { return lightEngineState == kLightEmergencyStop; }
};
inline constexpr std::size_t kStatusSize = 20;

/// A reply: which command it answers, how, and the status after it.
struct TReply {
  uint8_t response = 0;
  uint8_t command = 0;
  TDacStatus status;
};
inline constexpr std::size_t kReplySize = 22;

/// What a unit says about itself in its status datagram.
struct TBroadcast {
  std::array<uint8_t, 6> mac{};
  uint16_t hardwareRevision = 0;
  uint16_t softwareRevision = 0;
  uint16_t bufferCapacity = 0;
  uint32_t maxPointRate = 0;
  TDacStatus status;
};
inline constexpr std::size_t kBroadcastSize = 36;

/// One point as the DAC takes it: x and y signed, y upwards; colours and intensity 16-bit.
struct TDacPoint {
  uint16_t control = 0;
  int16_t x = 0;
  int16_t y = 0;
  uint16_t r = 0;
  uint16_t g = 0;
  uint16_t b = 0;
  uint16_t i = 0;
  uint16_t u1 = 0;
  uint16_t u2 = 0;
  bool operator==(const TDacPoint&) const = default;
};
inline constexpr std::size_t kPointSize = 18;

/// A reply of exactly kReplySize bytes; nothing for a shorter one.
std::optional<TReply> ParseReply(const uint8_t* data, std::size_t size);
/// A status datagram (kBroadcastSize bytes or more); nothing for a shorter one.
std::optional<TBroadcast> ParseBroadcast(const uint8_t* data, std::size_t size);

/// 'p', 's', 'c' and '?': one byte each.
std::vector<uint8_t> SimpleCommand(uint8_t command);
/// 'b': start playing at pointRate (the low-water mark is unused and 0).
std::vector<uint8_t> BeginCommand(uint32_t pointRate);
/// 'q': the rate that applies from the next point flagged kControlRateChange.
std::vector<uint8_t> QueueRateCommand(uint32_t pointRate);
/// 'd': count points (count < 65536).
std::vector<uint8_t> DataCommand(const TDacPoint* points, std::size_t count);

/// A frame of XSP's points as the DAC's: each point once plus once per hold, x and y widened
/// from 0..4095 to the signed 16-bit range (y turned upwards), colours c x 257 when lit, black
/// when dark; the intensity is the brightest colour. No points gives one dark centre point.
std::vector<TDacPoint> FramePoints(const LaserPoint* points, int32_t count);
/// p with its colours off.
TDacPoint Blanked(TDacPoint p);

}  // namespace etherdream
