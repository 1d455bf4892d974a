/*
 * Tests the card encoding of glyph sets: GlyphPointCode's control byte per point, and
 * EncodeGlyphSet building one card frame per glyph frame. In the expected bytes the high nibble is
 * the kind: 0x10, 0x20 or 0x30 for glyph points, 0x40 for a colour record and 0x00 for a frame's
 * last point. The dwell is added on top.
 */
#include "text/sms_font.h"

#include <gtest/gtest.h>

#include "text/ttf_glyphs.h"

using text::GlyphPointCode;

TEST(GlyphPointCode, Cases) {
  struct Case {
    uint8_t T, S, F, F2, want;
  };
  for (const Case& c : {
           Case{2, 3, 1, 1, 0x13},     // lit between lit points
           Case{2, 0, 1, 1, 0x10},     // dwell 0 stays 0 for 0x10
           Case{1, 0, 0, 1, 0x21},     // from a dark point: dwell at least 1
           Case{1, 4, 1, 0, 0x24},     // before a dark point
           Case{1, 0, 1, 255, 0x10},   // no point after: 255 counts as lit
           Case{0, 5, 1, 1, 0x35},     // dark
           Case{0, 0, 1, 1, 0x30},     //
           Case{3, 0, 1, 1, 0x41},     // colour record
           Case{9, 2, 1, 1, 0x32},     // any other kind is dark
           Case{1, 0x20, 1, 1, 0x30},  // the dwell is not masked
       }) {
    // Each expected code is a kind base plus the dwell S. For example, the last case adds 0x20 to
    // the 0x10 of a lit point between lit points and gets 0x30.
    EXPECT_EQ(GlyphPointCode(c.T, c.S, c.F, c.F2), c.want)
        << int(c.T) << " " << int(c.S) << " " << int(c.F) << " " << int(c.F2);
  }
}

TEST(EncodeGlyphSet, RecordsOfOneGlyphFrame) {
  text::TGlyphSet g;
  g.AddFrame()->AddGlyphPoint(5, 5, 0, 0, 1);  // one point: skipped
  frame::TFrameObj& f = *g.AddFrame();
  f.AddGlyphPoint(100, 200, 0, 0, 1);
  f.AddGlyphPoint(100, 200, 0, 1, 1);
  f.AddGlyphPoint(300, 200, 0, 2, 5);
  f.AddGlyphPoint(300, 200, 0, 0, 1);

  card::TCardAnim font;
  std::vector<int> progress;
  text::EncodeGlyphSet(g, font, [&](int p) { progress.push_back(p); });
  // Progress is reported in percent per glyph frame, 50 after the first of two frames and 100
  // after the second, the skipped one counting too.
  EXPECT_EQ(progress, (std::vector<int>{50, 100}));
  ASSERT_EQ(font.frames.size(), 1u);
  const card::TCardFrame& cf = *font.frames[0];
  EXPECT_EQ(cf.repeat, 10);
  EXPECT_EQ(cf.colourPoint.Control(), 0x31);
  EXPECT_EQ(cf.colourPoint.Red(), 255);
  EXPECT_EQ(cf.colourPoint.Green(), 255);
  EXPECT_EQ(cf.colourPoint.Blue(), 255);
  struct Rec {
    uint8_t control;
    uint16_t x, y;
  };
  // Every y is stored flipped, 4095 - 200 = 3895, and the last record's control is 0x00.
  const std::vector<Rec> want = {{0x21, 100, 3895}, {0x25, 100, 3895}, {0x31, 300, 3895}, {0x00, 300, 3895}};
  ASSERT_EQ(cf.Count(), 4);
  for (int i = 0; i < 4; ++i) {
    const auto& p = cf.Point(i);
    EXPECT_EQ(p.Control(), want[static_cast<size_t>(i)].control) << i;
    EXPECT_EQ(p.X(), want[static_cast<size_t>(i)].x) << i;
    EXPECT_EQ(p.Y(), want[static_cast<size_t>(i)].y) << i;
    EXPECT_EQ(p.Red(), 0) << i;
    EXPECT_EQ(p.WordLength(), 3) << i;
  }
  EXPECT_EQ(font.Name(), "");
}

TEST(EncodeGlyphSet, FontAnimationOf107Frames) {
  text::TGlyphSet g;
  const common::TStatus built = ttf2vct::BuildTrueTypeGlyphs({"Arial", 24, 0}, g, nullptr);
  ASSERT_TRUE(built) << built.Error();
  card::TCardAnim font;
  // The name set here is cleared by encoding, as checked further down.
  font.SetName("stale");
  text::EncodeGlyphSet(g, font);
  text::EncodeGlyphSet(g, font);  // a second card write replaces, never appends
  ASSERT_EQ(font.frames.size(), static_cast<size_t>(text::kGlyphCount));
  for (int k = 0; k < text::kGlyphCount; ++k) {
    const frame::TFrameObj& gf = *g.GetFrame(k);
    const card::TCardFrame& cf = *font.frames[static_cast<size_t>(k)];
    ASSERT_EQ(cf.Count(), gf.Count()) << k;
    EXPECT_EQ(cf.Point(0).X(), gf.PointAt(0).x) << k;
    // Card y runs the other way from glyph y, so the first point checks 4095 minus the glyph's y.
    EXPECT_EQ(cf.Point(0).Y(), 4095 - gf.PointAt(0).y) << k;
    EXPECT_EQ(cf.Point(cf.Count() - 1).Control(), 0) << k;
    for (int i = 0; i + 1 < cf.Count(); ++i) {
      const uint8_t kind = cf.Point(i).Control() & 0xF0;
      EXPECT_TRUE(kind == 0x10 || kind == 0x20 || kind == 0x30) << k << " " << i;
    }
  }
  EXPECT_EQ(font.Name(), "");
  // Laying out the full encoded font succeeds and takes at least one sector.
  const common::TResult<uint16_t> sectors = font.ComputeLayout();
  ASSERT_TRUE(sectors) << sectors.Error();
  EXPECT_GT(*sectors, 0);

  text::TGlyphSet empty;
  text::EncodeGlyphSet(empty, font);  // nothing to encode: the animation stays
  EXPECT_EQ(font.frames.size(), static_cast<size_t>(text::kGlyphCount));
}
