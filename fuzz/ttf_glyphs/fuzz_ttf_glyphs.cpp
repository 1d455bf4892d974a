// TrueType font files from outside: the face opened from the bytes, its glyph
// tables checked and the glyph set built at a size chosen by the last byte,
// then a text laid out and a running-text step composed with it. A font that
// cannot be used must say why; one that can gives the whole glyph set.
// Seeds: make_seeds.py.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "text/glyph_set.h"
#include "text/running_text.h"
#include "text/ttf_glyphs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int kSizes[] = {6, 24, 48, 192};
  const int fontSize = size > 0 ? kSizes[data[size - 1] % 4] : 24;
  ttf2vct::TTTFToVectorConverter conv({"Fuzz", fontSize, 0}, std::span<const uint8_t>(data, size),
                                      "fuzz.ttf");
  text::TGlyphSet glyphs;
  if (const common::TStatus built = ttf2vct::BuildTrueTypeGlyphs(conv, glyphs); !built) {
    if (built.Error().empty()) __builtin_trap();
    if (glyphs.FrameCount() != 0) __builtin_trap();  // a failed build leaves the set as it was
    return 0;
  }
  if (glyphs.FrameCount() != text::kGlyphCount) __builtin_trap();
  std::string line;
  for (int c = 32; c < 256; c += 5) line.push_back(static_cast<char>(c));
  const text::TTextLayout layout = text::LayoutText(line, glyphs);
  frame::TFrameObj step;
  text::ComposeStep(step, layout, text::StepOffset(layout, 40));
  return 0;
}
