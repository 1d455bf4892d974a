// The Ether Dream plug-in against the Ether Dream emulator on the loopback: what the plug-in
// streams arrives in the emulator's dump of every command and point. Every configuration here
// says Scan=none and Host=127.0.0.1, except the one listening test, which only listens for the
// emulator's datagrams to 127.0.0.1: these tests send nothing off the loopback.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "devices/devices.h"
#include "etherdream_peer_fixture.h"
#include "etherdream_proxy.h"
#include "etherdream_wire.h"
#include "frames/anim.h"
#include "preview/laser_points.h"

namespace {

using namespace std::chrono_literals;
using etherdream::TDacPoint;
using etherdream_test::TDump;
using etherdream_test::TPeer;
using TClock = std::chrono::steady_clock;
using TPoints = std::vector<TDacPoint>;

constexpr std::size_t kLeadIn = 16;
constexpr std::size_t kTail = 64;

TPoints Convert(const devices::TLaserPointArray& a) {
  return etherdream::FramePoints(reinterpret_cast<const LaserPoint*>(a.Data()),
                                 static_cast<int32_t>(a.Count()));
}

// A straight line of n lit points at height y.
devices::TLaserPointArray Line(int n, int y) {
  devices::TLaserPointArray a;
  a.Resize(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    devices::TLaserPointValues v{};
    v.x = static_cast<int16_t>(100 + 7 * k);
    v.y = static_cast<int16_t>(y);
    v.green = 255;
    v.lit = true;
    a.Set(static_cast<std::size_t>(k), v);
  }
  return a;
}

// Whether stream is: the lead-in (blanked copies of the first frame's first point), then whole
// frames in the order given (each at least once, a frame never cut), then the tail (blanked
// copies of the last point). Says what differs.
::testing::AssertionResult ShowOf(const TPoints& stream, const std::vector<TPoints>& frames,
                                  bool inOrder = true) {
  if (frames.empty() || stream.size() < kLeadIn + kTail)
    return ::testing::AssertionFailure() << "only " << stream.size() << " points";
  for (std::size_t k = 0; k < kLeadIn; ++k)
    if (stream[k] != etherdream::Blanked(frames[0][0]))
      return ::testing::AssertionFailure() << "lead-in point " << k;
  const auto at = [&](std::size_t pos, const TPoints& f) {
    return pos + f.size() <= stream.size() &&
           std::equal(f.begin(), f.end(), stream.begin() + static_cast<long>(pos));
  };
  std::size_t pos = kLeadIn;
  std::size_t frame = 0;
  std::vector<int> seen(frames.size(), 0);
  for (;;) {
    // In order: the frame again or the next one (the next first: frames may be alike).
    std::size_t next = frames.size();
    for (std::size_t f = 0; f < frames.size(); ++f)
      if ((!inOrder || f == frame || (pos > kLeadIn && f == frame + 1)) && at(pos, frames[f]) &&
          (next == frames.size() || f > next))
        next = f;
    if (next == frames.size()) break;
    frame = next;
    ++seen[frame];
    pos += frames[frame].size();
  }
  // Then only the tail: blanked copies of the last point, at least kTail.
  if (pos == kLeadIn) return ::testing::AssertionFailure() << "no whole frame after the lead-in";
  for (std::size_t k = pos; k < stream.size(); ++k)
    if (stream[k] != etherdream::Blanked(stream[pos - 1]))
      return ::testing::AssertionFailure()
             << "no whole frame and no tail at point " << k << " (after frame " << frame << ")";
  if (stream.size() - pos < kTail)
    return ::testing::AssertionFailure() << "a tail of " << stream.size() - pos;
  if (inOrder && std::count(seen.begin(), seen.end(), 0) != 0)
    return ::testing::AssertionFailure() << "a frame was never played";
  return ::testing::AssertionSuccess();
}

template <typename TCall>
TClock::duration Timed(TCall call) {
  const auto start = TClock::now();
  call();
  return TClock::now() - start;
}

class EtherDreamPeer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(ETHERDREAM_PEER))
      GTEST_SKIP() << "the Ether Dream emulator was not built (it needs ../shared and cargo): "
                   << ETHERDREAM_PEER;
    if (!std::filesystem::exists(ETHERDREAM_RUN_SCRIPT))
      GTEST_SKIP() << "no Ether Dream emulator to start (../shared is absent): " << ETHERDREAM_RUN_SCRIPT;
    dir_ = std::filesystem::temp_directory_path() /
           ("xsp-etherdream-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    port_ = etherdream_test::FreePort();
    ASSERT_GT(port_, 0);
    WriteSettings("");
    peer_ = std::make_unique<TPeer>(ETHERDREAM_PEER, ETHERDREAM_RUN_SCRIPT, dir_ / "peer", port_);
  }
  void TearDown() override {
    devices_.SelectDevice(-1);
    peer_.reset();
    std::error_code ec;
    // A failed test leaves the emulator's dump to look at.
    if (!dir_.empty() && !HasFailure()) std::filesystem::remove_all(dir_, ec);
    if (HasFailure()) std::cerr << "the emulator's dump is in " << dir_ << "\n";
  }

  // The plug-in reads XSP_ETHERDREAM_INI when it connects.
  void WriteSettings(const std::string& extra, bool fixedHost = true) {
    std::ofstream(dir_ / "etherdream.ini")
        << "[EtherDream]\n"
        << (fixedHost ? "Scan=none\nHost=127.0.0.1\n" : "") << "Port=" << port_ << "\n"
        << extra;
    setenv("XSP_ETHERDREAM_INI", (dir_ / "etherdream.ini").c_str(), 1);
  }

  // The plug-in as the only device, chosen.
  devices::TLaserDevice& StartDevice(int32_t pps) {
    EXPECT_TRUE(devices_.RegisterPlugin(ETHERDREAM_PLUGIN));
    devices_.SelectDevice(0);
    devices_.SetPPS(pps);
    return *devices_.Current();
  }

  std::filesystem::path dir_;
  int port_ = 0;
  std::unique_ptr<TPeer> peer_;
  devices::TLaserDevices devices_;
};

TEST_F(EtherDreamPeer, FiveSecondsAt30000PointsASecondWithoutUnderflow) {
  ASSERT_TRUE(peer_->Start());
  devices::TLaserDevice& dac = StartDevice(30000);
  ASSERT_TRUE(dac.DevicePresent());
  EXPECT_EQ(dac.Info(KV_INFO_ADDRESS), "127.0.0.1:" + std::to_string(port_));
  const std::vector<devices::TLaserPointArray> frames = {Line(500, 1000), Line(300, 3000)};
  dac.StartShow();
  TClock::duration slowestDraw{};
  const auto until = TClock::now() + 5s;
  for (int step = 0; TClock::now() < until; ++step) {
    slowestDraw = std::max(slowestDraw, Timed([&] { dac.Draw(frames[static_cast<std::size_t>(step % 2)]); }));
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_LT(Timed([&] { dac.HaltShow(); }), 1s);
  EXPECT_LT(slowestDraw, 50ms);
  // Deselected: the connection closes.
  EXPECT_LT(Timed([&] { devices_.SelectDevice(-1); }), 1s);
  ASSERT_TRUE(peer_->WaitFor([](const TDump& d) { return d.disconnects == 1; }));

  const TDump dump = peer_->Dump();
  EXPECT_EQ(dump.underflows, 0);
  EXPECT_EQ(dump.Count("b"), 1);
  EXPECT_NE(dump.commands[static_cast<std::size_t>(std::find_if(dump.commands.begin(), dump.commands.end(),
                                                                [](const auto& c) { return c.what == "b"; }) -
                                                   dump.commands.begin())]
                .line.find("rate=30000"),
            std::string::npos);
  const TPoints stream = dump.AckedPoints();
  EXPECT_GT(stream.size(), 5u * 30000 * 9 / 10);
  EXPECT_TRUE(ShowOf(stream, {Convert(frames[0]), Convert(frames[1])}, false));
  EXPECT_EQ(dump.commands.back().what, "s");
}

TEST_F(EtherDreamPeer, ALostDacNeitherBlocksNorStaysLost) {
  ASSERT_TRUE(peer_->Start());
  devices::TLaserDevice& dac = StartDevice(20000);
  ASSERT_TRUE(dac.DevicePresent());
  const auto frame = Line(200, 2000);
  dac.StartShow();
  dac.Draw(frame);
  ASSERT_TRUE(peer_->WaitFor([](const TDump& d) { return d.AckedPoints().size() > 2000; }));
  peer_->Kill();

  // Not present soon after, and no call waits for the network meanwhile.
  TClock::duration slowest{};
  bool gone = false;
  for (int i = 0; i < 150 && !gone; ++i) {
    slowest = std::max(slowest, Timed([&] { dac.Draw(frame); }));
    slowest = std::max(slowest, Timed([&] { gone = !dac.DevicePresent(); }));
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_TRUE(gone);
  EXPECT_LT(slowest, 50ms);
  EXPECT_NE(
      dac.Info(KV_INFO_PROBLEM).value_or("").find("lost the connection to the Ether Dream at 127.0.0.1:"),
      std::string::npos);

  // The DAC back (on the same port): the show goes on without being asked.
  TPeer again(ETHERDREAM_PEER, ETHERDREAM_RUN_SCRIPT, dir_ / "again", port_);
  ASSERT_TRUE(again.Start());
  ASSERT_TRUE(again.WaitFor([](const TDump& d) { return d.AckedPoints().size() > 2000; }));
  EXPECT_TRUE(dac.DevicePresent());
  EXPECT_EQ(dac.Info(KV_INFO_PROBLEM), "");
  EXPECT_LT(Timed([&] { dac.HaltShow(); }), 1s);
  ASSERT_TRUE(
      again.WaitFor([](const TDump& d) { return !d.commands.empty() && d.commands.back().what == "s"; }));
  EXPECT_TRUE(ShowOf(again.Dump().AckedPoints(), {Convert(frame)}));
}

TEST_F(EtherDreamPeer, NoDacMeansNotPresentWithTheReason) {
  WriteSettings("ScanTimeoutMs=200\n");
  devices::TLaserDevice* dac = nullptr;
  EXPECT_LT(Timed([&] { dac = &StartDevice(20000); }), 1s);
  EXPECT_FALSE(dac->DevicePresent());
  EXPECT_EQ(dac->Info(KV_INFO_PROBLEM),
            "no Ether Dream answered at 127.0.0.1:" + std::to_string(port_) + " within 200 ms");
  EXPECT_EQ(dac->Info(KV_INFO_FAMILY), "Ether Dream");
  // Output on, frames, halt: nothing waits.
  EXPECT_LT(Timed([&] {
              dac->StartShow();
              dac->Draw(Line(10, 10));
              dac->HaltShow();
            }),
            100ms);
}

TEST_F(EtherDreamPeer, ABufferFullRefusalLosesNoPoint) {
  ASSERT_TRUE(peer_->Start());
  etherdream_test::TProxy proxy(port_);
  // A deep buffer: this test is about the DAC's answer, not about a busy machine.
  std::ofstream(dir_ / "etherdream.ini")
      << "[EtherDream]\nScan=none\nHost=127.0.0.1\nBufferMs=200\nPort=" << proxy.Port() << "\n";
  devices::TLaserDevice& dac = StartDevice(20000);
  ASSERT_TRUE(dac.DevicePresent());
  const auto frame = Line(150, 2000);
  dac.StartShow();
  dac.Draw(frame);
  ASSERT_TRUE(peer_->WaitFor([](const TDump& d) { return d.AckedPoints().size() > 1000; }));
  for (int i = 0; i < 3; ++i) {
    proxy.RefuseNextData();
    std::this_thread::sleep_for(150ms);
  }
  EXPECT_EQ(proxy.Refused(), 3);
  dac.HaltShow();
  ASSERT_TRUE(
      peer_->WaitFor([](const TDump& d) { return !d.commands.empty() && d.commands.back().what == "s"; }));
  const TDump dump = peer_->Dump();
  EXPECT_TRUE(ShowOf(dump.AckedPoints(), {Convert(frame)}));  // the refused points came again, in order
  EXPECT_EQ(dump.underflows, 0);
  EXPECT_TRUE(dac.DevicePresent());
}

TEST_F(EtherDreamPeer, AnEmergencyStopStopsTheOutputUntilTheNextShowStart) {
  ASSERT_TRUE(peer_->Start());
  etherdream_test::TProxy proxy(port_);
  // A deep buffer: this test is about the DAC's answer, not about a busy machine.
  std::ofstream(dir_ / "etherdream.ini")
      << "[EtherDream]\nScan=none\nHost=127.0.0.1\nBufferMs=200\nPort=" << proxy.Port() << "\n";
  devices::TLaserDevice& dac = StartDevice(20000);
  const auto frame = Line(150, 2000);
  dac.StartShow();
  dac.Draw(frame);
  ASSERT_TRUE(peer_->WaitFor([](const TDump& d) { return d.AckedPoints().size() > 1000; }));
  proxy.PressEmergencyStop();
  ASSERT_TRUE(peer_->WaitFor([](const TDump& d) { return d.Count("estop") == 1; }));
  std::this_thread::sleep_for(300ms);  // frames keep coming; the plug-in must not clear the stop itself
  for (int i = 0; i < 5; ++i) dac.Draw(frame);
  std::this_thread::sleep_for(200ms);
  TDump dump = peer_->Dump();
  EXPECT_EQ(dump.Count("c"), 0);
  const auto stop = std::find_if(dump.commands.begin(), dump.commands.end(),
                                 [](const auto& c) { return c.what == "estop"; });
  EXPECT_TRUE(std::none_of(stop, dump.commands.end(),
                           [](const auto& c) { return c.what == "d" && c.response == "ACK"; }));
  EXPECT_NE(dac.Info(KV_INFO_PROBLEM).value_or("").find("reported an emergency stop"), std::string::npos);
  EXPECT_LT(Timed([&] { dac.HaltShow(); }), 1s);

  // A new show start (the user's) clears it, and the output comes back.
  const std::size_t before = dump.AckedPoints().size();
  dac.StartShow();
  dac.Draw(frame);
  ASSERT_TRUE(peer_->WaitFor([&](const TDump& d) { return d.AckedPoints().size() > before + 1000; }));
  dump = peer_->Dump();
  EXPECT_EQ(dump.Count("c"), 1);
  EXPECT_EQ(dac.Info(KV_INFO_PROBLEM), "");
}

// xsp-cli's laser commands as a script runs them: in a scratch folder, with the plug-in in a
// folder named by --plugin-dir, an empty user data folder and configuration folder.
class EtherDreamCli : public EtherDreamPeer {
 protected:
  void SetUp() override {
    EtherDreamPeer::SetUp();
    if (IsSkipped()) return;
    std::filesystem::create_directories(dir_ / "plugins");
    std::filesystem::create_directories(dir_ / "config");
    std::filesystem::copy_file(ETHERDREAM_PLUGIN, dir_ / "plugins" / "etherdream.kvd");
    setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
  }

  struct TRun {
    int code = -1;
    std::string out;  // stdout and stderr
  };
  TRun Cli(const std::string& args) {
    const std::string command = "cd '" + dir_.string() + "' && '" + XSP_CLI + "' " + args +
                                " --plugin-dir plugins --config config 2>&1";
    TRun run;
    FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) return run;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) run.out.append(buffer, n);
    const int status = pclose(out);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
  }

  static nlohmann::json Device(const TRun& run) {
    const auto list = nlohmann::json::parse(run.out, nullptr, false);
    if (list.is_discarded() || !list.contains("devices")) return {};
    for (const auto& d : list["devices"])
      if (d["name"] == "Ether Dream") return d;
    return {};
  }
};

TEST_F(EtherDreamCli, PlayOfARealFileStreamsThoseFramesThenBlanksAndStops) {
  const auto path = std::filesystem::path(XSP_SHARED_DATA_DIR) / "ilda" / "ILDA12K.ild";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no shared ILDA files";
  anim::TAnimSlot reference;
  ASSERT_TRUE(reference.Load(path.string()));
  ASSERT_TRUE(peer_->Start());

  const TRun run = Cli("laser play '" + path.string() + "' --frames 3 --device 'Ether Dream'");
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_NE(run.out.find("played 3 steps"), std::string::npos) << run.out;
  ASSERT_TRUE(peer_->WaitFor([](const TDump& d) { return d.disconnects == 1; }));
  std::vector<TPoints> frames;
  for (int i = 0; i < 3; ++i) {
    devices::TLaserPointArray points;
    preview::BuildLaserPoints(reference.GetFrame(i % reference.FrameCount()), points);
    frames.push_back(Convert(points));
  }
  const TDump dump = peer_->Dump();
  EXPECT_TRUE(ShowOf(dump.AckedPoints(), frames));
  EXPECT_EQ(dump.commands.back().what, "s");
  EXPECT_EQ(dump.underflows, 0);
}

TEST_F(EtherDreamCli, ListAndPlaySayWhetherTheDacIsThereAndWhyNot) {
  {
    const TRun run = Cli("laser list --json");
    ASSERT_EQ(run.code, 0) << run.out;
    const auto dac = Device(run);
    ASSERT_FALSE(dac.is_null()) << run.out;
    EXPECT_EQ(dac["family"], "Ether Dream");
    EXPECT_EQ(dac["address"], "127.0.0.1:" + std::to_string(port_));
    EXPECT_EQ(dac["present"], false);
    EXPECT_EQ(dac["chosen"], true);
    const std::string why =
        "no Ether Dream answered at 127.0.0.1:" + std::to_string(port_) + " within 500 ms";
    EXPECT_EQ(dac["problem"], why);
    const TRun play = Cli("laser play --text HI --device 'Ether Dream'");
    EXPECT_EQ(play.code, 1);
    EXPECT_NE(play.out.find("the laser output device 'Ether Dream' is not present: " + why),
              std::string::npos)
        << play.out;
  }
  // Found by listening for its status datagrams.
  WriteSettings("ScanTimeoutMs=2500\n", false);
  ASSERT_TRUE(peer_->Start(true));
  const TRun run = Cli("laser list --json");
  ASSERT_EQ(run.code, 0) << run.out;
  const auto dac = Device(run);
  EXPECT_EQ(dac["present"], true) << run.out;
  EXPECT_EQ(dac["address"], "127.0.0.1:" + std::to_string(port_));
  EXPECT_TRUE(dac["problem"].is_null());
  EXPECT_EQ(peer_->Dump().Count("d"), 0);  // listing streams nothing
}

}  // namespace
