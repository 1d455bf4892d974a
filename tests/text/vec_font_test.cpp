/*
 * Tests that turn vector font files into glyph sets. vec_font::LoadVectorFont reads KVF bytes
 * built by MakeKvf, or a file given by path, at a point size and fills one frame per glyph; each
 * frame's points are compared as Pt tuples of x, y, status and hold. Outline units are halved,
 * scaled by q = size / 48 and placed from the frame origin 2048, 2048. Further cases check three
 * things: malformed bytes are refused and the glyph set keeps its earlier frames and widths,
 * VectorFontFiles lists files by extension, and ApplyFontChoice finds a relative name in the
 * directory it is given.
 */
#include "text/vec_font.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "document/show_document.h"
#include "glyph_fixtures.h"
#include "kvf_builder.h"
#include "support/temp_dir.h"
#include "text/font_choice.h"
#include "text/ttf_glyphs.h"

using text_test::KvfGlyph;
using text_test::MakeKvf;
using text_test::Points;
using text_test::Pt;

namespace {

// Goes through glyphIndex, so a check sees the frame the character is mapped to rather than the
// frame at that position in the glyph order.
const frame::TFrameObj& GlyphOf(const text::TGlyphSet& g, uint8_t c) { return *g.GetFrame(g.glyphIndex[c]); }

}  // namespace

// These are the same spacings that GlyphParams gives the TrueType glyphs at 48, 24 and 12 points:
// 200, 133 and 44.
TEST(VectorFont, SegmentSpacingBySize) {
  EXPECT_EQ(vec_font::SegmentSpacing(48), 200);
  EXPECT_EQ(vec_font::SegmentSpacing(32), 200);
  EXPECT_EQ(vec_font::SegmentSpacing(24), 133);
  EXPECT_EQ(vec_font::SegmentSpacing(16), 133);  // q = 1/3 is not below 0.3
  EXPECT_EQ(vec_font::SegmentSpacing(12), 44);
}

// At size 48, q is 1, so only the halving applies. The '-' line at y 2000 halves to 1000, which is
// 24 above the halved baseline 1024, so its frame y is 2048 - 24 = 2024. Its x runs from 0 to 500,
// which halves to 0..250, so the frame runs from 2048 to 2298.
TEST(VectorFont, DotAndTwoPointPolylines) {
  // '.' one point; '-' a 250-unit line (halved grid 0..250) at size 48.
  // Halved y 1024 is the baseline (frame y 2048).
  const auto kvf = MakeKvf({{'.', KvfGlyph{{{100, 2048}}}}, {'-', KvfGlyph{{{0, 2000}, {500, 2000}}}}});
  text::TGlyphSet g;
  const common::TStatus loaded = vec_font::LoadVectorFont(kvf, 48, g);
  ASSERT_TRUE(loaded) << loaded.Error();
  ASSERT_EQ(g.FrameCount(), text::kGlyphCount);

  // A one-point polyline gives a dark start point with hold 1, the lit point held 7, then a dark
  // point with hold 1 at the same place.
  EXPECT_EQ(Points(GlyphOf(g, '.')),
            (std::vector<Pt>{{2098, 2048, 0, 1}, {2098, 2048, 1, 7}, {2098, 2048, 0, 1}}));
  // A line opens dark at its first point, held 4, then lit with holds 1 and 3 there. It moves lit
  // to its far end with hold 0, stays lit there with hold 7, and closes dark with hold 1 without
  // moving back.
  EXPECT_EQ(Points(GlyphOf(g, '-')), (std::vector<Pt>{{2048, 2024, 0, 1},
                                                      {2048, 2024, 0, 4},
                                                      {2048, 2024, 1, 1},
                                                      {2048, 2024, 1, 3},
                                                      {2298, 2024, 1, 0},
                                                      {2298, 2024, 1, 7},
                                                      {2298, 2024, 0, 1}}));
  EXPECT_EQ(g.leadIn['-'], 0);
  // The advance is (100 * q + width) / 4 with integer division: (100 + 250) / 4 = 87. The lead-in
  // is 0 because the line starts at x 0.
  EXPECT_EQ(g.advance['-'], (100 + 250) / 4);
}

TEST(VectorFont, LongStrokesAreSubdividedAndSizeScales) {
  // A 1000-unit line at size 24 (q 1/2): 500 frame units at spacing 133 -> 4 steps.
  const auto kvf = MakeKvf({{'_', KvfGlyph{{{0, 2048}, {2000, 2048}}}}});
  text::TGlyphSet g;
  const common::TStatus loaded = vec_font::LoadVectorFont(kvf, 24, g);
  ASSERT_TRUE(loaded) << loaded.Error();
  // y: 2048 - trunc(1024 * 0.5) + trunc(1024 * 0.5) = 2048.
  const std::vector<Pt> want = {
      {2048, 2048, 0, 1}, {2048, 2048, 0, 4}, {2048, 2048, 1, 1}, {2048, 2048, 1, 3}, {2173, 2048, 1, 0},
      {2298, 2048, 1, 0}, {2423, 2048, 1, 0}, {2548, 2048, 1, 0}, {2548, 2048, 1, 7}, {2548, 2048, 0, 1}};
  EXPECT_EQ(Points(GlyphOf(g, '_')), want);
  // 100 * q is 50 and the scaled width is 500, so (50 + 500) / 4 = 137.5, truncated to 137.
  EXPECT_EQ(g.advance['_'], static_cast<int>((50.0 + 500) / 4));
}

TEST(VectorFont, NarrowGlyphsAndBlankGlyphs) {
  const auto kvf = MakeKvf({{'l', KvfGlyph{{{20, 0}, {24, 2048}}}},
                            {214, KvfGlyph{{{0, 0}, {400, 400}}}}});  // data for 'Ö' is never used
  text::TGlyphSet g;
  const common::TStatus loaded = vec_font::LoadVectorFont(kvf, 32, g);
  ASSERT_TRUE(loaded) << loaded.Error();
  // With q = 2/3: 10 * q truncates to 6, and (66.67 + 6) / 4 = 18.17 gives an advance of 18 for
  // 'l'.
  const double q = 32 / 48.0;
  // X spans 2 units: the width becomes 10 * q, plus 100 * q, over 4.
  EXPECT_EQ(g.advance['l'], static_cast<int>((100 * q + static_cast<int>(10 * q)) / 4));
  // 'Ö' (outside 33..200) and 'A' (no polylines) are blank glyphs of width 100 * q.
  for (uint8_t c : {uint8_t{214}, uint8_t{'A'}, uint8_t{' '}}) {
    // A blank glyph is a dark run along the baseline from 2048 to 2048 + 4 * advance. For width
    // int(66.67) = 66 it ends at x 2312.
    const auto pts = Points(GlyphOf(g, c));
    EXPECT_EQ(g.advance[c], static_cast<int>(100 * q)) << int(c);
    EXPECT_EQ(pts.front(), (Pt{2048, 2048, 0, 1})) << int(c);
    EXPECT_EQ(pts.back(), (Pt{2048 + 4 * g.advance[c], 2048, 0, 1})) << int(c);
  }
  // The space sits at index 105 and code 246 sits at index 106, the same places
  // BuildTrueTypeGlyphs gives them, so both loaders share one glyph order.
  EXPECT_EQ(g.glyphIndex[' '], 105);
  EXPECT_EQ(g.glyphChar[106], 246);
}

TEST(VectorFont, ZeroPointPolylineStillReadsOnePoint) {
  // A polyline count of 0 reads its first point all the same (a dot).
  std::vector<uint8_t> kvf = MakeKvf({{'o', KvfGlyph{{{100, 2048}}}}});
  // Patch 'o''s point count from 1 to 0.
  const size_t off = static_cast<size_t>(kvf[2 * 'o'] << 8 | kvf[2 * 'o' + 1]);
  // off is the big-endian word offset stored in the table entry for 'o'. Word off + 4 holds the
  // point count, and only its low byte is cleared because a count of 1 fits in that byte.
  kvf[2 * (off + 4) + 1] = 0;
  text::TGlyphSet g;
  const common::TStatus loaded = vec_font::LoadVectorFont(kvf, 48, g);
  ASSERT_TRUE(loaded) << loaded.Error();
  // Three points: the same dark, lit, dark pattern as the one-point '.' glyph.
  EXPECT_EQ(GlyphOf(g, 'o').Count(), 3);
}

TEST(VectorFont, MalformedFilesAreRejectedBeforeAnythingChanges) {
  text::TGlyphSet g;
  // The glyph set is first filled from TrueType, so every refused load below can be checked
  // against a known frame and advance.
  const common::TStatus built = ttf2vct::BuildTrueTypeGlyphs({"Arial", 24, 0}, g, nullptr);
  ASSERT_TRUE(built) << built.Error();
  const auto before = Points(*g.GetFrame(1));
  const int32_t advance = g.advance['A'];

  const auto good = MakeKvf({{'A', KvfGlyph{{{0, 0}, {400, 400}, {800, 0}}}}});
  // withWord overwrites the big-endian 16-bit word at the given word index in a copy of the good
  // file. b.at throws if that word lies outside the copy.
  auto withWord = [&](size_t word, uint16_t v) {
    std::vector<uint8_t> b(good.begin(), good.end());
    b.at(2 * word) = static_cast<uint8_t>(v >> 8);
    b.at(2 * word + 1) = static_cast<uint8_t>(v);
    return b;
  };
  // offA is the word offset of 'A''s glyph data. Word offA + 3 is set to a polyline count of 2 and
  // word offA + 4 to a point count of 4, both more than the one polyline of three points that is
  // stored.
  const size_t offA = static_cast<size_t>(good[2 * 'A'] << 8 | good[2 * 'A' + 1]);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  const std::vector<Case> cases = {
      {"empty", {}},
      {"table cut short", std::vector<uint8_t>(good.begin(), good.begin() + 2 * 100)},
      {"glyph offset past the end", withWord('A', 0xFFF0)},
      {"header cut by the end", withWord('B', static_cast<uint16_t>(good.size() / 2 - 2))},
      {"too many polylines", withWord(offA + 3, 2)},
      {"too many points", withWord(offA + 4, 4)},
      {"file cut inside a point", std::vector<uint8_t>(good.begin(), good.end() - 3)},
  };
  for (const auto& c : cases) {
    const common::TStatus loaded = vec_font::LoadVectorFont(c.bytes, 48, g);
    EXPECT_FALSE(loaded) << c.what;
    EXPECT_FALSE(loaded.Error().empty()) << c.what;
    // After each refusal the set still has every frame, the TrueType frame 1 and the TrueType
    // advance of 'A'.
    ASSERT_EQ(g.FrameCount(), text::kGlyphCount) << c.what;
    EXPECT_EQ(Points(*g.GetFrame(1)), before) << c.what;
    EXPECT_EQ(g.advance['A'], advance) << c.what;
  }
  // The good bytes still load into the same set after all the refusals.
  EXPECT_TRUE(vec_font::LoadVectorFont(good, 48, g));
}

TEST(VectorFont, FilesRecordTheChoiceAndAreListedByExtension) {
  const test_support::TTempDir temp;
  const auto dir = temp.Path();
  const auto kvf = MakeKvf({{'A', KvfGlyph{{{0, 0}, {400, 400}}}}});
  // Only names ending exactly in .kvf are listed, matched without regard to case. notes.txt and
  // three.kvf.bak are left out.
  for (const char* name : {"one.kvf", "TWO.KVF", "notes.txt", "three.kvf.bak"}) {
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(kvf.data()), static_cast<std::streamsize>(kvf.size()));
  }
  // A directory whose name ends in .kvf is not listed as a font file.
  std::filesystem::create_directories(dir / "dir.kvf");
  auto names = vec_font::VectorFontFiles(dir);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"TWO.KVF", "one.kvf"}));
  // A directory that does not exist gives an empty list.
  EXPECT_TRUE(vec_font::VectorFontFiles(dir / "missing").empty());

  text::TGlyphSet g;
  document::TFontChoice choice;
  // A loaded file is recorded in the choice as a vector font under its full path, with the size it
  // was loaded at.
  const common::TStatus loaded = vec_font::LoadVectorFont(dir / "one.kvf", 16, g, &choice);
  ASSERT_TRUE(loaded) << loaded.Error();
  EXPECT_FALSE(choice.ttf);
  EXPECT_EQ(choice.name, (dir / "one.kvf").string());
  EXPECT_EQ(choice.size, 16);

  // A file that cannot be opened: the choice is recorded all the same, the
  // glyph set stays.
  const auto before = Points(*g.GetFrame(1));
  const common::TStatus gone = vec_font::LoadVectorFont(dir / "gone.kvf", 48, g, &choice);
  EXPECT_FALSE(gone);
  EXPECT_NE(gone.Error().find("Cannot open file"), std::string::npos);
  // The choice takes the new size 48 even though the file could not be opened.
  EXPECT_EQ(choice.size, 48);
  EXPECT_EQ(Points(*g.GetFrame(1)), before);

  // The session's font row: a relative vector font name is found in the
  // working directory and recorded as it was given.
  document::TFontChoice wanted{false, "TWO.KVF", 24, 0};
  // dir is passed as the working directory in which the relative name TWO.KVF is looked up.
  const common::TStatus applied = text::ApplyFontChoice(wanted, g, choice, dir);
  ASSERT_TRUE(applied) << applied.Error();
  EXPECT_EQ(choice.name, "TWO.KVF");
  EXPECT_FALSE(choice.ttf);
  // At size 24, q is 0.5. 'B' has no polylines in this file, so it is blank with width 100 * 0.5 =
  // 50.
  EXPECT_EQ(g.advance['B'], 50);  // blank glyph of width 100 * q
  std::filesystem::remove_all(dir);
}
