#pragma once
// The IDN datagrams this driver sends and reads (ILDA Digital Network, UDP port 7255), and the
// encoding of one frame of LaserPoints as a frame-mode laser-projector channel message.
//
// Every multi-byte field on the wire is big-endian. A datagram starts with the 4-byte
// IDN-Hello packet header (command, flags, sequence). Discovery uses the scan request (the
// unit answers with its host name) and the service-map request (the unit lists its services).
// Streaming uses real-time channel messages: an 8-byte channel message header (total size,
// content id, timestamp in microseconds), on the first message of a frame a channel
// configuration (service, mode and the sample layout as a list of 16-bit tags), then a sample
// chunk header (flags and the frame's duration in microseconds) and the samples.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "xsp/kvdriver.h"

namespace idn {

inline constexpr uint16_t kPort = 7255;

/// Packet commands (first byte of every datagram).
inline constexpr uint8_t kScanRequest = 0x10;
inline constexpr uint8_t kScanResponse = 0x11;
inline constexpr uint8_t kServiceMapRequest = 0x12;
inline constexpr uint8_t kServiceMapResponse = 0x13;
inline constexpr uint8_t kChannelMessage = 0x40;
/// Ends the connection (and with it the session) when sent without a message.
inline constexpr uint8_t kCloseConnection = 0x44;

/// Service type of a laser projector in the service map.
inline constexpr uint8_t kLaserProjector = 0x80;

/// The largest datagram this driver sends: fits an Ethernet frame with IP and UDP headers.
inline constexpr std::size_t kMaxDatagram = 1440;
/// Samples per frame at most: the receiver reassembles frames of up to about 200 kB.
inline constexpr std::size_t kMaxSamples = 20000;
/// The points-per-second range the driver accepts (values outside are clamped).
inline constexpr int32_t kMinPointsPerSecond = 5000;
inline constexpr int32_t kMaxPointsPerSecond = 25000;

/// One sample as sent: XYRGB, 16-bit signed positions (y up), 8-bit colours.
struct TSample {
  int16_t x = 0;
  int16_t y = 0;
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  bool operator==(const TSample&) const = default;
};
/// Bytes per sample on the wire.
inline constexpr std::size_t kSampleSize = 7;

/// One service from a service map.
struct TService {
  uint8_t id = 0;
  uint8_t type = 0;
  bool isDefault = false;
  std::string name;
};

/// A scan or service-map request (a bare packet header).
std::vector<uint8_t> HelloRequest(uint8_t command, uint16_t sequence);
/// The unit's host name from a scan response; nothing when data is not one.
std::optional<std::string> ParseScanResponse(const uint8_t* data, std::size_t size);
/// The services of a service-map response; nothing when data is not one.
std::optional<std::vector<TService>> ParseServiceMap(const uint8_t* data, std::size_t size);
/// The service to drive: wanted (non-zero) if listed, else the first laser projector,
/// preferring one flagged as default; nothing when none fits.
std::optional<uint8_t> ChooseService(const std::vector<TService>& services, uint8_t wanted);

/// Maps a frame coordinate (0..4095, values outside clamped) to the full 16-bit signed range.
int16_t MapCoordinate(int32_t frameUnits);

/// The samples of one frame: each point once plus once per hold, x to the right and y up,
/// dark points with zero colour. Frames longer than kMaxSamples lose their holds, then their
/// tail; a frame always gives at least two samples (the receiver rejects shorter ones).
std::vector<TSample> FrameSamples(const LaserPoint* points, int32_t count);

/// Microseconds that sampleCount samples take at pointsPerSecond (clamped to the accepted range).
uint32_t FrameDurationUs(std::size_t sampleCount, int32_t pointsPerSecond);

/// Builds the datagrams of one channel's messages. Tracks the packet sequence number and the
/// timestamps: every message gets a timestamp later than the one before.
class TChannelWriter {
 public:
  explicit TChannelWriter(uint8_t serviceId) : serviceId_(serviceId) {}

  /// One frame as a frame-mode message with the channel configuration (which opens the channel
  /// on the receiver), split into a first fragment and sequels when it exceeds maxDatagram.
  /// nowUs is the caller's clock in microseconds.
  std::vector<std::vector<uint8_t>> Frame(const std::vector<TSample>& samples, int32_t pointsPerSecond,
                                          uint32_t nowUs, std::size_t maxDatagram = kMaxDatagram);
  /// A message without data whose configuration closes the channel.
  std::vector<uint8_t> CloseChannel(uint32_t nowUs);
  /// Ends the connection with the receiver.
  std::vector<uint8_t> CloseConnection();

 private:
  uint32_t NextTimestamp(uint32_t nowUs);
  void PutPacketHeader(std::vector<uint8_t>& out, uint8_t command);

  uint8_t serviceId_;
  uint16_t sequence_ = 0;
  bool started_ = false;
  uint32_t lastTimestamp_ = 0;
};

}  // namespace idn
