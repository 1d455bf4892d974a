#pragma once
// Builds .kvf images in memory: big-endian words, word c = glyph offset of c.

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace text_test {

/// Polylines of design-grid points (x, y as stored, bit 0 unused).
using KvfGlyph = std::vector<std::vector<std::pair<uint16_t, uint16_t>>>;

inline std::vector<uint8_t> MakeKvf(const std::map<int, KvfGlyph>& glyphs) {
  std::vector<uint16_t> w(256, 0);  // words beyond 200 are never read
  // Characters without data point at one shared empty glyph (no polylines).
  const auto empty = static_cast<uint16_t>(w.size());
  w.insert(w.end(), {0, 0, 0, 0});
  for (int c = 33; c < 256; ++c) w[static_cast<size_t>(c)] = empty;
  for (const auto& [c, polylines] : glyphs) {
    w.at(static_cast<size_t>(c)) = static_cast<uint16_t>(w.size());
    w.insert(w.end(), {0, 0, 0, static_cast<uint16_t>(polylines.size())});
    for (const auto& line : polylines) {
      w.push_back(static_cast<uint16_t>(line.size()));
      for (const auto& [x, y] : line) w.insert(w.end(), {0xABCD, x, y});
    }
  }
  std::vector<uint8_t> bytes;
  for (uint16_t v : w) {
    bytes.push_back(static_cast<uint8_t>(v >> 8));
    bytes.push_back(static_cast<uint8_t>(v));
  }
  return bytes;
}

}  // namespace text_test
