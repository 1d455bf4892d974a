#pragma once
// The glyph set as the card's SMS font: one card frame per glyph frame, which
// the player renders texts with.

#include <cstdint>
#include <functional>

#include "card/card_anim.h"
#include "text/glyph_set.h"

namespace text {

/// Control byte of a move in a glyph frame: T and S are the Status and Hold of
/// the point moved to, F the Status of the point moved from, F2 the Status of
/// the point after the target (255 when there is none). No colour is tracked.
uint8_t GlyphPointCode(uint8_t T, uint8_t S, uint8_t F, uint8_t F2);

/// Percentage of glyph frames encoded so far (the host moves its progress bar
/// and lets pending window messages run).
using TEncodeProgress = std::function<void(int percent)>;

/// Replaces the frames of the card's font animation with the glyph set's
/// frames (card frame k = glyph frame k, frame value 10, white colour point);
/// glyph frames of fewer than 2 points are skipped. Does nothing when the
/// glyph set has no frames.
void EncodeGlyphSet(const TGlyphSet& glyphs, card::TCardAnim& font, const TEncodeProgress& progress = {});

}  // namespace text
