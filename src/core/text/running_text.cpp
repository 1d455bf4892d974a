/*
 * Lays out a text once as 16-bit positions starting at the window's right edge, then builds each
 * scroll step from that layout. StepOffset and StepCount give the offsets of one run, and
 * ComposeStep copies the glyphs visible at one offset into the single frame that StepFrame
 * supplies. Text bytes and card glyph numbers share one layout template.
 */
#include "text/running_text.h"

#include "frames/linalg2d.h"

namespace text {
namespace {

// Width of the visible window and the left edge a glyph must stay right of,
// in text units.
constexpr int32_t kWindow = 1000;
constexpr int32_t kLeftEdge = 12;
constexpr int32_t kScrollStep = 10;

// The layout of n characters; code(i) gives character i's table index,
// leadIn(c), advance(c) and glyph(c) what the tables hold for it.
template <typename Code, typename LeadIn, typename Advance, typename Glyph>
TTextLayout Layout(size_t n, Code code, LeadIn leadIn, Advance advance, Glyph glyph) {
  TTextLayout l;
  l.position.resize(n + 1);
  l.glyph.resize(n, nullptr);
  // Character 0 starts at 1000, the window's right edge, without its lead-in; each later character
  // adds the previous advance and its own lead-in. Example: advance 20 and lead-in 3 give 1000,
  // 1023 and 1046, and an end of 1066.
  uint16_t x = kWindow;
  uint16_t prevAdvance = 0;
  for (size_t i = 0; i < n; ++i) {
    const size_t c = code(i);
    if (i > 0) x = static_cast<uint16_t>(x + prevAdvance + static_cast<uint16_t>(leadIn(c)));
    l.position[i] = static_cast<int16_t>(x);
    prevAdvance = static_cast<uint16_t>(advance(c));
    l.glyph[i] = glyph(c);
  }
  l.position[n] = static_cast<int16_t>(static_cast<uint16_t>(x + prevAdvance));
  // An empty text has the single position 1000, so startOffset and end are both 1000.
  l.startOffset = static_cast<uint16_t>(l.position[n > 0 ? 1 : 0]);
  l.end = l.position[n];
  return l;
}

}  // namespace

TTextLayout LayoutText(const std::string& text, const TGlyphSet& glyphs) {
  return Layout(
      text.size(), [&](size_t i) { return size_t{static_cast<uint8_t>(text[i])}; },
      [&](size_t c) { return glyphs.leadIn[c]; }, [&](size_t c) { return glyphs.advance[c]; },
      [&](size_t c) -> const frame::TFrameObj* {
        return glyphs.glyphIndex[c] != -1 ? glyphs.GetFrame(glyphs.glyphIndex[c]) : nullptr;
      });
}

TTextLayout LayoutGlyphNumbers(std::span<const uint8_t> glyphNumbers, std::span<const int16_t> leadIn,
                               std::span<const int16_t> advance,
                               std::span<const frame::TFrameObj* const> frames) {
  return Layout(
      glyphNumbers.size(), [&](size_t i) { return size_t{glyphNumbers[i]}; },
      [&](size_t c) { return c < leadIn.size() ? leadIn[c] : int16_t{0}; },
      [&](size_t c) { return c < advance.size() ? advance[c] : int16_t{0}; },
      [&](size_t c) { return c < frames.size() ? frames[c] : nullptr; });
}

void ComposeStep(frame::TFrameObj& f, const TTextLayout& layout, int32_t o) {
  f.Clear();
  bool any = false;
  int32_t left = 0;
  int32_t right = 0;
  for (size_t j = 0; j < layout.glyph.size(); ++j) {
    const int32_t start = layout.position[j];
    const int32_t stop = layout.position[j + 1];
    // Only glyphs wholly inside the window are drawn. Window x is start + 1000 − o, times 4 for
    // frame units, less the glyph's origin 2048. Example: at o 1023, a glyph at 1000..1020 sits at
    // window x 977 and is shifted by 1860.
    if (stop < o && start > o - (kWindow - kLeftEdge) && layout.glyph[j]) {
      f.AppendFrame(*layout.glyph[j], 4 * (start + kWindow - o) - kGlyphOriginX, 0, 0);
      if (!any) left = start + kWindow - o;
      right = stop + kWindow - o;
      any = true;
    }
  }
  if (f.Count() == 0) {
    f.AddGlyphPoint(kGlyphOriginX, kGlyphOriginY, 0, 0, 10);
    return;
  }
  linalg2d::T2DVector from(4.0 * right, kGlyphOriginY);
  f.AddBlankApproach(from, linalg2d::T2DVector(4.0 * left, kGlyphOriginY));
}

int32_t StepOffset(const TTextLayout& layout, int32_t step) {
  return layout.startOffset + kScrollStep * step;
}

int32_t StepCount(const TTextLayout& layout) {
  const int32_t last = layout.end + kWindow;
  // Example: startOffset 1023 and end 1066 give (2066 − 1023) / 10 + 1 = 105 steps.
  if (layout.startOffset > last) return 0;
  return (last - layout.startOffset) / kScrollStep + 1;
}

TTextLayout TRunningTextAnim::Layout() const {
  if (!glyphs_) return TTextLayout{{0}, {}, 0, 0};
  return LayoutText(text, *glyphs_);
}

frame::TFrameObj& TRunningTextAnim::StepFrame() {
  if (FrameCount() != 1) {
    Clear();
    AddFrame();
  }
  return *GetFrame(0);
}

}  // namespace text
