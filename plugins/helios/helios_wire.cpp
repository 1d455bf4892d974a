/*
 * Turns XSP's points into the Helios DAC's and packs them, with commands and status answers, into
 * bytes; every function is stateless. FramePoints expands holds, flips y and adds blanked lead and
 * tail points. FrameTransfer then thins long frames, avoids counts the DAC drops, and appends
 * rate, count and flags.
 */
#include "helios_wire.h"

#include <algorithm>

namespace helios {

namespace {

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Clamps to the 12-bit range 0..4095.
uint16_t Coordinate(int v) { return static_cast<uint16_t>(std::clamp(v, 0, 4095)); }

TDacPoint Dark(TDacPoint p) {
  p.r = p.g = p.b = p.i = 0;
  return p;
}

// The DAC's receiver drops a transfer whose length is a multiple of its 64-byte packets in this
// way: 7 * (45 + 64k) + 5 bytes.
bool UnreceivableCount(std::size_t count) { return count >= 45 && (count - 45) % 64 == 0; }

}  // namespace

int32_t ClampPointRate(int32_t pointRate) { return std::clamp(pointRate, kMinPointRate, kMaxPointRate); }

// The lit vector is never empty, because empty input becomes one dark point, so front() and back()
// are valid. That case gives 8 + 1 + 8 = 17 points.
std::vector<TDacPoint> FramePoints(const LaserPoint* points, int32_t count) {
  std::vector<TDacPoint> lit;
  if (points == nullptr || count <= 0) {
    lit.push_back(TDacPoint{2048, 4095 - 2048, 0, 0, 0, 0});
  } else {
    const auto* bytes = reinterpret_cast<const uint8_t*>(points);
    for (int32_t k = 0; k < count; ++k) {
      // Records are packed and little-endian: read them byte by byte.
      const uint8_t* rec = bytes + static_cast<std::size_t>(k) * sizeof(LaserPoint);
      // Read as signed, so a negative coordinate clamps to 0 instead of wrapping to a large value.
      const int x = static_cast<int16_t>(Get16(rec + offsetof(LaserPoint, x)));
      const int y = static_cast<int16_t>(Get16(rec + offsetof(LaserPoint, y)));
      const int hold = std::min<int>(rec[offsetof(LaserPoint, hold)], 15);
      TDacPoint p{Coordinate(x), Coordinate(4095 - y), 0, 0, 0, 0};
      if (rec[offsetof(LaserPoint, lit)] != KV_POINT_DARK) {
        p.r = rec[offsetof(LaserPoint, red)];
        p.g = rec[offsetof(LaserPoint, green)];
        p.b = rec[offsetof(LaserPoint, blue)];
        p.i = 255;
      }
      // A hold of 2 emits the point 3 times; hold is capped at 15, so 16 copies at most.
      lit.insert(lit.end(), static_cast<std::size_t>(1 + hold), p);
    }
  }
  std::vector<TDacPoint> out;
  out.reserve(lit.size() + 2 * kBlankedLeadPoints);
  out.insert(out.end(), kBlankedLeadPoints, Dark(lit.front()));
  out.insert(out.end(), lit.begin(), lit.end());
  out.insert(out.end(), kBlankedLeadPoints, Dark(lit.back()));
  return out;
}

// For example, 5000 points give step (5000 + 4094) / 4095 = 2. That keeps indices 0, 2, …, 4998
// (2500 points) and halves 18000 to 9000, never below kMinPointRate.
std::vector<uint8_t> FrameTransfer(std::vector<TDacPoint> points, int32_t pointRate, uint8_t flags) {
  int32_t rate = ClampPointRate(pointRate);
  if (points.empty()) points.push_back(TDacPoint{2048, 2048, 0, 0, 0, 0});
  if (points.size() > static_cast<std::size_t>(kMaxFramePoints)) {
    const std::size_t step = (points.size() + kMaxFramePoints - 1) / kMaxFramePoints;
    std::vector<TDacPoint> kept;
    kept.reserve(points.size() / step + 1);
    for (std::size_t k = 0; k < points.size(); k += step) kept.push_back(points[k]);
    // The last point (the blanked tail) stays the last.
    kept.back() = points.back();
    points = std::move(kept);
    rate = std::max<int32_t>(kMinPointRate, rate / static_cast<int32_t>(step));
  }
  // For example, 109 points (45 + 64) get one dark copy of the last point and go out as 110.
  if (UnreceivableCount(points.size())) {
    if (points.size() < static_cast<std::size_t>(kMaxFramePoints)) {
      points.push_back(Dark(points.back()));
    } else {
      points.pop_back();
      points.back() = Dark(points.back());
    }
  }
  std::vector<uint8_t> out;
  out.reserve(points.size() * kPointSize + 5);
  for (const TDacPoint& p : points) {
    // x = 0xABC, y = 0x123 packs as 0xAB, 0xC1, 0x23.
    out.push_back(static_cast<uint8_t>(p.x >> 4));
    out.push_back(static_cast<uint8_t>(((p.x & 0x0F) << 4) | ((p.y >> 8) & 0x0F)));
    out.push_back(static_cast<uint8_t>(p.y & 0xFF));
    out.push_back(p.r);
    out.push_back(p.g);
    out.push_back(p.b);
    out.push_back(p.i);
  }
  // After thinning there are at most 4095 points, so the count fits 16 bits.
  const auto count = static_cast<uint16_t>(points.size());
  out.push_back(static_cast<uint8_t>(rate & 0xFF));
  out.push_back(static_cast<uint8_t>((rate >> 8) & 0xFF));
  out.push_back(static_cast<uint8_t>(count & 0xFF));
  out.push_back(static_cast<uint8_t>(count >> 8));
  out.push_back(flags);
  return out;
}

std::vector<TDacPoint> BlankedFrame(TDacPoint at) {
  return std::vector<TDacPoint>(kBlankedLeadPoints, Dark(at));
}

std::vector<uint8_t> Command(uint8_t command, uint8_t value) { return {command, value}; }

// Needs at least two bytes, the first being the status answer code; any non-zero second byte means
// ready.
std::optional<bool> ParseStatus(const uint8_t* data, std::size_t size) {
  if (data == nullptr || size < 2 || data[0] != kAnswerStatus) return std::nullopt;
  return data[1] != 0;
}

}  // namespace helios
