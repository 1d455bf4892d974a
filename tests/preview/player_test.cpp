#include "preview/player.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "../devices/kvd_fixture.h"
#include "preview_fixture.h"

using ::testing::ElementsAre;
using namespace preview_test;

namespace {

class PreviewPlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = dir_.Path() / "three.ild";
    WriteIlda(file_, NumberedFrames(3, 100));
    anim_.filename = file_.string();
    player_.SetFrameRate(1000);  // 1 ms steps keep the tests quick
  }
  // Output operations that note their calls in the event log.
  void InstallLoggingOperations() {
    player_.SetOutputMethods(
        [this] { events_.Add("stop"); },
        [this](const devices::TLaserPointArray& p) { events_.Add("draw " + std::to_string(p.Count())); },
        [this] { events_.Add("start"); });
  }
  void Play() { player_.Preview(anim_, &canvas_, TFrameCanvas::kSize, TFrameCanvas::kSize); }

  kvd_test::TPluginDir dir_;
  std::filesystem::path file_;
  anim::TAnimSlot anim_;
  TFrameCanvas canvas_;
  TEventLog events_;
  preview::TPreviewPlayer player_;
};

TEST_F(PreviewPlayer, WithoutLoopAndOutputOffPlaysEachFrameOnceThenStopsOnce) {
  player_.SetOutputMethods([this] { events_.Add("stop"); }, nullptr, nullptr);
  Play();
  ASSERT_TRUE(player_.WaitForEnd(std::chrono::seconds(10)));
  EXPECT_THAT(canvas_.Frames(), ElementsAre(100, 110, 120));
  EXPECT_THAT(events_.Events(), ElementsAre("stop"));
  EXPECT_TRUE(anim_.loaded);  // frames stay until the preview is stopped
  player_.StopPreview(anim_);
  EXPECT_EQ(events_.CountOf("stop"), 2);  // the stop of a stop command comes on top
  EXPECT_EQ(anim_.FrameCount(), 0);
  EXPECT_FALSE(anim_.loaded);
}

// The screen keeps showing the last frame after the end, and so does the laser: the frame goes
// out again every step, and the laser is halted only by a stop or by switching the output off.
TEST_F(PreviewPlayer, WithoutLoopTheLaserKeepsTheLastFrameUntilStopOrOutputOff) {
  for (const bool switchOff : {false, true}) {
    SCOPED_TRACE(switchOff ? "output switched off" : "preview stopped");
    TEventLog events;
    TFrameCanvas canvas;
    preview::TPreviewPlayer player;
    player.SetFrameRate(1000);
    const auto stop = [&events] { events.Add("stop"); };
    player.SetOutputMethods(
        stop,
        [&events](const devices::TLaserPointArray& p) { events.Add("draw " + std::to_string(p.Count())); },
        [&events] { events.Add("start"); });
    player.Preview(anim_, &canvas, TFrameCanvas::kSize, TFrameCanvas::kSize);
    ASSERT_TRUE(player.WaitForLastFrame(std::chrono::seconds(10)));
    ASSERT_TRUE(WaitUntil([&] { return events.CountOf("draw 2") >= 6; }));
    EXPECT_TRUE(player.Holding());
    EXPECT_TRUE(player.Running());
    EXPECT_EQ(events.CountOf("stop"), 0);
    EXPECT_THAT(canvas.Frames(), ElementsAre(100, 110, 120));  // the screen is not drawn again
    if (switchOff) {
      player.SetOutputMethods(stop, nullptr, nullptr);
      ASSERT_TRUE(player.WaitForEnd(std::chrono::seconds(10)));
      EXPECT_EQ(events.Events().back(), "stop");
      EXPECT_EQ(events.CountOf("stop"), 1);
    }
    player.StopPreview(anim_);
    EXPECT_FALSE(player.Running());
    EXPECT_EQ(events.Events().front(), "start");
    EXPECT_EQ(events.Events().back(), "stop");
    EXPECT_EQ(events.CountOf("stop"), 2);  // the run's own, then the stop command's
  }
}

TEST_F(PreviewPlayer, WithLoopStartsAgainUntilStopped) {
  player_.SetLoop(true);
  InstallLoggingOperations();
  Play();
  ASSERT_TRUE(WaitUntil([&] { return canvas_.Count() >= 7; }));
  EXPECT_TRUE(player_.Running());
  player_.StopPreview(anim_);
  EXPECT_FALSE(player_.Running());
  const auto frames = canvas_.Frames();
  for (std::size_t k = 0; k < frames.size(); ++k)
    EXPECT_EQ(frames[k], 100 + 10 * static_cast<int>(k % 3)) << k;
  EXPECT_EQ(events_.CountOf("stop"), 2);  // the thread's own, then the stop command's
  EXPECT_EQ(events_.Events().back(), "stop");
}

TEST_F(PreviewPlayer, FrameRateZeroHoldsTheCurrentFrame) {
  player_.SetFrameRate(0);
  InstallLoggingOperations();
  Play();
  ASSERT_TRUE(WaitUntil([&] { return canvas_.Count() == 1; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(canvas_.Count(), 1u);
  EXPECT_EQ(player_.CurrentIndex(), 0);
  EXPECT_TRUE(player_.Running());
  player_.SetFrameRate(1000);
  ASSERT_TRUE(player_.WaitForLastFrame(std::chrono::seconds(10)));
  EXPECT_THAT(canvas_.Frames(), ElementsAre(100, 110, 120));
  player_.StopPreview(anim_);
}

TEST_F(PreviewPlayer, StopWhilePausedEndsPromptlyAndCallsStop) {
  player_.SetFrameRate(0);
  InstallLoggingOperations();
  Play();
  ASSERT_TRUE(WaitUntil([&] { return canvas_.Count() == 1; }));
  player_.StopPreview(anim_);
  EXPECT_FALSE(player_.Running());
  EXPECT_EQ(events_.CountOf("stop"), 2);
}

TEST_F(PreviewPlayer, NewPreviewStopsTheRunningOneFirst) {
  const auto other = dir_.Path() / "other.ild";
  WriteIlda(other, NumberedFrames(2, 2000));
  anim::TAnimSlot second;
  second.filename = other.string();
  player_.SetLoop(true);
  InstallLoggingOperations();
  Play();
  ASSERT_TRUE(WaitUntil([&] { return canvas_.Count() >= 2; }));
  player_.Preview(second, &canvas_, TFrameCanvas::kSize, TFrameCanvas::kSize);
  ASSERT_TRUE(WaitUntil([&] {
    const auto f = canvas_.Frames();
    return std::count_if(f.begin(), f.end(), [](int x) { return x >= 2000; }) >= 3;
  }));
  player_.StopPreview(second);

  // Frames of the first animation, then only frames of the second.
  const auto frames = canvas_.Frames();
  const auto firstOfSecond = std::find_if(frames.begin(), frames.end(), [](int x) { return x >= 2000; });
  EXPECT_GE(firstOfSecond - frames.begin(), 2);
  EXPECT_TRUE(std::all_of(firstOfSecond, frames.end(), [](int x) { return x >= 2000; }));
  // The first run ended (its thread's stop and the stop command's) before the second began.
  const auto events = events_.Events();
  const auto secondStart =
      std::find(std::find(events.begin(), events.end(), "start") + 1, events.end(), "start");
  ASSERT_NE(secondStart, events.end());
  EXPECT_EQ(*(secondStart - 1), "stop");
  EXPECT_EQ(*(secondStart - 2), "stop");
  EXPECT_EQ(std::count(events.begin(), secondStart, std::string("stop")), 2);
}

TEST_F(PreviewPlayer, MissingFileEndsAtOnce) {
  anim_.filename = (dir_.Path() / "missing.ild").string();
  InstallLoggingOperations();
  Play();
  EXPECT_FALSE(player_.Running());
  EXPECT_EQ(canvas_.Count(), 0u);
  EXPECT_THAT(events_.Events(), ElementsAre("start", "stop", "stop"));
}

TEST_F(PreviewPlayer, NoOperationsInstalledStillPlays) {
  Play();
  ASSERT_TRUE(player_.WaitForEnd(std::chrono::seconds(10)));
  EXPECT_EQ(canvas_.Count(), 3u);
  player_.StopPreview(anim_);
}

TEST_F(PreviewPlayer, FailingDrawOperationIsAbsorbed) {
  std::atomic<int> draws = 0;
  player_.SetOutputMethods([this] { events_.Add("stop"); },
                           [&draws](const devices::TLaserPointArray&) {
                             ++draws;
                             throw std::runtime_error("device gone");
                           },
                           nullptr);
  Play();
  ASSERT_TRUE(player_.WaitForLastFrame(std::chrono::seconds(10)));
  ASSERT_TRUE(WaitUntil([&] { return draws >= 4; }));  // the held last frame fails as well
  player_.StopPreview(anim_);
  EXPECT_EQ(canvas_.Count(), 3u);  // playback went on
  // One per failed draw, the run's own at its end and the stop command's.
  EXPECT_EQ(events_.CountOf("stop"), draws + 2);
}

// A real user-interface thread: drawing waits for it, and stopping must not dead-lock while
// the preview thread waits for a frame to be drawn.
TEST_F(PreviewPlayer, StopDoesNotDeadlockWithAQueuedUserInterface) {
  TQueuedUi ui;
  preview::TPreviewPlayer player(ui.Calls());
  player.SetFrameRate(1000);
  player.SetLoop(true);
  player.Preview(anim_, &canvas_, TFrameCanvas::kSize, TFrameCanvas::kSize);
  for (int i = 0; i < 5; ++i) {
    while (ui.Pump() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The preview thread now waits for the next frame that nobody pumps.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  player.StopPreview(anim_);
  EXPECT_FALSE(player.Running());
  EXPECT_EQ(canvas_.Count(), 5u);
}

}  // namespace
