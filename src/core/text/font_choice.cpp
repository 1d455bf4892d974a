/*
 * Turns a font choice into the glyph set, either by building TrueType glyphs or by loading a
 * vector font file.
 */
#include "text/font_choice.h"

#include "text/ttf_glyphs.h"
#include "text/vec_font.h"

namespace text {

common::TStatus ApplyFontChoice(const document::TFontChoice& wanted, TGlyphSet& glyphs,
                                document::TFontChoice& record, const std::filesystem::path& workingDir) {
  if (wanted.ttf) {
    // Only the low four style bits are used, so a style of 0x13 becomes 3.
    const ttf2vct::TTTFont font{wanted.name, wanted.size, wanted.style & 15};
    return ttf2vct::BuildTrueTypeGlyphs(font, glyphs, &record);
  }
  // A relative vector-font name is resolved against workingDir when one is given.
  std::filesystem::path path(wanted.name);
  if (path.is_relative() && !workingDir.empty()) path = workingDir / path;
  record.ttf = false;
  record.name = wanted.name;
  record.size = wanted.size;
  return vec_font::LoadVectorFont(path, wanted.size, glyphs, nullptr);
}

// Builds 24-point Arial with style 0.
common::TStatus BuildStartupGlyphs(TGlyphSet& glyphs, document::TFontChoice& record) {
  return ttf2vct::BuildTrueTypeGlyphs(ttf2vct::TTTFont{"Arial", 24, 0}, glyphs, &record);
}

}  // namespace text
