// Starts, switches and stops previews many times with a user-interface thread that draws
// only when it gets round to it; meant to run under ThreadSanitizer as well.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

#include "../devices/kvd_fixture.h"
#include "preview/laser_output.h"
#include "preview/player.h"
#include "preview_fixture.h"
#include "text/running_text.h"

using kvd_test::Calls;
using namespace preview_test;

namespace {

TEST(PreviewStress, StartSwitchAndStopManyTimes) {
  kvd_test::TPluginDir dir;
  dir.Add(KVD_RECORDER, "r.kvd");
  devices::TLaserDevices list;
  list.StartUp(dir.Path());
  ASSERT_NE(list.Current(), nullptr);
  WriteIlda(dir.Path() / "a.ild", NumberedFrames(4, 100));
  WriteIlda(dir.Path() / "b.ild", NumberedFrames(2, 2000));
  anim::TAnimSlot a;
  a.filename = (dir.Path() / "a.ild").string();
  anim::TAnimSlot b;
  b.filename = (dir.Path() / "b.ild").string();
  text::TGlyphSet glyphs;
  frame::TFrameObj* g = glyphs.AddFrame();
  g->AddPoint(2048, 2048, 0, 1, 0, 255, 255, 255);
  g->AddPoint(2148, 1948, 0, 1, 0, 255, 255, 255);
  glyphs.glyphIndex['A'] = 0;
  glyphs.advance['A'] = 50;
  text::TRunningTextAnim running(&glyphs);
  running.text = "AAA";

  TQueuedUi ui;
  TFrameCanvas canvas;
  preview::TPreviewPlayer player(ui.Calls());
  // The fixed seed makes the 400 steps repeat the same way on every run.
  std::mt19937 rng(1234);
  // Rate 0 holds the current frame, so some stops and switches hit a paused preview.
  const int rates[] = {0, 50, 1000, 2000};
  for (int i = 0; i < 400; ++i) {
    switch (rng() % 8) {
      case 0:
        player.Preview(a, &canvas, TFrameCanvas::kSize, TFrameCanvas::kSize);
        break;
      case 1:
        player.Preview(b, &canvas, TFrameCanvas::kSize, TFrameCanvas::kSize);
        break;
      case 2:
        player.Preview(running, &canvas, TFrameCanvas::kSize, TFrameCanvas::kSize);
        break;
      case 3:
        preview::SwitchLaserOutput(player, list, rng() % 2 == 0);
        break;
      case 4:
        player.SetFrameRate(rates[rng() % 4]);
        break;
      case 5:
        player.SetLoop(!player.Loop());
        break;
      case 6:
        // Slot a is passed even when b or the running text is playing; the final check after
        // StopPreview(a) expects nothing left running.
        player.StopPreview(a);
        break;
      case 7:
        list.SetPPS(static_cast<int32_t>(5000 + rng() % 20000));
        break;
    }
    // This thread plays the user-interface thread: queued draws from the preview thread run only
    // here, so between steps they are pumped three times, 300 microseconds apart.
    for (int k = 0; k < 3; ++k) {
      ui.Pump();
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  }
  player.StopPreview(a);
  EXPECT_FALSE(player.Running());
  EXPECT_GT(canvas.Count(), 0u);
  EXPECT_THAT(Calls(dir.Log("r.kvd"), "OVERLAP"), ::testing::IsEmpty());
}

}  // namespace
