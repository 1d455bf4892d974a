/*
 * Runs the preview player against a recording laser plug-in and reads the plug-in's log to check
 * what reaches the device and in what order. SwitchLaserOutput attaches output to the player: when
 * on, with a device, each preview run starts with KVInitShow and sends every frame step as KVDraw.
 * Each run end and each stop sends KVHaltShow, even when output is off. TFrameCanvas counts the
 * frames drawn on screen, which the tests compare with the device log.
 */
#include "preview/laser_output.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../devices/kvd_fixture.h"
#include "preview_fixture.h"

using kvd_test::Calls;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace preview_test;

namespace {

// Preview runs against the recording plug-in: what reaches the device, in which order.
class LaserOutput : public ::testing::Test {
 protected:
  // The log length after start-up is remembered so that Log shows only the calls made by each
  // test.
  void SetUp() override {
    dir_.Add(KVD_RECORDER, "recorder.kvd");
    devices_.StartUp(dir_.Path());
    ASSERT_NE(devices_.Current(), nullptr);
    startUpLines_ = dir_.Log("recorder.kvd").size();
    player_.SetFrameRate(1000);
  }
  /// The plug-in's calls since start-up.
  std::vector<std::string> Log() const {
    // Drops the start-up lines and keeps only the calls made after them.
    auto log = dir_.Log("recorder.kvd");
    return {log.begin() + static_cast<std::ptrdiff_t>(startUpLines_), log.end()};
  }
  void Play(anim::TAnimSlot& a) { player_.Preview(a, &canvas_, TFrameCanvas::kSize, TFrameCanvas::kSize); }

  kvd_test::TPluginDir dir_;
  devices::TLaserDevices devices_;
  std::size_t startUpLines_ = 0;
  TFrameCanvas canvas_;
  preview::TPreviewPlayer player_;
};

TEST_F(LaserOutput, StartDrawEveryStepAndHaltAtEveryEnd) {
  std::vector<Frame> frames(3);
  for (int k = 0; k < 600; ++k)
    frames[0].push_back({100 + 6 * k, 1000 + k, true, static_cast<uint8_t>(k), 7, 9});
  frames[1] = {{200, 200}, {300, 300}};
  frames[2] = {{400, 400}, {500, 500}, {600, 600, true, 0, 255, 0}};
  WriteIlda(dir_.Path() / "a.ild", frames);
  anim::TAnimSlot a;
  a.filename = (dir_.Path() / "a.ild").string();

  preview::SwitchLaserOutput(player_, devices_, true);
  Play(a);
  ASSERT_TRUE(player_.WaitForLastFrame(std::chrono::seconds(10)));
  // Five draws means the last frame has been sent again while held.
  ASSERT_TRUE(WaitUntil([&] { return Calls(Log(), "KVDraw").size() >= 5; }));  // the last, held
  player_.StopPreview(a);

  // The first frame as the device must receive it: 600 records of 15 bytes.
  devices::TLaserPointArray expected;
  expected.Resize(600);
  for (std::size_t k = 0; k < 600; ++k) {
    expected.Set(k, {static_cast<int16_t>(100 + 6 * k), static_cast<int16_t>(1000 + k),
                     static_cast<uint8_t>(k), 7, 9, true, 0});
  }
  char first[160];
  std::snprintf(first, sizeof first,
                "KVDraw dev=7 show=0 count=600 bytes=9000 fnv=%08x first=100,1000,0,7,9,255,0",
                kvd_test::Fnv1a(expected.Data(), expected.SizeInBytes()));
  const auto log = Log();
  ASSERT_GE(log.size(), 8u) << ::testing::PrintToString(log);
  EXPECT_EQ(log[0], "KVInitShow dev=7 show=0");  // the switch
  EXPECT_EQ(log[1], "KVInitShow dev=7 show=0");  // the preview start
  EXPECT_EQ(log[2], first);
  EXPECT_THAT(log[3], ::testing::StartsWith("KVDraw dev=7 show=0 count=2 bytes=30 "));
  // The last frame again and again until the stop, as the screen keeps showing it.
  for (std::size_t k = 4; k + 2 < log.size(); ++k) EXPECT_EQ(log[k], log[4]) << k;
  EXPECT_THAT(log[4], ::testing::StartsWith("KVDraw dev=7 show=0 count=3 bytes=45 "));
  EXPECT_EQ(log[log.size() - 2], "KVHaltShow dev=7 show=0");  // the end of the run
  EXPECT_EQ(log[log.size() - 1], "KVHaltShow dev=7 show=0");  // the stop command
}

TEST_F(LaserOutput, SwitchedOffMidRunNoDrawReachesTheDeviceAfterwards) {
  WriteIlda(dir_.Path() / "a.ild", NumberedFrames(3, 100));
  anim::TAnimSlot a;
  a.filename = (dir_.Path() / "a.ild").string();
  // Looping keeps the run going, so the switch-off lands in the middle of it.
  player_.SetLoop(true);
  preview::SwitchLaserOutput(player_, devices_, true);
  Play(a);
  ASSERT_TRUE(WaitUntil([&] { return Calls(Log(), "KVDraw").size() >= 3; }));
  preview::SwitchLaserOutput(player_, devices_, false);
  const std::size_t atSwitch = Log().size();
  const std::size_t screenAtSwitch = canvas_.Count();
  ASSERT_TRUE(WaitUntil([&] { return canvas_.Count() >= screenAtSwitch + 5; }));  // the screen goes on
  player_.StopPreview(a);

  const auto log = Log();
  const std::vector<std::string> after(log.begin() + static_cast<std::ptrdiff_t>(atSwitch), log.end());
  // A step that was already under way may still deliver its frame; after that, never again.
  EXPECT_LE(Calls(after, "KVDraw").size(), 1u) << ::testing::PrintToString(after);
  const auto firstHalt = std::find(after.begin(), after.end(), "KVHaltShow dev=7 show=0");
  ASSERT_NE(firstHalt, after.end());
  EXPECT_THAT(Calls({firstHalt, after.end()}, "KVDraw"), IsEmpty());
  EXPECT_EQ(after.back(), "KVHaltShow dev=7 show=0");
  // Only the switch-on and the preview start ever begin a show; switching off starts nothing new.
  EXPECT_THAT(Calls(log, "KVInitShow"), ElementsAre("KVInitShow dev=7 show=0", "KVInitShow dev=7 show=0"));
}

TEST_F(LaserOutput, OffInstallsHaltOnlyAndNoDeviceInstallsNothing) {
  WriteIlda(dir_.Path() / "a.ild", NumberedFrames(2, 100));
  anim::TAnimSlot a;
  a.filename = (dir_.Path() / "a.ild").string();
  preview::SwitchLaserOutput(player_, devices_, false);
  Play(a);
  ASSERT_TRUE(player_.WaitForEnd(std::chrono::seconds(10)));
  player_.StopPreview(a);
  // With output off, only the halt at the run's end and the halt at the stop reach the plug-in.
  EXPECT_THAT(Log(), ElementsAre("KVHaltShow dev=7 show=0", "KVHaltShow dev=7 show=0"));

  devices::TLaserDevices none;
  preview::SwitchLaserOutput(player_, none, true);
  Play(a);
  ASSERT_TRUE(player_.WaitForEnd(std::chrono::seconds(10)));
  player_.StopPreview(a);
  // Without a device the second run adds nothing to the log, yet the screen drew both runs: 2
  // frames × 2 = 4.
  EXPECT_EQ(Log().size(), 2u);  // nothing more reached the plug-in
  EXPECT_EQ(canvas_.Count(), 4u);
}

TEST_F(LaserOutput, TwoPluginsOnlyTheFirstReceivesTheShow) {
  kvd_test::TPluginDir two;
  two.Add(KVD_RECORDER, "one.kvd");
  two.Add(KVD_RECORDER, "two.kvd");
  devices::TLaserDevices list;
  list.StartUp(two.Path());
  ASSERT_EQ(list.Count(), 2);
  WriteIlda(two.Path() / "a.ild", NumberedFrames(2, 100));
  anim::TAnimSlot a;
  a.filename = (two.Path() / "a.ild").string();
  preview::SwitchLaserOutput(player_, list, true);
  Play(a);
  ASSERT_TRUE(player_.WaitForLastFrame(std::chrono::seconds(10)));
  player_.StopPreview(a);
  const auto used = std::filesystem::path(list.Device(0)->Path()).filename().string();
  const auto unused = std::filesystem::path(list.Device(1)->Path()).filename().string();
  EXPECT_GE(Calls(two.Log(used), "KVDraw").size(), 2u);
  // The second plug-in was only registered and asked for its name.
  EXPECT_THAT(two.Log(unused), ElementsAre("KVRegisterDriver", "KVGetName"));
}

}  // namespace
