#pragma once
// Running text: a line of text laid out with the glyph set and scrolled from
// right to left through a window 1000 text units wide, one frame per step.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "frames/anim.h"
#include "frames/frame.h"
#include "text/glyph_set.h"

namespace text {

/// Positions of a text's characters in text units (4 frame units). The sums
/// are 16-bit, so a text wider than about 31000 units wraps around.
struct TTextLayout {
  std::vector<int16_t> position;               ///< n + 1 entries; position[n] is where the text ends
  std::vector<const frame::TFrameObj*> glyph;  ///< n entries; nullptr where a character has no glyph
  uint16_t startOffset = 0;                    ///< position[1]: the scroll offset of the first step
  int16_t end = 0;                             ///< position[n]
};

/// Lays out text (Windows-1252 bytes) with the glyph set's tables.
TTextLayout LayoutText(const std::string& text, const TGlyphSet& glyphs);

/// Lays out a text as a card holds it: glyph numbers, with the card's
/// character table (lead-in and advance per glyph number; numbers past the
/// table have neither) and glyph frames by number (nullptr or past the end:
/// no glyph).
TTextLayout LayoutGlyphNumbers(std::span<const uint8_t> glyphNumbers, std::span<const int16_t> leadIn,
                               std::span<const int16_t> advance,
                               std::span<const frame::TFrameObj* const> frames);

/// Fills f with the step at scroll offset o: every glyph wholly inside window
/// coordinates 12..1000, then a dark run back from the end of the visible text
/// to its start; a single dark centre point held 10 times when none is visible.
void ComposeStep(frame::TFrameObj& f, const TTextLayout& layout, int32_t offset);

/// Scroll offset of step k (k = 0 is the first step): start offset + 10 k.
int32_t StepOffset(const TTextLayout& layout, int32_t step);
/// Number of steps in one run without looping: while offset <= end + 1000.
int32_t StepCount(const TTextLayout& layout);

/// The running-text animation: its single frame holds the current step.
class TRunningTextAnim : public anim::TAnimSlot {
 public:
  explicit TRunningTextAnim(TGlyphSet* glyphs) : glyphs_(glyphs) {}

  /// The text being shown, one Windows-1252 byte per character.
  std::string text;

  /// The glyph set the text is drawn with (not owned; may be null).
  TGlyphSet* Glyphs() const { return glyphs_; }
  void SetGlyphs(TGlyphSet* glyphs) { glyphs_ = glyphs; }

  /// Layout of text with the glyph set (an empty layout without one).
  TTextLayout Layout() const;
  /// Makes sure the animation holds exactly one frame and returns it.
  frame::TFrameObj& StepFrame();

 private:
  TGlyphSet* glyphs_;
};

}  // namespace text
