#include "text/ttf_glyphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "document/show_document.h"
#include "glyph_fixtures.h"
#include "text/font_choice.h"

using text_test::Points;
using text_test::Pt;
using ttf2vct::FillStrokeGlyph;
using ttf2vct::GlyphParams;
using ttf2vct::TStroke;
using ttf2vct::TStrokeCollection;

namespace {

TStrokeCollection Polygon(const std::vector<std::pair<int, int>>& corners, int contour = 0) {
  TStrokeCollection s;
  for (size_t i = 0; i < corners.size(); ++i) {
    const auto& a = corners[i];
    const auto& b = corners[(i + 1) % corners.size()];
    s.Add(TStroke{contour, a.first, a.second, b.first, b.second});
  }
  return s;
}

}  // namespace

TEST(GlyphParams, DependOnTheRatio) {
  struct Case {
    int size, precision, cornerBase, spacing, holdCap;
  };
  for (const Case& c :
       {Case{48, 2, 2, 200, 6}, Case{32, 2, 2, 200, 5}, Case{24, 2, 2, 133, 5}, Case{20, 2, 1, 133, 3},
        Case{14, 2, 1, 44, 2}, Case{12, 2, 1, 44, 2}, Case{9, 1, 1, 44, 2}, Case{6, 1, 1, 44, 2}}) {
    const auto p = GlyphParams(c.size);
    EXPECT_EQ(p.precision, c.precision) << c.size;
    EXPECT_EQ(p.cornerBase, c.cornerBase) << c.size;
    EXPECT_EQ(p.spacing, c.spacing) << c.size;
    EXPECT_EQ(p.holdCap, c.holdCap) << c.size;
  }
}

TEST(StrokeGlyph, SquareAtRatioOne) {
  frame::TFrameObj f;
  const auto square = Polygon({{0, 0}, {400, 0}, {400, 400}, {0, 400}});
  FillStrokeGlyph(f, &square, GlyphParams(48), 0);
  // y is flipped (outline y up, frame y down); 400-unit sides get one point
  // half-way at spacing 200; right angles hold 5, the contour's last vertex
  // corner base + 4 = 6.
  const std::vector<Pt> want = {
      {2048, 2048, 0, 0}, {2048, 2048, 0, 6}, {2048, 2048, 1, 1},  // contour start
      {2248, 2048, 1, 0}, {2448, 2048, 2, 5},                      //
      {2448, 1848, 1, 0}, {2448, 1648, 2, 5},                      //
      {2248, 1648, 1, 0}, {2048, 1648, 2, 5},                      //
      {2048, 1848, 1, 0}, {2048, 2048, 2, 6},                      //
      {2048, 2048, 2, 1},                                          // contour end
  };
  EXPECT_EQ(Points(f), want);
}

TEST(StrokeGlyph, HoldsAreCappedAtSmallSizes) {
  frame::TFrameObj f;
  const auto square = Polygon({{0, 0}, {400, 0}, {400, 400}, {0, 400}});
  FillStrokeGlyph(f, &square, GlyphParams(12), 0);  // ratio 0.25: cap corner base 1 + 1
  int vertices = 0;
  for (const auto& [x, y, status, hold] : Points(f)) {
    if (status == 2) {
      EXPECT_LE(hold, 2);
      ++vertices;
    }
  }
  EXPECT_EQ(vertices, 5);
}

TEST(StrokeGlyph, StraightContinuationHoldsZeroAndShortVerticesAreThinned) {
  frame::TFrameObj f;
  // Five 20-unit strokes along x, then up and back diagonally.
  const auto shape = Polygon({{0, 0}, {20, 0}, {40, 0}, {60, 0}, {80, 0}, {100, 0}, {100, 100}});
  FillStrokeGlyph(f, &shape, GlyphParams(48), 0);
  std::vector<Pt> vertices;
  for (const auto& p : Points(f)) {
    if (std::get<2>(p) == 2) vertices.push_back(p);
  }
  // The vertices at x 40 and 80 are dropped; never two in a row, never the first.
  const std::vector<Pt> want = {
      {2068, 2048, 2, 0}, {2108, 2048, 2, 0},
      {2148, 2048, 2, 5}, {2148, 1948, 2, 6},  // 135 degrees: trunc(0.75 * 10 + 0.5) = 8, capped at 6
      {2048, 2048, 2, 6},                      // last stroke
      {2048, 2048, 2, 1},                      // contour end
  };
  EXPECT_EQ(vertices, want);
}

TEST(StrokeGlyph, ContoursAreJoinedByDarkRunsAndTheGlyphEndsAtItsAdvance) {
  TStrokeCollection s = Polygon({{0, 0}, {100, 0}, {100, 100}});
  const TStrokeCollection second = Polygon({{1000, 0}, {1100, 0}, {1100, 100}}, 1);
  for (const auto& st : second.Strokes()) s.Add(st);
  frame::TFrameObj f;
  FillStrokeGlyph(f, &s, GlyphParams(48), 300);  // advance 300 text units = 1200 frame units
  const auto pts = Points(f);
  // Contour 1 starts with its dark hold and lit start point at x 3048.
  auto it = std::find(pts.begin(), pts.end(), Pt{3048, 2048, 0, 6});
  ASSERT_NE(it, pts.end());
  // The run between the contours is dark and creeps towards the start.
  const auto end0 = std::find(pts.begin(), pts.end(), Pt{2048, 2048, 2, 1});
  ASSERT_NE(end0, pts.end());
  for (auto p = end0 + 1; p != it; ++p) EXPECT_EQ(std::get<2>(*p), 0);
  EXPECT_GT(it - end0, 5);
  // The last points creep dark to x 2048 + 1200 on the baseline.
  EXPECT_EQ(std::get<2>(pts.back()), 0);
  EXPECT_EQ(std::get<1>(pts.back()), 2048);
  EXPECT_NEAR(std::get<0>(pts.back()), 3248, 5);
}

TEST(StrokeGlyph, NoOutlineGivesOnlyTheDarkRunToTheAdvance) {
  frame::TFrameObj f;
  FillStrokeGlyph(f, nullptr, GlyphParams(24), 50);
  const auto pts = Points(f);
  ASSERT_GE(pts.size(), 2u);
  EXPECT_EQ(pts.front(), (Pt{2048, 2048, 0, 1}));
  EXPECT_EQ(pts.back(), (Pt{2248, 2048, 0, 1}));
  for (const auto& p : pts) EXPECT_EQ(std::get<2>(p), 0);

  frame::TFrameObj zero;  // even without an advance the frame keeps two points
  FillStrokeGlyph(zero, nullptr, GlyphParams(24), 0);
  EXPECT_EQ(zero.Count(), 2);
}

struct BuildCase {
  const char* face;
  int size;
};

class TrueTypeBuild : public ::testing::TestWithParam<BuildCase> {};

TEST_P(TrueTypeBuild, BuildsTheGlyphSetInGlyphOrder) {
  const auto [face, size] = GetParam();
  text::TGlyphSet glyphs;
  glyphs.glyphIndex[200] = 77;  // codes outside the order keep their entries
  document::TFontChoice choice;
  choice.ttf = false;
  const common::TStatus built = ttf2vct::BuildTrueTypeGlyphs({face, size, 0}, glyphs, &choice);
  ASSERT_TRUE(built) << built.Error();

  EXPECT_TRUE(choice.ttf);
  EXPECT_EQ(choice.name, face);
  EXPECT_EQ(choice.size, size);

  ASSERT_EQ(glyphs.FrameCount(), text::kGlyphCount);
  for (int k = 0; k < text::kGlyphCount; ++k) {
    EXPECT_EQ(glyphs.glyphChar[static_cast<size_t>(k)], text::kGlyphOrder[static_cast<size_t>(k)]);
    const auto& f = *glyphs.GetFrame(k);
    EXPECT_GE(f.Count(), 2) << k;
    EXPECT_LT(f.Count(), frame::kMaxFramePoints) << k;
    for (int32_t i = 0; i < f.Count(); ++i) {
      EXPECT_GE(f.PointAt(i).x, 0);
      EXPECT_LT(f.PointAt(i).x, 4096);
      EXPECT_GE(f.PointAt(i).y, 0);
      EXPECT_LT(f.PointAt(i).y, 4096);
    }
  }
  EXPECT_EQ(glyphs.glyphIndex[' '], 105);
  EXPECT_EQ(glyphs.glyphIndex['A'], 1);
  EXPECT_EQ(glyphs.glyphIndex[246], 106);
  EXPECT_EQ(glyphs.glyphIndex[200], 77);
  EXPECT_EQ(glyphs.glyphIndex['~'], -1);

  // The six space frames are identical.
  for (int k : {32, 52, 53, 104, 105}) {
    EXPECT_EQ(Points(*glyphs.GetFrame(k)), Points(*glyphs.GetFrame(0))) << k;
  }

  // Lead-in and advance come from the widths at round(ratio * 1024) points;
  // 'A' gets 120 * ratio outline units more lead-in.
  ttf2vct::TTTFToVectorConverter c({face, size, 0});
  std::array<ttf2vct::TABC, 256> abc{};
  const double ratio = size / 48.0;
  ASSERT_TRUE(c.AbcWidths(static_cast<int>(std::nearbyint(ratio * 1024)), abc));
  EXPECT_EQ(glyphs.leadIn['A'], (abc['A'].a + static_cast<int>(std::nearbyint(120 * ratio)) + 2) / 4);
  EXPECT_EQ(glyphs.leadIn['B'], (abc['B'].a + 2) / 4);
  EXPECT_EQ(glyphs.advance['W'], (abc['W'].b + abc['W'].c + 2) / 4);
}

INSTANTIATE_TEST_SUITE_P(Installed, TrueTypeBuild,
                         ::testing::Values(BuildCase{"Arial", 48}, BuildCase{"Arial", 24},
                                           BuildCase{"Arial", 12}, BuildCase{"Arial", 6},
                                           BuildCase{"DejaVu Sans", 24}, BuildCase{"DejaVu Sans", 48}));

TEST(TrueTypeBuild, SplinesBecomeSingleStrokesAtSixPoints) {
  // 'O' at 48 points has twice the spline strokes it has at 6 points (scaled
  // back to the same size, the point counts differ accordingly).
  ttf2vct::TTTFToVectorConverter c({"Arial", 48, 0});
  c.SetPrecision(ttf2vct::GlyphParams(6).precision);
  const auto coarse = c.Convert('O');
  c.SetPrecision(ttf2vct::GlyphParams(48).precision);
  const auto fine = c.Convert('O');
  ASSERT_TRUE(coarse && fine);
  EXPECT_LT(coarse->Count() * 3 / 2, fine->Count());
}

TEST(TrueTypeBuild, BadSizeLeavesTheGlyphSetUnchanged) {
  text::TGlyphSet glyphs;
  ASSERT_TRUE(ttf2vct::BuildTrueTypeGlyphs({"Arial", 24, 0}, glyphs, nullptr));
  const auto before = Points(*glyphs.GetFrame(1));
  EXPECT_EQ(ttf2vct::BuildTrueTypeGlyphs({"Arial", 0, 0}, glyphs, nullptr).Error(),
            "Font size 0 cannot be built (sizes 1 to 192 can)");
  ASSERT_EQ(glyphs.FrameCount(), text::kGlyphCount);
  EXPECT_EQ(Points(*glyphs.GetFrame(1)), before);
}

TEST(TrueTypeBuild, FontChoiceFromASessionRow) {
  // kind 1 + 2 + 16: bold and italic; bits above strikeout are dropped.
  const document::TFontChoice wanted{true, "Arial", 20, 1 + 2 + 16};
  document::TFontChoice record{false, "old.kvf", 16, 0};
  text::TGlyphSet glyphs;
  const common::TStatus built = text::ApplyFontChoice(wanted, glyphs, record);
  ASSERT_TRUE(built) << built.Error();
  EXPECT_TRUE(record.ttf);
  EXPECT_EQ(record.name, "Arial");
  EXPECT_EQ(record.size, 20);
  EXPECT_EQ(record.style, 3);
  EXPECT_EQ(glyphs.FrameCount(), text::kGlyphCount);

  // Bold glyphs are wider than regular ones.
  text::TGlyphSet regular;
  ASSERT_TRUE(text::ApplyFontChoice({true, "Arial", 20, 0}, regular, record));
  EXPECT_GT(glyphs.advance['m'], regular.advance['m']);
}

namespace {

// The bytes of the font file fontconfig resolves "DejaVu Sans" to, and where
// each of its tables lies.
struct TFontFile {
  std::vector<uint8_t> bytes;
  std::pair<size_t, size_t> Table(const char* tag) const {
    const size_t tables = (size_t{bytes[4]} << 8) | bytes[5];
    for (size_t t = 0; t < tables; ++t) {
      const uint8_t* r = bytes.data() + 12 + 16 * t;
      auto be32 = [](const uint8_t* p) {
        return (size_t{p[0]} << 24) | (size_t{p[1]} << 16) | (size_t{p[2]} << 8) | p[3];
      };
      if (std::equal(tag, tag + 4, r)) return {be32(r + 8), be32(r + 12)};
    }
    return {0, 0};
  }
};

std::optional<TFontFile> InstalledFont() {
  const ttf2vct::TTTFToVectorConverter c({"DejaVu Sans", 24, 0});
  if (!c.HasHandle()) return std::nullopt;
  std::ifstream in(c.FacePath(), std::ios::binary);
  TFontFile f{std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {})};
  if (f.bytes.size() < 12 || f.Table("glyf").second == 0 || f.Table("loca").second == 0) return std::nullopt;
  return f;
}

}  // namespace

// A font whose glyph table cannot be read is an error naming the font, never
// a set of blank glyphs; the glyph set stays as it was.
TEST(TrueTypeBuild, DamagedGlyphTablesAreRefusedNamingTheFont) {
  const std::optional<TFontFile> font = InstalledFont();
  if (!font) GTEST_SKIP() << "no TrueType-outline font for \"DejaVu Sans\"";
  const struct {
    const char* name;
    std::function<void(std::vector<uint8_t>&, std::pair<size_t, size_t>, std::pair<size_t, size_t>)> damage;
    const char* says;
  } cases[] = {
      {"intact", [](auto&, auto, auto) {}, nullptr},
      {"locations past the glyph table",
       [](auto& b, auto, auto loca) {
         std::fill_n(b.begin() + static_cast<long>(loca.first + 40), 20, 0xEE);
       },
       "lies outside its glyph table"},
      {"glyph table of 0xFF bytes",
       [](auto& b, auto glyf, auto) {
         std::fill_n(b.begin() + static_cast<long>(glyf.first), glyf.second, 0xFF);
       },
       "cannot be read"},
      {"glyph table of zeros",
       [](auto& b, auto glyf, auto) {
         std::fill_n(b.begin() + static_cast<long>(glyf.first), glyf.second, 0);
       },
       "none of its characters has an outline"},
  };
  text::TGlyphSet glyphs;
  ASSERT_TRUE(ttf2vct::BuildTrueTypeGlyphs({"Arial", 24, 0}, glyphs, nullptr));
  const auto before = Points(*glyphs.GetFrame(1));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = font->bytes;
    c.damage(bytes, font->Table("glyf"), font->Table("loca"));
    ttf2vct::TTTFToVectorConverter conv({"Broken", 24, 0}, bytes, "broken.ttf");
    text::TGlyphSet built;
    const common::TStatus status = ttf2vct::BuildTrueTypeGlyphs(conv, c.says ? glyphs : built);
    if (c.says == nullptr) {
      EXPECT_TRUE(status) << status.Error();
      EXPECT_EQ(built.FrameCount(), text::kGlyphCount);
      continue;
    }
    ASSERT_FALSE(status);
    EXPECT_EQ(status.Error().rfind("Cannot read the glyphs of font file broken.ttf: ", 0), 0u)
        << status.Error();
    EXPECT_NE(status.Error().find(c.says), std::string::npos) << status.Error();
    EXPECT_EQ(Points(*glyphs.GetFrame(1)), before);
  }
}
