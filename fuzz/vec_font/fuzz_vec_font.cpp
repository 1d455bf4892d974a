// Vector font files (.kvf) from outside: parse, build the glyph set, lay a text
// out with it, compose a running-text step and encode the SMS font.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "card/card_anim.h"
#include "text/glyph_set.h"
#include "text/running_text.h"
#include "text/sms_font.h"
#include "text/vec_font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int kSizes[] = {16, 24, 32, 48};
  const int fontSize = size > 0 ? kSizes[data[size - 1] % 4] : 48;
  text::TGlyphSet glyphs;
  std::string error;
  if (!vec_font::LoadVectorFont(std::span<const uint8_t>(data, size), fontSize, glyphs, error)) {
    // A rejected file leaves the (empty) glyph set alone.
    if (glyphs.FrameCount() != 0 || error.empty()) __builtin_trap();
    return 0;
  }
  if (glyphs.FrameCount() != text::kGlyphCount) __builtin_trap();

  std::string line;
  for (int c = 32; c < 256; c += 7) line.push_back(static_cast<char>(c));
  const text::TTextLayout layout = text::LayoutText(line, glyphs);
  frame::TFrameObj step;
  text::ComposeStep(step, layout, text::StepOffset(layout, 40));

  card::TCardAnim font;
  text::EncodeGlyphSet(glyphs, font);
  font.ComputeLayout();
  return 0;
}
