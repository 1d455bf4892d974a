#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../devices/kvd_fixture.h"
#include "preview/laser_output.h"
#include "preview/player.h"
#include "preview_fixture.h"
#include "text/running_text.h"

using kvd_test::Calls;
using ::testing::ElementsAre;
using namespace preview_test;

namespace {

// A glyph set with one glyph: 'A', a lit stroke from its origin, 50 text units wide.
class RunningTextPreview : public ::testing::Test {
 protected:
  void SetUp() override {
    frame::TFrameObj* g = glyphs_.AddFrame();
    g->AddPoint(2048, 2048, 0, 1, 0, 255, 255, 255);
    g->AddPoint(2148, 1948, 0, 1, 0, 255, 255, 255);
    glyphs_.glyphIndex['A'] = 0;
    glyphs_.advance['A'] = 50;
    text_.text = "A";
    player_.SetFrameRate(1000);
    player_.SetOutputMethods([this] { events_.Add("stop"); }, nullptr, [this] { events_.Add("start"); });
  }
  void Play() { player_.Preview(text_, &canvas_, TFrameCanvas::kSize, TFrameCanvas::kSize); }

  /// The x of the glyph's first point at scroll offset o: 4 * (position 1000 + 1000 - o).
  static int GlyphX(int o) { return 4 * (2000 - o); }

  text::TGlyphSet glyphs_;
  text::TRunningTextAnim text_{&glyphs_};
  TFrameCanvas canvas_;
  TEventLog events_;
  preview::TPreviewPlayer player_;
};

// One character: the start offset equals the end (1050), so the first step shows only the
// dark centre point; the glyph is then drawn while it lies inside window coordinates
// 12..1000 (offsets 1060..1980), and the run ends after offset 2050.
TEST_F(RunningTextPreview, ScrollsOneCharacterThroughTheWindowOnce) {
  Play();
  ASSERT_TRUE(player_.WaitForEnd(std::chrono::seconds(20)));
  std::vector<int> want;
  for (int o = 1050; o <= 2050; o += 10) want.push_back(o > 1050 && o < 1988 ? GlyphX(o) : -1);
  EXPECT_EQ(canvas_.Frames(), want);
  EXPECT_THAT(events_.Events(), ElementsAre("start", "stop"));
  EXPECT_EQ(text_.FrameCount(), 1);
  player_.StopPreview(text_);
  EXPECT_EQ(text_.FrameCount(), 0);
}

TEST_F(RunningTextPreview, LoopReturnsToTheStartOffset) {
  player_.SetLoop(true);
  Play();
  ASSERT_TRUE(WaitUntil([&] { return canvas_.Count() >= 103; }, std::chrono::seconds(20)));
  player_.StopPreview(text_);
  const auto frames = canvas_.Frames();
  // Offset 2050 is not shown with the loop on: after offset 2040 comes the start offset again.
  EXPECT_EQ(frames[99], -1);   // offset 2040
  EXPECT_EQ(frames[100], -1);  // offset 1050 again
  EXPECT_EQ(frames[101], GlyphX(1060));
  EXPECT_EQ(frames[102], GlyphX(1070));
}

TEST_F(RunningTextPreview, EmptyTextEndsAtOnceAndNoGlyphSetDoesNothing) {
  text_.text.clear();
  Play();
  ASSERT_TRUE(player_.WaitForEnd(std::chrono::seconds(10)));
  EXPECT_EQ(canvas_.Count(), 0u);
  EXPECT_THAT(events_.Events(), ElementsAre("start", "stop"));

  text::TRunningTextAnim withoutGlyphs(nullptr);
  withoutGlyphs.text = "A";
  player_.Preview(withoutGlyphs, &canvas_, TFrameCanvas::kSize, TFrameCanvas::kSize);
  EXPECT_FALSE(player_.Running());
  EXPECT_THAT(events_.Events(), ElementsAre("start", "stop", "stop"));  // only the stop of the first run
}

TEST_F(RunningTextPreview, EveryStepReachesTheLaser) {
  kvd_test::TPluginDir dir;
  dir.Add(KVD_RECORDER, "r.kvd");
  devices::TLaserDevices list;
  list.StartUp(dir.Path());
  preview::SwitchLaserOutput(player_, list, true);
  Play();
  ASSERT_TRUE(player_.WaitForEnd(std::chrono::seconds(20)));
  player_.StopPreview(text_);
  const auto draws = Calls(dir.Log("r.kvd"), "KVDraw");
  ASSERT_EQ(draws.size(), 101u);
  EXPECT_THAT(draws.front(), ::testing::StartsWith("KVDraw dev=7 show=0 count=1 bytes=15 "));
  EXPECT_THAT(draws.front(), ::testing::HasSubstr(" first=2048,2048,"));
  EXPECT_THAT(draws.front(), ::testing::EndsWith(",0,10"));
  EXPECT_THAT(draws[1],
              ::testing::HasSubstr(" first=" + std::to_string(GlyphX(1060)) + ",2048,255,255,255,255,0"));
  EXPECT_THAT(Calls(dir.Log("r.kvd"), "KVHaltShow"),
              ElementsAre("KVHaltShow dev=7 show=0", "KVHaltShow dev=7 show=0"));
}

}  // namespace
