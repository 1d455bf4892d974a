#include "idn_wire.h"

#include <algorithm>

namespace idn {

namespace {

// Packet header: command, flags (low 4 bits: client group 0), 16-bit sequence.
constexpr std::size_t kPacketHeaderSize = 4;
// Channel message header: total size (from this header to the message end), content id,
// 32-bit timestamp in microseconds.
constexpr std::size_t kChannelMessageHeaderSize = 8;
// Channel configuration header: word count of the tags that follow, flags, service, mode.
constexpr std::size_t kConfigHeaderSize = 4;
// Sample chunk header: flags in the top byte, duration in microseconds in the low 24 bits.
constexpr std::size_t kChunkHeaderSize = 4;

// Content id of a channel message: bit 15 marks a channel message, bit 14 says that a
// configuration follows (or, on a sequel fragment, that it is the last one), bits 8..13 the
// channel, the low byte the chunk type.
constexpr uint16_t kContentChannelMessage = 0x8000;
constexpr uint16_t kContentConfigOrLast = 0x4000;
constexpr uint8_t kChannel = 0;
constexpr uint8_t kChunkVoid = 0x00;
constexpr uint8_t kChunkFrame = 0x02;
constexpr uint8_t kChunkFrameFirst = 0x03;
constexpr uint8_t kChunkFrameSequel = 0xC0;

// Configuration flags: route (open) the channel before the message, close it after.
constexpr uint8_t kConfigRouting = 0x01;
constexpr uint8_t kConfigClose = 0x02;
// Service mode: discrete frames, each repeated until the next one arrives.
constexpr uint8_t kModeFrames = 0x02;

// The sample layout: X and Y with a precision tag each (16 bits), then red, green and blue
// by wavelength (638, 532 and 460 nm, 8 bits each), then a void tag to fill the last word.
constexpr uint16_t kSampleTags[] = {0x4200, 0x4010, 0x4210, 0x4010, 0x527E, 0x5214, 0x51CC, 0x0000};
constexpr std::size_t kConfigWords = sizeof(kSampleTags) / 4;

// Scan response: structure size, protocol version, status, reserved, 16-byte unit id,
// 20-byte host name padded with zero bytes.
constexpr std::size_t kScanResponseSize = 40;
// Service map response: structure size, entry size, relay count, service count; then the
// relay entries and the service entries: id, type, flags (bit 0: default), relay, 20-byte name.
constexpr std::size_t kServiceMapHeaderSize = 4;
constexpr std::size_t kServiceEntrySize = 24;

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v >> 16));
  Put16(out, static_cast<uint16_t>(v));
}

void Set16(std::vector<uint8_t>& out, std::size_t at, uint16_t v) {
  out[at] = static_cast<uint8_t>(v >> 8);
  out[at + 1] = static_cast<uint8_t>(v);
}

uint16_t ContentId(bool configOrLast, uint8_t chunkType) {
  return static_cast<uint16_t>(kContentChannelMessage | (configOrLast ? kContentConfigOrLast : 0) |
                               (kChannel << 8) | chunkType);
}

void PutSample(std::vector<uint8_t>& out, const TSample& s) {
  Put16(out, static_cast<uint16_t>(s.x));
  Put16(out, static_cast<uint16_t>(s.y));
  out.push_back(s.red);
  out.push_back(s.green);
  out.push_back(s.blue);
}

std::string PaddedName(const uint8_t* bytes, std::size_t size) {
  std::size_t n = 0;
  while (n < size && bytes[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(bytes), n);
}

// A LaserPoint's fields, read byte by byte (the record is packed and little-endian).
struct TPointFields {
  int32_t x, y;
  uint8_t red, green, blue;
  bool lit;
  int hold;
};

TPointFields ReadPoint(const LaserPoint& point) {
  const auto* b = reinterpret_cast<const uint8_t*>(&point);
  return {static_cast<int16_t>(b[0] | (b[1] << 8)),
          static_cast<int16_t>(b[2] | (b[3] << 8)),
          b[6],
          b[7],
          b[8],
          b[12] != KV_POINT_DARK,
          b[14]};
}

}  // namespace

std::vector<uint8_t> HelloRequest(uint8_t command, uint16_t sequence) {
  std::vector<uint8_t> out{command, 0};
  Put16(out, sequence);
  return out;
}

std::optional<std::string> ParseScanResponse(const uint8_t* data, std::size_t size) {
  if (size < kPacketHeaderSize + kScanResponseSize || data[0] != kScanResponse) return std::nullopt;
  const uint8_t* body = data + kPacketHeaderSize;
  if (body[0] < kScanResponseSize) return std::nullopt;
  return PaddedName(body + 20, 20);
}

std::optional<std::vector<TService>> ParseServiceMap(const uint8_t* data, std::size_t size) {
  if (size < kPacketHeaderSize + kServiceMapHeaderSize || data[0] != kServiceMapResponse) return std::nullopt;
  const uint8_t* body = data + kPacketHeaderSize;
  const std::size_t headerSize = body[0];
  const std::size_t entrySize = body[1];
  const std::size_t relays = body[2];
  const std::size_t services = body[3];
  if (headerSize < kServiceMapHeaderSize || entrySize < kServiceEntrySize) return std::nullopt;
  const std::size_t available = size - kPacketHeaderSize;
  if (headerSize + (relays + services) * entrySize > available) return std::nullopt;
  std::vector<TService> out;
  const uint8_t* entry = body + headerSize + relays * entrySize;
  for (std::size_t i = 0; i < services; ++i, entry += entrySize)
    out.push_back({entry[0], entry[1], (entry[2] & 0x01) != 0, PaddedName(entry + 4, 20)});
  return out;
}

std::optional<uint8_t> ChooseService(const std::vector<TService>& services, uint8_t wanted) {
  if (wanted != 0) {
    for (const auto& s : services)
      if (s.id == wanted) return s.id;
    return std::nullopt;
  }
  std::optional<uint8_t> first;
  for (const auto& s : services) {
    if (s.type != kLaserProjector || s.id == 0) continue;
    if (s.isDefault) return s.id;
    if (!first) first = s.id;
  }
  return first;
}

int16_t MapCoordinate(int32_t frameUnits) {
  const int32_t v = std::clamp(frameUnits, 0, 4095);
  // 12 bits widened to 16 by repeating the top bits: 0 -> 0, 4095 -> 65535.
  const int32_t wide = (v << 4) | (v >> 8);
  return static_cast<int16_t>(wide - 32768);
}

std::vector<TSample> FrameSamples(const LaserPoint* points, int32_t count) {
  const std::size_t n = points != nullptr && count > 0 ? static_cast<std::size_t>(count) : 0;
  std::size_t withHolds = 0;
  for (std::size_t i = 0; i < n; ++i) withHolds += 1 + static_cast<std::size_t>(ReadPoint(points[i]).hold);
  const bool keepHolds = withHolds <= kMaxSamples;
  const std::size_t kept = std::min(n, kMaxSamples);

  std::vector<TSample> out;
  out.reserve(std::max<std::size_t>(keepHolds ? withHolds : kept, 2));
  for (std::size_t i = 0; i < kept; ++i) {
    const TPointFields p = ReadPoint(points[i]);
    TSample s;
    s.x = MapCoordinate(p.x);
    s.y = MapCoordinate(4095 - p.y);  // the frame's y grows downwards, the projector's upwards
    if (p.lit) {
      s.red = p.red;
      s.green = p.green;
      s.blue = p.blue;
    }
    out.insert(out.end(), keepHolds ? 1 + static_cast<std::size_t>(p.hold) : 1, s);
  }
  if (out.empty()) out.push_back(TSample{MapCoordinate(2048), MapCoordinate(2047), 0, 0, 0});
  if (out.size() < 2) out.push_back(out.back());
  return out;
}

uint32_t FrameDurationUs(std::size_t sampleCount, int32_t pointsPerSecond) {
  const uint64_t pps =
      static_cast<uint64_t>(std::clamp(pointsPerSecond, kMinPointsPerSecond, kMaxPointsPerSecond));
  const uint64_t us = (static_cast<uint64_t>(sampleCount) * 1000000u + pps / 2) / pps;
  return static_cast<uint32_t>(std::clamp<uint64_t>(us, 1, 0xFFFFFF));
}

uint32_t TChannelWriter::NextTimestamp(uint32_t nowUs) {
  // Later than every timestamp used so far, also across the 32-bit wrap of the clock.
  if (started_ && static_cast<int32_t>(nowUs - lastTimestamp_) <= 0) nowUs = lastTimestamp_ + 1;
  started_ = true;
  lastTimestamp_ = nowUs;
  return nowUs;
}

void TChannelWriter::PutPacketHeader(std::vector<uint8_t>& out, uint8_t command) {
  out.push_back(command);
  out.push_back(0);
  Put16(out, sequence_++);
}

std::vector<std::vector<uint8_t>> TChannelWriter::Frame(const std::vector<TSample>& samples,
                                                        int32_t pointsPerSecond, uint32_t nowUs,
                                                        std::size_t maxDatagram) {
  const std::size_t firstRoom = maxDatagram - kPacketHeaderSize - kChannelMessageHeaderSize -
                                kConfigHeaderSize - kConfigWords * 4 - kChunkHeaderSize;
  const std::size_t sequelRoom = maxDatagram - kPacketHeaderSize - kChannelMessageHeaderSize;
  const std::size_t perFirst = firstRoom / kSampleSize;
  const std::size_t perSequel = sequelRoom / kSampleSize;
  const bool fragmented = samples.size() > perFirst;

  std::vector<std::vector<uint8_t>> datagrams;
  std::size_t next = 0;
  uint32_t timestamp = 0;
  while (next < samples.size() || datagrams.empty()) {
    const bool first = datagrams.empty();
    std::vector<uint8_t> d;
    PutPacketHeader(d, kChannelMessage);
    const std::size_t messageStart = d.size();
    Put16(d, 0);  // total size, set below
    std::size_t take;
    if (first) {
      take = std::min(samples.size(), perFirst);
      Put16(d, ContentId(true, fragmented ? kChunkFrameFirst : kChunkFrame));
      // Fragments of one frame carry consecutive timestamps; the receiver checks the order.
      timestamp = NextTimestamp(nowUs);
      Put32(d, timestamp);
      d.push_back(static_cast<uint8_t>(kConfigWords));
      d.push_back(kConfigRouting);
      d.push_back(serviceId_);
      d.push_back(kModeFrames);
      for (uint16_t tag : kSampleTags) Put16(d, tag);
      Put32(d, FrameDurationUs(samples.size(), pointsPerSecond));  // flags 0: scanned until replaced
    } else {
      take = std::min(samples.size() - next, perSequel);
      const bool last = next + take == samples.size();
      Put16(d, ContentId(last, kChunkFrameSequel));
      timestamp = NextTimestamp(timestamp + 1);
      Put32(d, timestamp);
    }
    for (std::size_t i = 0; i < take; ++i) PutSample(d, samples[next + i]);
    next += take;
    Set16(d, messageStart, static_cast<uint16_t>(d.size() - messageStart));
    datagrams.push_back(std::move(d));
  }
  return datagrams;
}

std::vector<uint8_t> TChannelWriter::CloseChannel(uint32_t nowUs) {
  std::vector<uint8_t> d;
  PutPacketHeader(d, kChannelMessage);
  Put16(d, static_cast<uint16_t>(kChannelMessageHeaderSize + kConfigHeaderSize));
  Put16(d, ContentId(true, kChunkVoid));
  Put32(d, NextTimestamp(nowUs));
  d.push_back(0);  // no tags: only the close flag matters
  d.push_back(kConfigClose);
  d.push_back(serviceId_);
  d.push_back(kModeFrames);
  return d;
}

std::vector<uint8_t> TChannelWriter::CloseConnection() {
  std::vector<uint8_t> d;
  PutPacketHeader(d, kCloseConnection);
  return d;
}

}  // namespace idn
