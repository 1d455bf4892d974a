#pragma once
// The glyph set every text slot is drawn with: one glyph frame per entry of
// kGlyphOrder plus the per-character spacing tables.

#include <array>
#include <cstdint>
#include <string>

#include "common/result.h"
#include "frames/anim.h"
#include "text/glyph_order.h"

namespace text {

/// Glyph frames draw their character with the pen origin (on the baseline) at
/// frame point (2048, 2048); widths are in text units of 4 frame units.
class TGlyphSet : public anim::TAnimSlot {
 public:
  TGlyphSet();

  /// Character code to glyph frame number; -1 where there is no glyph.
  std::array<int32_t, 256> glyphIndex;
  /// Glyph frame number to character code.
  std::array<uint8_t, 256> glyphChar{};
  /// Per character code: space before the glyph, in text units.
  std::array<int32_t, 256> leadIn{};
  /// Per character code: glyph width plus the space after it, in text units.
  std::array<int32_t, 256> advance{};

  /// Sets glyphIndex and glyphChar for a build in kGlyphOrder: glyphIndex[c] is
  /// the last frame built for c (105 for the space); other entries keep their values.
  void SetOrderTables();
};

/// Frame x and y of a glyph's pen origin.
inline constexpr int32_t kGlyphOriginX = 2048;
inline constexpr int32_t kGlyphOriginY = 2048;

/// Font sizes the glyph builders serve. Size 48 maps the design grid onto a
/// quarter of the frame; at 192 a glyph already fills the whole 4096-unit
/// frame, and beyond it coordinates leave the frame space.
inline constexpr int kMinFontSize = 1;
inline constexpr int kMaxFontSize = 192;

/// Success for a size within kMinFontSize..kMaxFontSize; otherwise the failure
/// "Font size N cannot be built (sizes 1 to 192 can)".
common::TStatus FontSizeServed(int size);

/// Adds the glyph of a character that has nothing to draw: a dark point at the
/// origin, a dark run to the advance position and a dark point there.
void AddBlankGlyph(frame::TFrameObj& f, int32_t advance);

}  // namespace text
