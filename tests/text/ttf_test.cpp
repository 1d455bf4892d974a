#include <gtest/gtest.h>

#include <algorithm>

#include "text/ttf2vct.h"

using ttf2vct::PixelsPerEm;
using ttf2vct::TTTFont;
using ttf2vct::TTTFToVectorConverter;

TEST(TrueType, PointsToPixelsAt96Dpi) {
  EXPECT_EQ(PixelsPerEm(1024), 1365);
  EXPECT_EQ(PixelsPerEm(48), 64);
  EXPECT_EQ(PixelsPerEm(24), 32);
  EXPECT_EQ(PixelsPerEm(7), 9);  // 9.33
  EXPECT_EQ(PixelsPerEm(5), 7);  // 6.67
}

TEST(TrueType, PrecisionOutsideRangeIsIgnored) {
  TTTFToVectorConverter c;
  EXPECT_EQ(c.Precision(), 8);
  c.SetPrecision(0);
  c.SetPrecision(101);
  EXPECT_EQ(c.Precision(), 8);
  c.SetPrecision(100);
  EXPECT_EQ(c.Precision(), 100);
}

TEST(TrueType, ArialResolvesToAMetricCompatibleFace) {
  TTTFToVectorConverter c(TTTFont{"Arial", 24, 0});
  ASSERT_TRUE(c.HasHandle()) << c.Error();
  EXPECT_EQ(c.FamilyName(), "Liberation Sans");
  TTTFToVectorConverter b(TTTFont{"Arial", 24, TTTFont::Bold | TTTFont::Italic});
  ASSERT_TRUE(b.HasHandle());
  EXPECT_NE(b.FacePath(), c.FacePath());
}

struct FaceCase {
  const char* face;
};

class TrueTypeFaces : public ::testing::TestWithParam<FaceCase> {};

TEST_P(TrueTypeFaces, OutlinesAreTakenAt1024PointsYUp) {
  TTTFToVectorConverter c(TTTFont{GetParam().face, 28, 0});
  ASSERT_TRUE(c.HasHandle()) << c.Error();
  c.SetPrecision(2);

  const auto o = c.Convert('O');  // outer and inner ring
  ASSERT_TRUE(o);
  EXPECT_EQ(o->ContourCount(), 2);

  const auto t = c.Convert('T');  // one contour, cap height around 0.72 em = ~980 px
  ASSERT_TRUE(t);
  EXPECT_EQ(t->ContourCount(), 1);
  int top = 0;
  int bottom = 1 << 20;
  for (const auto& s : t->Strokes()) {
    top = std::max({top, s.y1, s.y2});
    bottom = std::min({bottom, s.y1, s.y2});
  }
  EXPECT_EQ(bottom, 0);  // sits on the baseline
  EXPECT_GT(top, 900);
  EXPECT_LT(top, 1050);

  // Strokes of a contour join end to start, and the last returns to the first.
  for (const auto* s : {&o, &t}) {
    const auto& v = (*s)->Strokes();
    for (size_t i = 1; i < v.size(); ++i) {
      if (v[i].contour != v[i - 1].contour) continue;
      EXPECT_EQ(v[i].x1, v[i - 1].x2);
      EXPECT_EQ(v[i].y1, v[i - 1].y2);
    }
  }

  // Windows-1252 128 is the euro sign; a code point the face lacks gives nothing.
  EXPECT_TRUE(c.HasGlyph(128));
  EXPECT_TRUE(c.Convert(128));
  c.unicode = true;
  EXPECT_TRUE(c.Convert(0x20AC));
  EXPECT_FALSE(c.Convert(0xE123));
  EXPECT_FALSE(c.Convert(' '));  // no outline
}

TEST_P(TrueTypeFaces, AbcWidthsAddUpToTheAdvance) {
  TTTFToVectorConverter c(TTTFont{GetParam().face, 28, 0});
  std::array<ttf2vct::TABC, 256> abc{};
  ASSERT_TRUE(c.AbcWidths(48, abc));
  // 'l' is a narrow upright stem with space on both sides.
  EXPECT_GT(abc['l'].a, 0);
  EXPECT_GT(abc['l'].b, 0);
  EXPECT_GT(abc['l'].c, 0);
  // The space has no black box.
  EXPECT_EQ(abc[' '].a, 0);
  EXPECT_EQ(abc[' '].b, 0);
  EXPECT_GT(abc[' '].c, 0);
  // Widths scale with the size.
  std::array<ttf2vct::TABC, 256> big{};
  ASSERT_TRUE(c.AbcWidths(1024, big));
  const int w48 = abc['W'].a + abc['W'].b + abc['W'].c;
  const int w1024 = big['W'].a + big['W'].b + big['W'].c;
  EXPECT_NEAR(w1024, w48 * 1024 / 48, 1024 / 48);
}

INSTANTIATE_TEST_SUITE_P(Installed, TrueTypeFaces,
                         ::testing::Values(FaceCase{"Liberation Sans"}, FaceCase{"DejaVu Sans"}),
                         [](const auto& param) {
                           std::string n = param.param.face;
                           n.erase(std::remove(n.begin(), n.end(), ' '), n.end());
                           return n;
                         });

TEST(TrueType, LiberationSansWidthsMatchArialMetrics) {
  // Arial's advance widths: 'A' 1366/2048 em, space 569/2048 em; at 1024 points
  // (1365 pixels per em) that is 910 and 379 pixels.
  TTTFToVectorConverter c(TTTFont{"Arial", 24, 0});
  std::array<ttf2vct::TABC, 256> abc{};
  ASSERT_TRUE(c.AbcWidths(1024, abc));
  EXPECT_EQ(abc['A'].a + abc['A'].b + abc['A'].c, 910);
  EXPECT_EQ(abc[' '].c, 379);
}
