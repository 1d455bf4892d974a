#pragma once
// Filling the glyph set from a Kestrava vector font file (.kvf).

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "text/glyph_set.h"
#include "text/vec_font_file.h"

namespace document {
struct TFontChoice;
}

namespace vec_font {

/// Longest lit step along a polyline for a size (frame units): 200, 133 or 44.
int SegmentSpacing(int size);

/// Rebuilds the glyph set from parsed font data at a size (the dialog offers
/// 16, 24, 32 and 48; size 48 keeps the design grid's halved scale).
void BuildVectorGlyphs(const TVecFontData& data, int size, text::TGlyphSet& glyphs);

/// Reads a .kvf image and rebuilds the glyph set from it. A file whose glyph
/// records or polylines lie outside it is rejected with a message before
/// anything changes.
common::TStatus LoadVectorFont(std::span<const uint8_t> bytes, int size, text::TGlyphSet& glyphs);

/// Largest .kvf file read (real fonts are a few kilobytes).
inline constexpr uint64_t kMaxVectorFontBytes = 16ull << 20;

/// Reads the file at path (a regular file of at most kMaxVectorFontBytes) and
/// rebuilds the glyph set from it. Records the
/// choice (not TrueType, name = path, size) in *choice when given, before the
/// file is opened. A failure when the file cannot be read or is malformed; the
/// glyph set is then unchanged.
common::TStatus LoadVectorFont(const std::filesystem::path& path, int size, text::TGlyphSet& glyphs,
                               document::TFontChoice* choice);

/// Names (without directory) of the vector font files ("*.kvf", any case) in
/// dir, in the order the file system lists them; empty when dir cannot be read.
std::vector<std::string> VectorFontFiles(const std::filesystem::path& dir);

}  // namespace vec_font
