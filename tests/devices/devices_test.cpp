/*
 * Tests how TLaserDevices finds, lists, selects and drives the recording test plug-ins, judging
 * each case by the call log that every plug-in copy writes next to itself. Registration checks a
 * plug-in's exports and signature; StartUp scans a folder, lists each valid device and initialises
 * only the chosen or first one. Selection halts the old device before initialising the new one,
 * and the points-per-second value follows the current device. The tests also check that calls from
 * two threads never overlap inside a plug-in, and that a background presence watch follows the
 * current device.
 */
#include "devices/devices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "kvd_fixture.h"

using kvd_test::Calls;
using kvd_test::TPluginDir;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// One registration case: label names the test instance, built is the path of a built plug-in,
// listed is what RegisterPlugin should return, and name and deviceNumber are what the listed
// device should report.
struct RegistrationCase {
  const char* label;
  const char* built;  // empty: a text file, not a library
  bool listed;
  const char* name;
  int deviceNumber;
};

class PluginRegistration : public ::testing::TestWithParam<RegistrationCase> {};

TEST_P(PluginRegistration, ListsOnlyDevicesWithTheSignature) {
  const auto& c = GetParam();
  TPluginDir dir;
  // With no built plug-in, a text file under a plug-in name checks that a file which cannot be
  // loaded is refused.
  auto file = *c.built ? dir.Add(c.built, "plugin.kvd") : dir.Write("plugin.kvd", "not a library");
  devices::TLaserDevices list;
  EXPECT_EQ(list.RegisterPlugin(file), c.listed);
  ASSERT_EQ(list.Count(), c.listed ? 1 : 0);
  if (c.listed) {
    EXPECT_EQ(list.Name(0), c.name);
    EXPECT_EQ(list.Device(0)->Name(), c.name);
    EXPECT_EQ(list.Device(0)->DeviceNumber(), c.deviceNumber);
    // A newly registered device always starts at show 0.
    EXPECT_EQ(list.Device(0)->ShowNumber(), 0);
  }
  // Registering never selects a device, so no device is current afterwards.
  EXPECT_EQ(list.Current(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Variants, PluginRegistration,
    ::testing::Values(RegistrationCase{"Recorder", KVD_RECORDER, true, "Recorder", 7},
                      // Only the first 8 bytes count; a name filling all 21 bytes has no zero byte.
                      RegistrationCase{"LongSignature", KVD_LONG_SIGNATURE, true, "ABCDEFGHIJKLMNOPQRSTU", 3},
                      RegistrationCase{"LowerCase", KVD_LOWER_CASE, false, "", 0},
                      RegistrationCase{"MinusOne", KVD_NOT_A_DEVICE, false, "", 0},
                      RegistrationCase{"NoRegisterExport", KVD_NO_REGISTER, false, "", 0},
                      RegistrationCase{"NoGetNameExport", KVD_MINIMAL, true, "", 7},
                      RegistrationCase{"NotALibrary", "", false, "", 0}),
    [](const auto& p) { return std::string(p.param.label); });

// Both recorder copies register and give their names, but only the one listed first is
// initialised, asked whether it is present and sent the points per second. The lower-case plug-in
// is refused right after KVRegisterDriver.
TEST(LaserDevices, StartUpInitialisesOnlyTheFirstOfTwoPlugins) {
  TPluginDir dir;
  dir.Add(KVD_RECORDER, "one.kvd");
  dir.Add(KVD_RECORDER, "two.kvd");
  dir.Add(KVD_LOWER_CASE, "lower.kvd");
  dir.Add(KVD_RECORDER, "recorder.so");  // wrong extension: never loaded
  devices::TLaserDevices list;
  list.StartUp(dir.Path(), devices::kDefaultPPS);

  ASSERT_EQ(list.Count(), 2);
  ASSERT_EQ(list.Current(), list.Device(0));
  // Which copy comes first depends on directory order, so the file names are read back from the
  // listed devices rather than assumed.
  const auto first = std::filesystem::path(list.Device(0)->Path()).filename().string();
  const auto second = std::filesystem::path(list.Device(1)->Path()).filename().string();
  EXPECT_THAT(dir.Log(first), ElementsAre("KVRegisterDriver", "KVGetName", "KVInitDevice dev=7",
                                          "KVDevicePresent", "KVParams dev=7 show=0 kind=6 value=18000"));
  EXPECT_THAT(dir.Log(second), ElementsAre("KVRegisterDriver", "KVGetName"));
  EXPECT_THAT(dir.Log("lower.kvd"), ElementsAre("KVRegisterDriver"));
  EXPECT_THAT(dir.Log("recorder.so"), IsEmpty());
}

TEST(LaserDevices, NoPluginsMeansNoDeviceAndNoCalls) {
  TPluginDir dir;
  dir.Write("readme.txt", "nothing here");
  devices::TLaserDevices list;
  list.StartUp(dir.Path());
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Current(), nullptr);
  // SetPPS with no current device must do nothing, and StartUp on a missing folder must leave the
  // list empty instead of failing.
  list.SetPPS(20000);  // nothing to forward to
  list.StartUp(dir.Path() / "missing");
  EXPECT_EQ(list.Count(), 0);
}

TEST(LaserDevices, ExtensionMatchIgnoresCaseAndRescanEmptiesTheList) {
  TPluginDir dir;
  dir.Add(KVD_RECORDER, "LOUD.KVD");
  devices::TLaserDevices list;
  list.ScanPlugins(dir.Path());
  ASSERT_EQ(list.Count(), 1);
  auto kept = list.Device(0);
  std::filesystem::remove(dir.Path() / "LOUD.KVD");
  // A rescan rebuilds the list from what is on disk, so the removed file drops out.
  list.ScanPlugins(dir.Path());
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(kept->Name(), "Recorder");  // a device held elsewhere stays usable
}

// Each StartUp or SetPPS sends one KVParams to the current device, so three values give three
// calls in order.
TEST(LaserDevices, SetPPSSendsKindSixOncePerChange) {
  TPluginDir dir;
  dir.Add(KVD_RECORDER, "r.kvd");
  devices::TLaserDevices list;
  list.StartUp(dir.Path(), 18000);
  list.SetPPS(20000);
  list.SetPPS(25000);
  EXPECT_THAT(Calls(dir.Log("r.kvd"), "KVParams"), ElementsAre("KVParams dev=7 show=0 kind=6 value=18000",
                                                               "KVParams dev=7 show=0 kind=6 value=20000",
                                                               "KVParams dev=7 show=0 kind=6 value=25000"));
}

TEST(LaserDevices, SelectDeviceHaltsTheOldOneBeforeInitialisingTheNew) {
  TPluginDir dir;
  auto a = dir.Add(KVD_RECORDER, "a.kvd");
  auto b = dir.Add(KVD_LONG_SIGNATURE, "b.kvd");
  devices::TLaserDevices list;
  ASSERT_TRUE(list.RegisterPlugin(a));
  ASSERT_TRUE(list.RegisterPlugin(b));
  list.SelectDevice(0);
  list.SelectDevice(1);
  // Selecting device 1 sends KVHaltShow and then KVHalt to device 0. SelectDevice itself sends no
  // presence question and no KVParams, unlike StartUp.
  EXPECT_THAT(dir.Log("a.kvd"), ElementsAre("KVRegisterDriver", "KVGetName", "KVInitDevice dev=7",
                                            "KVHaltShow dev=7 show=0", "KVHalt"));
  EXPECT_THAT(Calls(dir.Log("b.kvd"), "KVInitDevice"), ElementsAre("KVInitDevice dev=3"));
  list.SelectDevice(2);  // out of range: only deselects
  EXPECT_EQ(list.Current(), nullptr);
  // Deselecting halts device 1, so its log ends with a single KVHalt.
  EXPECT_THAT(Calls(dir.Log("b.kvd"), "KVHalt"), ElementsAre("KVHalt"));
}

// Draw passes the whole packed array in one call: 600 records of 15 bytes give bytes=9000. The
// hash over Data() confirms the plug-in received exactly those bytes.
TEST(LaserDevice, DrawHandsOverEveryRecordWithTheCount) {
  TPluginDir dir;
  devices::TLaserDevices list;
  ASSERT_TRUE(list.RegisterPlugin(dir.Add(KVD_RECORDER, "r.kvd")));
  devices::TLaserPointArray points;
  points.Resize(600);
  for (std::size_t k = 0; k < 600; ++k) {
    // Fields are x, y, three colour bytes, lit and hold. For k = 0 this is 0, 4095, 0, 10, 20,
    // lit, 0, and the expected log shows lit as 255. The uint8_t cast wraps k above 255.
    points.Set(k, {static_cast<int16_t>(k * 6), static_cast<int16_t>(4095 - k), static_cast<uint8_t>(k), 10,
                   20, k % 2 == 0, static_cast<uint8_t>(k % 16)});
  }
  list.Device(0)->Draw(points);
  char expected[160];
  std::snprintf(expected, sizeof expected,
                "KVDraw dev=7 show=0 count=600 bytes=9000 fnv=%08x first=0,4095,0,10,20,255,0",
                kvd_test::Fnv1a(points.Data(), points.SizeInBytes()));
  EXPECT_THAT(Calls(dir.Log("r.kvd"), "KVDraw"), ElementsAre(expected));
}

TEST(LaserDevice, PluginWithoutDrawReceivesNothing) {
  TPluginDir dir;
  devices::TLaserDevices list;
  ASSERT_TRUE(list.RegisterPlugin(dir.Add(KVD_MINIMAL, "m.kvd")));
  devices::TLaserPointArray points;
  points.Resize(3);
  list.Device(0)->Draw(points);
  list.Device(0)->StartShow();
  // The minimal plug-in has no draw call, so Draw sends nothing, while StartShow still reaches
  // KVInitShow.
  EXPECT_THAT(dir.Log("m.kvd"), ElementsAre("KVRegisterDriver", "KVInitShow dev=7 show=0"));
}

// Calls from the preview thread (draw) and the user-interface thread (show start, points per
// second) must never be inside the plug-in at the same time.
TEST(LaserDevice, CallsFromTwoThreadsNeverOverlap) {
  // The recording plug-in writes an OVERLAP line when it is entered while another call is still
  // inside it. An empty OVERLAP list therefore shows that the device serialises its calls.
  TPluginDir dir;
  devices::TLaserDevices list;
  ASSERT_TRUE(list.RegisterPlugin(dir.Add(KVD_RECORDER, "r.kvd")));
  auto device = list.Device(0);
  devices::TLaserPointArray points;
  points.Resize(50);
  std::thread drawer([&] {
    for (int i = 0; i < 200; ++i) device->Draw(points);
  });
  for (int i = 0; i < 200; ++i) {
    device->SetPPS(5000 + i);
    device->StartShow();
  }
  drawer.join();
  const auto log = dir.Log("r.kvd");
  EXPECT_THAT(Calls(log, "OVERLAP"), IsEmpty());
  // All 200 draws from the second thread must reach the plug-in.
  EXPECT_EQ(Calls(log, "KVDraw").size(), 200u);
}

// While watched, the current device's presence is asked on a thread of its own and follows the
// device away and back; the watch ends with the last answer kept, and choosing a device ends it.
TEST(LaserDevices, AWatchedDeviceIsFollowedAwayAndBack) {
  TPluginDir dir;
  const auto plugin = dir.Add(KVD_RECORDER, "r.kvd");
  // The test controls presence through a file next to the plug-in: while it exists, the recorder
  // answers that it is absent.
  const std::filesystem::path absent = plugin.string() + ".absent";
  devices::TLaserDevices list;
  list.StartUp(dir.Path());
  ASSERT_TRUE(list.CurrentPresent());
  // Polls every 10 ms for at most 500 rounds (about 5 s) until the watch has given more than n
  // answers, then reports whether it did.
  const auto answersAfter = [&](int n) {
    for (int i = 0; i < 500 && list.PresenceWatch().Answers() <= n; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return list.PresenceWatch().Answers() > n;
  };

  list.WatchPresence(true, std::chrono::milliseconds(10));
  ASSERT_TRUE(answersAfter(0));
  EXPECT_TRUE(list.CurrentPresent());
  std::ofstream(absent).put('x');
  ASSERT_TRUE(answersAfter(list.PresenceWatch().Answers() + 1));  // one asked after the change
  EXPECT_FALSE(list.CurrentPresent());
  std::filesystem::remove(absent);
  ASSERT_TRUE(answersAfter(list.PresenceWatch().Answers() + 1));
  EXPECT_TRUE(list.CurrentPresent());

  std::ofstream(absent).put('x');
  ASSERT_TRUE(answersAfter(list.PresenceWatch().Answers() + 1));
  list.WatchPresence(false);
  EXPECT_FALSE(list.PresenceWatch().Watching());
  // The question count is taken after the watch stops. It must not grow during the 50 ms pause.
  const std::size_t asked = Calls(dir.Log("r.kvd"), "KVDevicePresent").size();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(Calls(dir.Log("r.kvd"), "KVDevicePresent").size(), asked);  // no more questions
  EXPECT_FALSE(list.CurrentPresent());                                  // the last answer stays

  list.WatchPresence(true, std::chrono::milliseconds(10));
  // Choosing any device, here none, stops a running watch.
  list.SelectDevice(-1);
  EXPECT_FALSE(list.PresenceWatch().Watching());
  EXPECT_THAT(Calls(dir.Log("r.kvd"), "OVERLAP"), IsEmpty());
}

}  // namespace

// StartUp with a remembered name initialises that device instead of the first and sends it the
// given points per second. Choose then moves to another device, which gets the current value.
TEST(LaserDevices, TheChosenDeviceIsTheOnlyOneInitialised) {
  TPluginDir dir;
  dir.Add(KVD_RECORDER, "a.kvd");
  dir.Add(KVD_LONG_SIGNATURE, "b.kvd");
  const std::string b = "ABCDEFGHIJKLMNOPQRSTU";  // its 21-character name
  devices::TLaserDevices list;
  list.StartUp(dir.Path(), 20000, b);
  // IndexOfChoice turns the remembered name into a list index, which must match the current
  // device.
  ASSERT_EQ(list.Current(), list.Device(list.IndexOfChoice(b)));
  EXPECT_TRUE(list.CurrentPresent());
  EXPECT_THAT(dir.Log("b.kvd"), ElementsAre("KVRegisterDriver", "KVGetName", "KVInitDevice dev=3",
                                            "KVDevicePresent", "KVParams dev=3 show=0 kind=6 value=20000"));
  EXPECT_THAT(dir.Log("a.kvd"), ElementsAre("KVRegisterDriver", "KVGetName"));

  EXPECT_FALSE(list.Choose(b));  // already current: no calls
  list.SetPPS(21000);
  EXPECT_TRUE(list.Choose("Recorder"));
  const auto log = dir.Log("b.kvd");
  // Before the switch, b took the new 21000 value; then it was halted, show first and then the
  // device.
  EXPECT_THAT(std::vector<std::string>(log.end() - 3, log.end()),
              ElementsAre("KVParams dev=3 show=0 kind=6 value=21000", "KVHaltShow dev=3 show=0", "KVHalt"));
  // The newly chosen device is initialised, asked about presence and sent the value set while b
  // was current.
  EXPECT_THAT(dir.Log("a.kvd"), ElementsAre("KVRegisterDriver", "KVGetName", "KVInitDevice dev=7",
                                            "KVDevicePresent", "KVParams dev=7 show=0 kind=6 value=21000"));

  // "none" and a name no plug-in has deselect; the empty choice is the first device.
  for (const char* choice : {"none", "Removed Laser"}) {
    // Choosing the empty name returns to the first device, so each choice starts from a selected
    // device.
    list.Choose("");
    EXPECT_NE(list.Current(), nullptr);
    EXPECT_TRUE(list.Choose(choice)) << choice;
    EXPECT_EQ(list.Current(), nullptr) << choice;
    EXPECT_FALSE(list.CurrentPresent()) << choice;
  }
}
