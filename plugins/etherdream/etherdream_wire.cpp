/*
 * Converts between the Ether Dream's byte formats and structs: replies and status datagrams are
 * read at fixed offsets with the little-endian Get helpers, and commands are built by appending
 * little-endian fields after the command byte. ParseStatus reads the 20-byte status that both
 * replies and datagrams carry. FramePoints turns XSP frames into DAC points that DataCommand can
 * send.
 */
#include "etherdream_wire.h"

#include <algorithm>
#include <cstring>

namespace etherdream {

namespace {

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v));
  Put16(out, static_cast<uint16_t>(v >> 16));
}

TDacStatus ParseStatus(const uint8_t* p) {
  TDacStatus s;
  s.protocol = p[0];
  s.lightEngineState = p[1];
  s.playbackState = p[2];
  s.source = p[3];
  s.lightEngineFlags = Get16(p + 4);
  s.playbackFlags = Get16(p + 6);
  s.sourceFlags = Get16(p + 8);
  s.bufferFullness = Get16(p + 10);
  s.pointRate = Get32(p + 12);
  s.pointCount = Get32(p + 16);
  return s;
}

// 0..4095 to -32768..32767: the ends meet the ends of the range.
int16_t Wide(int v) {
  v = std::clamp(v, 0, 4095);
  // Worked values: 0 gives -32768, 4095 gives 65520 + 15 - 32768 = 32767, and 2048 gives 8.
  return static_cast<int16_t>(v * 16 + v / 256 - 32768);
}

}  // namespace

std::optional<TReply> ParseReply(const uint8_t* data, std::size_t size) {
  // Only an exact 22-byte reply is accepted, so a longer buffer is rejected too.
  if (data == nullptr || size != kReplySize) return std::nullopt;
  TReply r;
  r.response = data[0];
  r.command = data[1];
  r.status = ParseStatus(data + 2);
  return r;
}

std::optional<TBroadcast> ParseBroadcast(const uint8_t* data, std::size_t size) {
  // A datagram longer than 36 bytes is accepted, and its extra bytes are ignored.
  if (data == nullptr || size < kBroadcastSize) return std::nullopt;
  TBroadcast b;
  std::memcpy(b.mac.data(), data, b.mac.size());
  b.hardwareRevision = Get16(data + 6);
  b.softwareRevision = Get16(data + 8);
  b.bufferCapacity = Get16(data + 10);
  b.maxPointRate = Get32(data + 12);
  b.status = ParseStatus(data + 16);
  return b;
}

std::vector<uint8_t> SimpleCommand(uint8_t command) { return {command}; }

std::vector<uint8_t> BeginCommand(uint32_t pointRate) {
  std::vector<uint8_t> out{kBegin};
  Put16(out, 0);
  Put32(out, pointRate);
  return out;
}

std::vector<uint8_t> QueueRateCommand(uint32_t pointRate) {
  std::vector<uint8_t> out{kQueueRate};
  Put32(out, pointRate);
  return out;
}

std::vector<uint8_t> DataCommand(const TDacPoint* points, std::size_t count) {
  // The count field is 16-bit, so points beyond 65535 are silently dropped.
  count = std::min<std::size_t>(count, 0xFFFF);
  std::vector<uint8_t> out;
  out.reserve(3 + count * kPointSize);
  out.push_back(kData);
  Put16(out, static_cast<uint16_t>(count));
  for (std::size_t k = 0; k < count; ++k) {
    const TDacPoint& p = points[k];
    Put16(out, p.control);
    // The cast keeps the two's-complement bits of the signed coordinate.
    Put16(out, static_cast<uint16_t>(p.x));
    Put16(out, static_cast<uint16_t>(p.y));
    for (uint16_t v : {p.r, p.g, p.b, p.i, p.u1, p.u2}) Put16(out, v);
  }
  return out;
}

std::vector<TDacPoint> FramePoints(const LaserPoint* points, int32_t count) {
  std::vector<TDacPoint> out;
  if (points == nullptr || count <= 0) {
    // With no points, the single dark point lands at x = Wide(2048) = 8 and y = Wide(2047) = -9.
    out.push_back(TDacPoint{0, Wide(2048), Wide(4095 - 2048), 0, 0, 0, 0, 0, 0});
    return out;
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(points);
  for (int32_t k = 0; k < count; ++k) {
    // Records are packed and little-endian: read them byte by byte.
    const uint8_t* rec = bytes + static_cast<std::size_t>(k) * sizeof(LaserPoint);
    const int x = static_cast<int16_t>(Get16(rec + offsetof(LaserPoint, x)));
    const int y = static_cast<int16_t>(Get16(rec + offsetof(LaserPoint, y)));
    const bool lit = rec[offsetof(LaserPoint, lit)] != KV_POINT_DARK;
    // Hold is capped at 15, so each record yields 1 to 16 identical points.
    const int hold = std::min<int>(rec[offsetof(LaserPoint, hold)], 15);
    TDacPoint p;
    p.x = Wide(x);
    // y is flipped, so XSP's y = 0 becomes 32767, the top.
    p.y = Wide(4095 - y);
    if (lit) {
      // Multiplying by 257 maps 255 to 65535 and 0 to 0.
      p.r = static_cast<uint16_t>(rec[offsetof(LaserPoint, red)] * 257);
      p.g = static_cast<uint16_t>(rec[offsetof(LaserPoint, green)] * 257);
      p.b = static_cast<uint16_t>(rec[offsetof(LaserPoint, blue)] * 257);
      p.i = std::max({p.r, p.g, p.b});
    }
    out.insert(out.end(), static_cast<std::size_t>(1 + hold), p);
  }
  return out;
}

TDacPoint Blanked(TDacPoint p) {
  // Control is cleared as well, so a rate-change flag does not carry over to the blanked copy.
  p.r = p.g = p.b = p.i = p.u1 = p.u2 = 0;
  p.control = 0;
  return p;
}

}  // namespace etherdream
