#pragma once
// Reading a Kestrava vector font (.kvf): a file of big-endian 16-bit words.
// Word c (c = 33..200) is the word offset of character c's glyph record; the
// record is a four-word header whose last word counts the polylines, then per
// polyline a point count N and N points of three words (unused, x, y).

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"

namespace vec_font {

/// One design-grid point as stored (both values still carry their unused bit 0).
struct TVecPoint {
  uint16_t x = 0;
  uint16_t y = 0;
};

using TPolyline = std::vector<TVecPoint>;

/// The glyphs of one file that the glyph set uses (codes 33..200 of the glyph
/// order); other codes stay empty.
struct TVecFontData {
  std::array<std::vector<TPolyline>, 256> glyphs;
};

/// Lowest and highest character code a .kvf file holds.
inline constexpr int kFirstCode = 33;
inline constexpr int kLastCode = 200;

/// Reads every glyph the glyph set needs and checks that each glyph record and
/// each polyline lies wholly inside the file. A failure saying which does not;
/// out is then left in an unspecified state.
common::TStatus ParseVectorFont(std::span<const uint8_t> bytes, TVecFontData& out);

}  // namespace vec_font
