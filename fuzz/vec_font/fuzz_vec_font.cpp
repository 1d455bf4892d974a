// Vector font files (.kvf) from outside: parse, build glyphs, lay a text out
// with them, compose a running-text step and encode the SMS font.
//
// Every input is parsed whole (every glyph record and polyline is checked),
// but only a few glyphs chosen by the input's last bytes are built with their
// points; the others become blank glyphs. A full build of all 107 glyphs per
// input would hold the fuzzer to a few dozen inputs per second.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "card/card_anim.h"
#include "text/glyph_set.h"
#include "text/running_text.h"
#include "text/sms_font.h"
#include "text/vec_font.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Every input builds and frees a few megabytes of glyph frames. With the
// sanitizer's default 256 MB quarantine each input lands on fresh pages and
// the page faults take a third of the run; 64 MB still holds the freed memory
// of many inputs, so a use after free within an input is still caught.
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=64"; }
#endif
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int kSizes[] = {16, 24, 32, 48};
  const int fontSize = size > 0 ? kSizes[data[size - 1] % 4] : 48;
  auto font = std::make_unique<vec_font::TVecFontData>();
  if (const common::TStatus parsed = vec_font::ParseVectorFont(std::span<const uint8_t>(data, size), *font);
      !parsed) {
    if (parsed.Error().empty()) __builtin_trap();
    return 0;
  }
  // Keep the glyphs of up to three codes named by the bytes before the size byte.
  bool keep[256] = {};
  for (size_t k = 2; k <= 4 && k <= size; ++k) keep[data[size - k]] = true;
  for (int c = 0; c < 256; ++c)
    if (!keep[c]) font->glyphs[static_cast<size_t>(c)].clear();

  text::TGlyphSet glyphs;
  vec_font::BuildVectorGlyphs(*font, fontSize, glyphs);
  if (glyphs.FrameCount() != text::kGlyphCount) __builtin_trap();

  std::string line;
  for (int c = 32; c < 256; c += 7) line.push_back(static_cast<char>(c));
  for (int c = 0; c < 256; ++c)
    if (keep[c]) line.push_back(static_cast<char>(c));
  const text::TTextLayout layout = text::LayoutText(line, glyphs);
  frame::TFrameObj step;
  text::ComposeStep(step, layout, text::StepOffset(layout, 40));

  card::TCardAnim sms;
  text::EncodeGlyphSet(glyphs, sms);
  (void)sms.ComputeLayout();
  return 0;
}
