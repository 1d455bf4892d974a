#pragma once
// Building the glyph set from a TrueType font: strokes become lit laser points
// with hold counts at corners, contours are joined by dark moves, and each
// glyph ends with a dark run to its advance position.

#include <string>

#include "frames/frame.h"
#include "text/glyph_set.h"
#include "text/stroke_collection.h"
#include "text/ttf2vct.h"

namespace document {
struct TFontChoice;
}

namespace ttf2vct {

/// The size-dependent drawing parameters of a build at ratio = size / 48.
struct TGlyphParams {
  double ratio = 1.0;
  int precision = 2;   ///< straight segments per quadratic piece
  int cornerBase = 2;  ///< base of the corner hold counts
  int spacing = 200;   ///< longest lit step along a stroke, frame units
  int holdCap = 6;     ///< highest hold of a vertex
};

TGlyphParams GlyphParams(int size);

/// Fills one glyph frame from the strokes of its character (nullptr or no
/// strokes: a dark run to the advance position only). advance is in text units.
void FillStrokeGlyph(frame::TFrameObj& f, const TStrokeCollection* strokes, const TGlyphParams& p,
                     int32_t advance);

/// Rebuilds the glyph set from a TrueType font (face, size, style). Records the
/// choice (TrueType, face name, size, style) in *choice when given, before the
/// build. A failure when no face or no widths can be had for the font, or its
/// glyphs cannot be read (TTTFToVectorConverter::CheckGlyphs); the glyph set
/// is then unchanged.
common::TStatus BuildTrueTypeGlyphs(const TTTFont& font, text::TGlyphSet& glyphs,
                                    document::TFontChoice* choice);

/// The same build from a converter's face (its font's size), such as one
/// opened from a font file's bytes.
common::TStatus BuildTrueTypeGlyphs(TTTFToVectorConverter& conv, text::TGlyphSet& glyphs);

}  // namespace ttf2vct
