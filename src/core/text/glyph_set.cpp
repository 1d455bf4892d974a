/*
 * Fills the glyph set's character tables and supplies two build helpers, a size check and the
 * glyph of a character with nothing to draw; the constructor marks every code as glyphless until
 * SetOrderTables runs.
 */
#include "text/glyph_set.h"

#include "frames/linalg2d.h"

namespace text {

TGlyphSet::TGlyphSet() {
  glyphIndex.fill(-1);
  name = "Font";
}

void TGlyphSet::SetOrderTables() {
  for (int k = 0; k < kGlyphCount; ++k) {
    const uint8_t c = kGlyphOrder[static_cast<size_t>(k)];
    glyphIndex[c] = k;
    glyphChar[static_cast<size_t>(k)] = c;
  }
}

void AddBlankGlyph(frame::TFrameObj& f, int32_t advance) {
  // Example: an advance of 10 text units ends the run 40 frame units right of the origin, at x
  // 2088.
  const double endX = 4.0 * advance + kGlyphOriginX;
  f.AddGlyphPoint(kGlyphOriginX, kGlyphOriginY, 0, 0, 1);
  linalg2d::T2DVector from(kGlyphOriginX, kGlyphOriginY);
  f.AddBlankApproach(from, linalg2d::T2DVector(endX, kGlyphOriginY));
  f.AddGlyphPoint(static_cast<int32_t>(endX), kGlyphOriginY, 0, 0, 1);
}

common::TStatus FontSizeServed(int size) {
  if (size >= kMinFontSize && size <= kMaxFontSize) return {};
  return common::Failure("Font size " + std::to_string(size) + " cannot be built (sizes " +
                         std::to_string(kMinFontSize) + " to " + std::to_string(kMaxFontSize) + " can)");
}

}  // namespace text
