#include "text/running_text.h"

#include <gtest/gtest.h>

#include "glyph_fixtures.h"

using text_test::Points;
using text_test::Pt;

namespace {

// A glyph set whose every glyph is a lit bar from the origin to its advance.
struct Glyphs {
  text::TGlyphSet g;
  Glyphs() {
    g.SetOrderTables();
    for (int k = 0; k < text::kGlyphCount; ++k) g.AddFrame();
  }
  void Set(uint8_t c, int32_t leadIn, int32_t advance) {
    g.leadIn[c] = leadIn;
    g.advance[c] = advance;
    frame::TFrameObj& f = *g.GetFrame(g.glyphIndex[c]);
    f.Clear();
    f.AddGlyphPoint(2048, 2048, 0, 0, 0);
    f.AddGlyphPoint(2048 + 4 * advance, 2048, 0, 1, 0);
  }
};

}  // namespace

TEST(LayoutText, OneCharacter) {
  Glyphs gs;
  gs.Set('A', 7, 100);
  const auto l = text::LayoutText("A", gs.g);
  EXPECT_EQ(l.position, (std::vector<int16_t>{1000, 1100}));
  EXPECT_EQ(l.startOffset, 1100);
  EXPECT_EQ(l.end, 1100);
  ASSERT_EQ(l.glyph.size(), 1u);
  EXPECT_EQ(l.glyph[0], gs.g.GetFrame(1));
  EXPECT_EQ(text::StepCount(l), 101);
}

TEST(LayoutText, LeadInsAdvancesGapsAnd16BitWrap) {
  Glyphs gs;
  gs.Set('A', 5, 100);
  gs.Set('B', 20, 10000);
  gs.g.glyphIndex['~'] = -1;
  gs.g.leadIn['~'] = 3;
  gs.g.advance['~'] = 50;
  const auto l = text::LayoutText("A~B", gs.g);
  // The first lead-in is not used; a character without glyph still takes its width.
  EXPECT_EQ(l.position, (std::vector<int16_t>{1000, 1103, 1173, 11173}));
  EXPECT_EQ(l.glyph[1], nullptr);
  EXPECT_EQ(l.startOffset, 1103);

  const auto w = text::LayoutText("BBBBB", gs.g);
  EXPECT_EQ(w.position[3], 31060);
  EXPECT_EQ(w.position[4], static_cast<int16_t>(41080 - 65536));
  EXPECT_EQ(w.end, static_cast<int16_t>(51080 - 65536));
}

TEST(ComposeStep, OneCharacterScrollsInFromTheRight) {
  Glyphs gs;
  gs.Set('A', 0, 100);
  const auto l = text::LayoutText("A", gs.g);
  frame::TFrameObj f;

  // First step: nothing wholly visible yet, a dark centre point held 10 times.
  text::ComposeStep(f, l, text::StepOffset(l, 0));
  EXPECT_EQ(Points(f), (std::vector<Pt>{{2048, 2048, 0, 10}}));

  // Second step: the glyph's right edge at window 990, its left at 890.
  text::ComposeStep(f, l, text::StepOffset(l, 1));
  auto pts = Points(f);
  ASSERT_GE(pts.size(), 3u);
  EXPECT_EQ(pts[0], (Pt{4 * 890, 2048, 0, 0}));
  EXPECT_EQ(pts[1], (Pt{4 * 990, 2048, 1, 0}));
  // Then a dark run from the right end back towards the left.
  for (size_t i = 2; i < pts.size(); ++i) {
    EXPECT_EQ(std::get<2>(pts[i]), 0);
    EXPECT_LT(std::get<0>(pts[i]), 4 * 990);
    EXPECT_GE(std::get<0>(pts[i]), 4 * 890);
  }

  // Third step: 10 units further left.
  text::ComposeStep(f, l, text::StepOffset(l, 2));
  EXPECT_EQ(Points(f)[0], (Pt{4 * 880, 2048, 0, 0}));
}

TEST(ComposeStep, GlyphsAreDrawnOnlyWhollyInsideTheWindow) {
  Glyphs gs;
  gs.Set('A', 0, 100);
  gs.Set('B', 0, 100);
  const auto l = text::LayoutText("AB", gs.g);  // A 1000..1100, B 1100..1200
  frame::TFrameObj f;
  struct Case {
    int32_t offset;
    int glyphs;  // lit points / 1 per glyph
  };
  for (const Case& c : {Case{1100, 0}, Case{1101, 1}, Case{1200, 1}, Case{1201, 2}, Case{1987, 2},
                        Case{1988, 1},  // A starts at window 12: gone
                        Case{2088, 0}}) {
    text::ComposeStep(f, l, c.offset);
    int lit = 0;
    for (const auto& p : Points(f)) lit += std::get<2>(p) != 0;
    EXPECT_EQ(lit, c.glyphs) << c.offset;
    if (c.glyphs == 0) {
      EXPECT_EQ(f.Count(), 1) << c.offset;
    }
  }
}

TEST(RunningTextAnim, KeepsOneStepFrame) {
  Glyphs gs;
  gs.Set('A', 0, 100);
  text::TRunningTextAnim run(&gs.g);
  run.text = "A";
  frame::TFrameObj& f = run.StepFrame();
  EXPECT_EQ(&run.StepFrame(), &f);
  EXPECT_EQ(run.FrameCount(), 1);
  text::ComposeStep(f, run.Layout(), 1110);
  EXPECT_EQ(f.Count() > 2, true);

  text::TRunningTextAnim none(nullptr);
  none.text = "A";
  EXPECT_TRUE(none.Layout().glyph.empty());
}
