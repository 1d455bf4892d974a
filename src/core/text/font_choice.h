#pragma once
// One call that rebuilds the glyph set from the show's font choice, for the
// session loader's font row and the program's start-up.

#include <filesystem>

#include "common/result.h"
#include "document/show_document.h"
#include "text/glyph_set.h"

namespace text {

/// Rebuilds the glyph set from a font choice: a TrueType face (name, size and
/// the style bits bold 1, italic 2, underline 4, strikeout 8; other bits are
/// dropped) or a vector font file (name is its path, relative paths are taken
/// from workingDir when one is given). The choice is recorded in `record`
/// (TrueType: ttf, name, size, style; vector font: ttf, name, size) before the
/// build, as the builders do. A failure the caller can show when the font
/// cannot be built; the glyph set is then unchanged.
common::TStatus ApplyFontChoice(const document::TFontChoice& wanted, TGlyphSet& glyphs,
                                document::TFontChoice& record, const std::filesystem::path& workingDir = {});

/// The start-up glyph set: Arial at 24 points.
common::TStatus BuildStartupGlyphs(TGlyphSet& glyphs, document::TFontChoice& record);

}  // namespace text
