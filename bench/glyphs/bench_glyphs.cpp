// Time of a glyph set build from Arial (the metric-compatible face fontconfig
// gives) at 6, 24 and 48 points, and of its encoding as the card's SMS font.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "card/card_anim.h"
#include "text/glyph_set.h"
#include "text/sms_font.h"
#include "text/ttf_glyphs.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Runs f the given number of times and prints the median and the fastest; the first false return
// prints a failure and ends with no timings. The median is the sorted t[runs / 2], the 16th of 30.
template <class F>
void Measure(const char* what, int runs, F&& f) {
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    const auto a = Clock::now();
    if (!f()) {
      std::printf("%-34s failed\n", what);
      return;
    }
    t.push_back(Ms(a, Clock::now()));
  }
  std::sort(t.begin(), t.end());
  std::printf("%-34s median %7.2f ms   min %7.2f ms   (%d runs)\n", what, t[t.size() / 2], t.front(), runs);
}

}  // namespace

int main() {
  std::printf("bench_glyphs: glyph set builds and SMS font encoding (aim: build under 30 ms at 48 points)\n");
  text::TGlyphSet glyphs;

  const auto a = Clock::now();
  // The first build is timed on its own because it pays for the font lookup, and its failure ends
  // the program.
  const common::TStatus first = ttf2vct::BuildTrueTypeGlyphs({"Arial", 24, 0}, glyphs, nullptr);
  std::printf("%-34s %7.2f ms (font lookup caches cold)\n", "first build, Arial 24", Ms(a, Clock::now()));
  if (!first) {
    std::printf("cannot build: %s\n", first.Error().c_str());
    return 1;
  }

  for (int size : {6, 24, 48}) {
    const std::string what = "BuildTrueTypeGlyphs Arial " + std::to_string(size);
    // Every run rebuilds into the same glyphs, so afterwards it holds the set of the size just
    // measured, which the point count below reports.
    Measure(what.c_str(), 30, [&] {
      return ttf2vct::BuildTrueTypeGlyphs({"Arial", size, 0}, glyphs, nullptr).Ok();
    });
    long points = 0;
    for (int k = 0; k < glyphs.FrameCount(); ++k) points += glyphs.GetFrame(k)->Count();
    std::printf("%-34s %ld points in %d frames\n", "", points, glyphs.FrameCount());
  }

  // glyphs now holds the 48-point set, the largest one.
  card::TCardAnim font;
  Measure("EncodeGlyphSet (48 points)", 100, [&] {
    text::EncodeGlyphSet(glyphs, font);
    // A run counts as good only when the font has one frame per glyph, text::kGlyphCount in all.
    return font.frames.size() == static_cast<size_t>(text::kGlyphCount);
  });
  return 0;
}
