// The IDN plug-in against a real IDN server on the loopback: what the preview plays arrives in
// the server's dump of every point it was handed. Every configuration here says Scan=none and
// Host=127.0.0.1: these tests never send a datagram off the loopback (the network-down test
// scans, but only inside a network namespace of its own with no interface up).
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "../preview/preview_fixture.h"
#include "devices/devices.h"
#include "frames/anim.h"
#include "idn_server_fixture.h"
#include "preview/laser_output.h"
#include "preview/laser_points.h"
#include "preview/player.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using idn_test::TChunk;
using idn_test::TDumpPoint;
using idn_test::TIdnServer;

// What the server must have received for one preview step: each point once plus once per
// hold, positions widened from 12 to 16 bits (y turned upwards) as unsigned values, colours
// as c x 257, dark points black.
TChunk Expected(const devices::TLaserPointArray& points) {
  // Frame y may reach 4096; the range ends at 4095.
  auto wide = [](int v) {
    v = std::clamp(v, 0, 4095);
    return static_cast<unsigned>(v * 16 + v / 256);
  };
  TChunk out;
  for (std::size_t k = 0; k < points.Count(); ++k) {
    const auto p = points.Get(k);
    const unsigned scale = p.lit ? 257 : 0;
    out.insert(out.end(), 1 + p.hold,
               {wide(p.x), wide(4095 - p.y), p.red * scale, p.green * scale, p.blue * scale});
  }
  return out;
}

class IdnServer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(IDN_SERVER))
      GTEST_SKIP() << "the IDN test server was not built: " << IDN_SERVER;
    if (!std::filesystem::exists(IDN_RUN_SCRIPT))
      GTEST_SKIP() << "no IDN test server to start (../shared is absent): " << IDN_RUN_SCRIPT;
    temp_ = std::make_unique<test_support::TTempDir>();
    dir_ = temp_->Path();
    WriteSettings("ScanTimeoutMs=300\n");
    server_ = std::make_unique<TIdnServer>(IDN_SERVER, IDN_RUN_SCRIPT, dir_ / "server");
  }
  void TearDown() override {
    if (player_ != nullptr) player_.reset();
    server_.reset();
    temp_.reset();
  }

  // The plug-in reads XSP_IDN_INI when it looks for a server. Never a broadcast from a test.
  void WriteSettings(const std::string& extra) {
    std::ofstream(dir_ / "idn.ini") << "[IDN]\nScan=none\nHost=127.0.0.1\n" << extra;
    setenv("XSP_IDN_INI", (dir_ / "idn.ini").c_str(), 1);
  }

  // The IDN plug-in as the only device, chosen at start-up.
  void StartDevices(int32_t pps = 25000) {
    ASSERT_TRUE(devices_.RegisterPlugin(IDN_PLUGIN));
    devices_.SelectDevice(0);
    present_ = devices_.Current()->DevicePresent();
    devices_.SetPPS(pps);
    player_ = std::make_unique<preview::TPreviewPlayer>();
  }

  void Play(anim::TAnimSlot& a, int32_t fps) {
    player_->SetFrameRate(fps);
    player_->Preview(a, nullptr, 0, 0);
  }

  /// Stops the preview on another thread and says whether it ended within the bound.
  bool StopsPromptly(anim::TAnimSlot& a) {
    auto done = std::async(std::launch::async, [&] { player_->StopPreview(a); });
    return done.wait_for(5s) == std::future_status::ready;
  }

  /// With output on, a short preview ends and stops within the bounds (no server to talk to).
  void PlayingNeverBlocks() {
    preview::SwitchLaserOutput(*player_, devices_, true);
    preview_test::WriteIlda(dir_ / "dot.ild", {{{1, 1}}, {{2, 2}}});
    anim::TAnimSlot a;
    a.filename = (dir_ / "dot.ild").string();
    Play(a, 50);
    EXPECT_TRUE(player_->WaitForLastFrame(5s));
    EXPECT_TRUE(StopsPromptly(a));
  }

  std::unique_ptr<test_support::TTempDir> temp_;
  std::filesystem::path dir_;
  std::unique_ptr<TIdnServer> server_;
  devices::TLaserDevices devices_;
  std::unique_ptr<preview::TPreviewPlayer> player_;
  bool present_ = false;
};

TEST_F(IdnServer, DiscoveryFindsTheServerOnTheLoopback) {
  ASSERT_TRUE(server_->Start());
  StartDevices();
  EXPECT_EQ(devices_.Name(0), "IDN network laser");
  EXPECT_TRUE(present_);
  EXPECT_TRUE(server_->Chunks().empty());  // nothing is streamed before output is switched on
}

TEST_F(IdnServer, APreviewOfARealAnimationArrivesStepByStep) {
  for (const char* file : {"laserdac_writer_test.ild", "ILDA12K.ild", "lines.ild"}) {
    SCOPED_TRACE(file);
    const auto path = std::filesystem::path(XSP_SHARED_DATA_DIR) / "ilda" / file;
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no shared ILDA files";
  }
  ASSERT_TRUE(server_->Start());
  StartDevices();
  ASSERT_TRUE(present_);
  preview::SwitchLaserOutput(*player_, devices_, true);

  std::size_t chunksBefore = 0;
  for (const char* file : {"laserdac_writer_test.ild", "ILDA12K.ild", "lines.ild"}) {
    SCOPED_TRACE(file);
    const std::string path = (std::filesystem::path(XSP_SHARED_DATA_DIR) / "ilda" / file).string();
    anim::TAnimSlot reference;
    ASSERT_TRUE(reference.Load(path));
    std::vector<TChunk> expected;
    bool hasDark = false;
    for (int32_t i = 0; i < reference.FrameCount(); ++i) {
      devices::TLaserPointArray points;
      preview::BuildLaserPoints(reference.GetFrame(i), points);
      for (std::size_t k = 0; k < points.Count(); ++k) hasDark = hasDark || !points.Get(k).lit;
      expected.push_back(Expected(points));
    }

    anim::TAnimSlot a;
    a.filename = path;
    Play(a, 10);  // slow enough for the dummy DAC to take every frame
    ASSERT_TRUE(player_->WaitForLastFrame(20s));
    const int closed = server_->Closed();
    player_->StopPreview(a);
    // Every step (the last one held until the stop), then the dark frame of the halt.
    ASSERT_TRUE(server_->WaitForClosed(closed + 1));
    std::this_thread::sleep_for(200ms);  // the halt's dark frame may reach the dump after the log
    ASSERT_TRUE(server_->WaitForChunks(chunksBefore + expected.size() + 1));
    const auto chunks = server_->Chunks();
    ASSERT_GE(chunks.size(), chunksBefore + expected.size() + 1);
    for (std::size_t i = 0; i < expected.size(); ++i)
      EXPECT_EQ(chunks[chunksBefore + i], expected[i]) << "frame " << i;
    for (std::size_t i = chunksBefore + expected.size(); i + 1 < chunks.size(); ++i)
      EXPECT_EQ(chunks[i], expected.back()) << "chunk " << i;
    for (const auto& p : chunks.back()) EXPECT_EQ((TDumpPoint{p.x, p.y, 0, 0, 0}), p);
    if (std::string(file) == "ILDA12K.ild") {
      EXPECT_TRUE(hasDark);
    }
    chunksBefore = chunks.size();
  }
  EXPECT_TRUE(server_->WaitForClosed(3));  // the channel closed after every run
}

TEST_F(IdnServer, HoldsAndTheEmptyFrameArriveAsRepeatedSamples) {
  // A .flc file: a held point (status 2 holds it 4 times), then a frame without points,
  // which the preview sends as a dark centre point held 10 times.
  const uint8_t flc[] = {2,    0,    0,    0,    0, 0, 0,  0,  0,  0, 0,   // two frames
                         1,    0,    0,    0,    0, 0, 0,  0,  0,  0, 0,   // one point
                         0x33, 0x7D, 0x00, 0x40, 0, 0, 10, 20, 30, 2, 0,   // held, lit
                         0,    0,    0,    0,    0, 0, 0,  0,  0,  0, 0};  // no points
  const auto path = dir_ / "held.flc";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(flc), sizeof flc);
  anim::TAnimSlot reference;
  ASSERT_TRUE(reference.Load(path.string()));
  ASSERT_EQ(reference.FrameCount(), 2);
  ASSERT_TRUE(server_->Start());
  StartDevices();
  preview::SwitchLaserOutput(*player_, devices_, true);
  anim::TAnimSlot a;
  a.filename = path.string();
  Play(a, 5);
  ASSERT_TRUE(player_->WaitForLastFrame(10s));
  ASSERT_TRUE(server_->WaitForChunks(2));
  const auto chunks = server_->Chunks();
  devices::TLaserPointArray points;
  preview::BuildLaserPoints(reference.GetFrame(0), points);
  EXPECT_EQ(chunks[0], Expected(points));
  EXPECT_EQ(chunks[0].size(), 5u);
  EXPECT_EQ(chunks[0][0].r, 10u * 257);
  EXPECT_EQ(chunks[1], TChunk(11, (TDumpPoint{2048 * 16 + 8, 2047 * 16 + 7, 0, 0, 0})));
}

TEST_F(IdnServer, BothEndsOfThePointRateAreAccepted) {
  ASSERT_TRUE(server_->Start());
  StartDevices();
  preview::SwitchLaserOutput(*player_, devices_, true);
  std::size_t chunks = 0;
  for (int32_t pps : {5000, 25000}) {
    SCOPED_TRACE(pps);
    devices_.SetPPS(pps);
    preview_test::Frame frame;
    for (int k = 0; k < 500; ++k) frame.push_back({8 * k, 2000, true, 0, 255, 0});
    preview_test::WriteIlda(dir_ / "line.ild", {frame});
    anim::TAnimSlot a;
    a.filename = (dir_ / "line.ild").string();
    Play(a, 5);
    ASSERT_TRUE(player_->WaitForLastFrame(10s));
    const int closed = server_->Closed();
    player_->StopPreview(a);
    ASSERT_TRUE(server_->WaitForChunks(chunks + 2));  // the frame and the dark one of the halt
    ASSERT_TRUE(server_->WaitForClosed(closed + 1));
    std::this_thread::sleep_for(200ms);  // the halt's dark frame may reach the dump after the log
    EXPECT_EQ(server_->Chunks()[chunks].size(), 500u);
    chunks = server_->Chunks().size();
  }
}

// One frame without loop: the screen keeps showing it until the preview is stopped, and the
// laser gets it again every step meanwhile instead of a flash and the dark frame of a halt. A
// server that goes away meanwhile shows in the device's presence, which the window's light and
// the command line follow.
TEST_F(IdnServer, OneFrameWithoutLoopKeepsArrivingUntilStoppedAndAServerGoneShows) {
  ASSERT_TRUE(server_->Start());
  StartDevices();
  ASSERT_TRUE(present_);
  preview::SwitchLaserOutput(*player_, devices_, true);
  devices_.WatchPresence(true, 50ms);
  preview_test::Frame square = {{1000, 1000, false}, {3000, 1000}, {3000, 3000}, {1000, 3000}, {1000, 1000}};
  preview_test::WriteIlda(dir_ / "logo.ild", {square});
  anim::TAnimSlot a;
  a.filename = (dir_ / "logo.ild").string();
  Play(a, 20);
  ASSERT_TRUE(player_->WaitForLastFrame(5s));
  ASSERT_TRUE(server_->WaitForChunks(1));
  const std::size_t first = server_->Chunks().size();
  std::this_thread::sleep_for(1s);  // 20 steps
  const auto chunks = server_->Chunks();
  EXPECT_GE(chunks.size(), first + 10);
  for (const auto& c : chunks) EXPECT_EQ(c, chunks.front());  // the frame, never a dark one
  EXPECT_EQ(server_->Closed(), 0);
  EXPECT_TRUE(player_->Holding());

  player_->StopPreview(a);
  ASSERT_TRUE(server_->WaitForClosed(1));
  std::this_thread::sleep_for(200ms);  // the halt's dark frame may reach the dump after the log
  const auto stopped = server_->Chunks();
  for (const auto& p : stopped.back()) EXPECT_EQ((TDumpPoint{p.x, p.y, 0, 0, 0}), p);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(server_->Chunks().size(), stopped.size());  // nothing after the stop

  // Held again, then the server goes: its refusal of the frames shows within a few steps.
  Play(a, 20);
  ASSERT_TRUE(server_->WaitForChunks(stopped.size() + 2));
  EXPECT_TRUE(devices_.CurrentPresent());
  server_->Stop();
  bool lost = false;
  for (int i = 0; i < 100 && !lost; ++i) {
    std::this_thread::sleep_for(20ms);
    lost = !devices_.CurrentPresent();
  }
  EXPECT_TRUE(lost);
  EXPECT_NE(devices_.WhyCurrentAbsent().find("stopped answering"), std::string::npos)
      << devices_.WhyCurrentAbsent();
  EXPECT_TRUE(StopsPromptly(a));
  devices_.WatchPresence(false);
}

// A looping preview: output off, preview stop and a vanished server never hold it up.
class IdnServerLoop : public IdnServer {
 protected:
  void StartLooping() {
    preview_test::Frame diagonal;
    for (int k = 1; k < 100; ++k) diagonal.push_back({40 * k, 40 * k});
    preview_test::WriteIlda(dir_ / "loop.ild", {diagonal, {{100, 100}, {200, 100}}});
    a_.filename = (dir_ / "loop.ild").string();
    player_->SetLoop(true);
    Play(a_, 20);
  }
  anim::TAnimSlot a_;
};

TEST_F(IdnServerLoop, OutputOffAndStopCloseTheChannel) {
  ASSERT_TRUE(server_->Start());
  StartDevices();
  preview::SwitchLaserOutput(*player_, devices_, true);
  StartLooping();
  ASSERT_TRUE(server_->WaitForChunks(5));
  preview::SwitchLaserOutput(*player_, devices_, false);
  ASSERT_TRUE(server_->WaitForClosed(1));  // the next step halts instead of drawing
  std::this_thread::sleep_for(300ms);      // the halt's dark frame may reach the dump after the log
  const auto chunks = server_->Chunks();
  for (const auto& p : chunks.back()) EXPECT_EQ((TDumpPoint{p.x, p.y, 0, 0, 0}), p);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(server_->Chunks().size(), chunks.size());  // nothing reaches the server while off
  EXPECT_TRUE(player_->Running());

  preview::SwitchLaserOutput(*player_, devices_, true);
  ASSERT_TRUE(server_->WaitForChunks(chunks.size() + 3));
  EXPECT_TRUE(StopsPromptly(a_));
  EXPECT_TRUE(server_->WaitForClosed(2));
  EXPECT_EQ(server_->Opened(), 2);
}

TEST_F(IdnServerLoop, AVanishedServerNeitherBlocksNorStaysLost) {
  ASSERT_TRUE(server_->Start());
  StartDevices();
  preview::SwitchLaserOutput(*player_, devices_, true);
  StartLooping();
  ASSERT_TRUE(server_->WaitForChunks(3));
  server_->Stop();
  // The preview keeps stepping without its server.
  const int32_t before = player_->CurrentIndex();
  bool stepped = false;
  for (int i = 0; i < 100 && !stepped; ++i) {
    std::this_thread::sleep_for(20ms);
    stepped = player_->CurrentIndex() != before;
  }
  EXPECT_TRUE(stepped);
  EXPECT_TRUE(StopsPromptly(a_));

  // A new server: the next show start finds it again.
  TIdnServer again(IDN_SERVER, IDN_RUN_SCRIPT, dir_ / "again");
  ASSERT_TRUE(again.Start());
  StartLooping();
  EXPECT_TRUE(again.WaitForChunks(3));
  EXPECT_TRUE(StopsPromptly(a_));
  EXPECT_TRUE(again.WaitForClosed(1));
}

TEST_F(IdnServer, NoServerMeansNotPresentAndNothingBlocks) {
  const idn_test::TPortLock noServer;  // no other test run's server either
  ASSERT_TRUE(noServer.Held());
  for (const char* settings : {"ScanTimeoutMs=100\n", "Host=\n"}) {
    SCOPED_TRACE(settings);
    WriteSettings(settings);
    devices_ = devices::TLaserDevices();
    StartDevices();
    EXPECT_FALSE(present_);
    PlayingNeverBlocks();
    devices_.SelectDevice(-1);
  }
}

// Only in a network namespace of its own with nothing but a loopback that is down (CTest runs
// it so through unshare): there even the broadcast scan has nowhere to go.
bool NetworkIsolatedAndDown() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool isolated = true;
  for (ifaddrs* i = list; i != nullptr; i = i->ifa_next)
    isolated = isolated && (i->ifa_flags & IFF_LOOPBACK) != 0 && (i->ifa_flags & IFF_UP) == 0;
  freeifaddrs(list);
  return isolated;
}

TEST_F(IdnServer, NetworkDownMeansNotPresentAndNothingBlocks) {
  if (!NetworkIsolatedAndDown()) GTEST_SKIP() << "runs only in an isolated network namespace (unshare -rn)";
  WriteSettings("Scan=all\nScanTimeoutMs=200\n");
  StartDevices();
  EXPECT_FALSE(present_);
  PlayingNeverBlocks();
}

}  // namespace

// xsp-cli's laser commands as a script runs them: in a scratch folder, with the plug-in in a
// folder named by --plugin-dir, an empty user data folder and configuration folder.
class IdnCli : public IdnServer {
 protected:
  void SetUp() override {
    IdnServer::SetUp();
    if (IsSkipped()) return;
    std::filesystem::create_directories(dir_ / "plugins");
    std::filesystem::create_directories(dir_ / "config");
    std::filesystem::copy_file(IDN_PLUGIN, dir_ / "plugins" / "idn.kvd");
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

  // The IDN device of `laser list --json`.
  static nlohmann::json IdnDevice(const TRun& run) {
    const auto list = nlohmann::json::parse(run.out, nullptr, false);
    if (list.is_discarded() || !list.contains("devices")) return {};
    for (const auto& d : list["devices"])
      if (d["name"] == "IDN network laser") return d;
    return {};
  }
};

TEST_F(IdnCli, ListSaysWhetherTheServerIsThere) {
  {
    const idn_test::TPortLock noServer;
    ASSERT_TRUE(noServer.Held());
    const TRun run = Cli("laser list --json");
    ASSERT_EQ(run.code, 0) << run.out;
    const auto idn = IdnDevice(run);
    ASSERT_FALSE(idn.is_null()) << run.out;
    EXPECT_EQ(idn["present"], false);
    EXPECT_EQ(idn["family"], "IDN");
    EXPECT_EQ(idn["problem"], "no IDN server with a laser projector answered at 127.0.0.1 within 300 ms");
    EXPECT_EQ(idn["chosen"], true);  // nothing chosen: the first device found
    EXPECT_EQ(idn["file"], "plugins/idn.kvd");
  }
  ASSERT_TRUE(server_->Start());
  const TRun run = Cli("laser list --json");
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(IdnDevice(run)["present"], true) << run.out;
  EXPECT_EQ(IdnDevice(run)["address"].get<std::string>().rfind("127.0.0.1 (", 0), 0u) << run.out;
  EXPECT_NE(Cli("laser list").out.find("IDN network laser\tpresent\tplugins/idn.kvd"), std::string::npos);
  EXPECT_TRUE(server_->Chunks().empty());  // listing sends no frame
}

TEST_F(IdnCli, PlayOfARealFileSendsItsStepsThenHalts) {
  const auto path = std::filesystem::path(XSP_SHARED_DATA_DIR) / "ilda" / "ILDA12K.ild";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no shared ILDA files";
  anim::TAnimSlot reference;
  ASSERT_TRUE(reference.Load(path.string()));
  ASSERT_TRUE(server_->Start());

  const TRun run =
      Cli("laser play '" + path.string() + "' --frames 3 --pps 25000 --device 'IDN network laser'");
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_NE(run.out.find("played 3 steps"), std::string::npos) << run.out;
  // Three steps (the file goes round when it has fewer frames), then the dark frame of the halt.
  ASSERT_TRUE(server_->WaitForChunks(4));
  const auto chunks = server_->Chunks();
  ASSERT_EQ(chunks.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    devices::TLaserPointArray points;
    preview::BuildLaserPoints(reference.GetFrame(i % reference.FrameCount()), points);
    EXPECT_EQ(chunks[static_cast<std::size_t>(i)], Expected(points)) << "step " << i;
  }
  for (const auto& p : chunks.back()) EXPECT_EQ((TDumpPoint{p.x, p.y, 0, 0, 0}), p);
  EXPECT_TRUE(server_->WaitForClosed(1));

  // A running text: lit points, then the halt.
  const TRun text = Cli("laser play --text 'HI' --frames 12");
  ASSERT_EQ(text.code, 0) << text.out;
  ASSERT_TRUE(server_->WaitForChunks(4 + 13));
  const auto more = server_->Chunks();
  EXPECT_EQ(more.size(), 4u + 13);
  const auto lit = [](const TChunk& c) {
    return std::any_of(c.begin(), c.end(), [](const TDumpPoint& p) { return p.r + p.g + p.b > 0; });
  };
  EXPECT_TRUE(std::any_of(more.begin() + 4, more.end() - 1, lit));
  EXPECT_FALSE(lit(more.back()));
  EXPECT_TRUE(server_->WaitForClosed(2));
}

// A one-frame file: played once it is one step and the halt, as documented; for a time it goes
// out every step; a server that goes away meanwhile ends the play with the reason.
TEST_F(IdnCli, PlayOfOneFrameOnceForATimeAndUntilTheServerGoes) {
  preview_test::WriteIlda(dir_ / "logo.ild", {{{1000, 1000}, {3000, 3000}}});
  ASSERT_TRUE(server_->Start());
  const TRun once = Cli("laser play logo.ild");
  ASSERT_EQ(once.code, 0) << once.out;
  EXPECT_NE(once.out.find("played 1 step of logo.ild"), std::string::npos) << once.out;
  ASSERT_TRUE(server_->WaitForClosed(1));
  ASSERT_TRUE(server_->WaitForChunks(2));
  EXPECT_EQ(server_->Chunks().size(), 2u);  // the frame and the halt's dark one

  const TRun timed = Cli("laser play logo.ild --seconds 1");
  ASSERT_EQ(timed.code, 0) << timed.out;
  ASSERT_TRUE(server_->WaitForClosed(2));
  EXPECT_GE(server_->Chunks().size(), 2u + 5);  // 10 steps at the default rate

  auto lost = std::async(std::launch::async, [this] { return Cli("laser play logo.ild --seconds 20"); });
  ASSERT_TRUE(server_->WaitForChunks(server_->Chunks().size() + 2));
  server_->Stop();
  ASSERT_EQ(lost.wait_for(10s), std::future_status::ready);
  const TRun run = lost.get();
  EXPECT_EQ(run.code, 1) << run.out;
  EXPECT_NE(run.out.find("laser play: the laser output device 'IDN network laser' was lost: the IDN server"),
            std::string::npos)
      << run.out;
}

TEST_F(IdnCli, PlayFailuresSayWhatIsWrongAndSendNothing) {
  const idn_test::TPortLock noServer;
  ASSERT_TRUE(noServer.Held());
  preview_test::WriteIlda(dir_ / "dot.ild", {{{1, 1}}});
  struct TCase {
    const char* args;
    const char* says;
  } cases[] = {
      {"laser play dot.ild --device Nope", "no laser output device named 'Nope' (devices: IDN network laser"},
      {"laser play dot.ild", "the laser output device 'IDN network laser' is not present"},
      {"laser play gone.ild", "gone.ild: "},
      {"laser play --text ''", "an empty text is not shown"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.args);
    const TRun run = Cli(c.args);
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
  }
  std::ofstream(dir_ / "config" / "xsp.ini") << "[Laser]\nDevice=none\n";
  const TRun none = Cli("laser play dot.ild");
  EXPECT_EQ(none.code, 1);
  EXPECT_NE(none.out.find("the settings choose no laser output device ('none'"), std::string::npos)
      << none.out;
}
