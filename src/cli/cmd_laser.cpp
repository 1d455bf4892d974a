// xsp-cli laser: the laser driver plug-ins found and a preview played on one of them, through the
// core's preview player with laser output on, as the window's "Preview" button does.
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

#include "app/xsp_core.h"
#include "cli.h"
#include "common/result.h"
#include "common/win1252.h"
#include "devices/plugin_folders.h"
#include "font_options.h"
#include "frames/anim.h"
#include "frames/canvas.h"

namespace {

using namespace std::chrono_literals;

struct TLaserArgs {
  std::vector<std::string> pluginDirs;
  std::string config;
};

struct TListArgs {
  TLaserArgs common;
  bool json = false;
};

struct TPlayArgs {
  TLaserArgs common;
  std::vector<std::string> files;
  std::string text;
  CLI::Option* textOption = nullptr;  // given: play the text
  std::string device;
  std::string pps;
  std::string frames;
  std::string seconds;
  cli::TFontArgs font;
};

// The core as the window builds it, with the plug-in folders the window searches after those
// named with --plugin-dir; no device is initialised at start-up (the command chooses).
struct TLaserCore {
  explicit TLaserCore(const TLaserArgs& args, int32_t pps = devices::kDefaultPPS)
      : core(Setup(args, pps), &messages) {
    // Why the glyph set is empty, when the start-up font could not be built.
    core.fontHook = [this](const document::TFontChoice& choice) {
      fontBuilt = core.BuildGlyphs(choice);
      return fontBuilt.Ok();
    };
    core.StartUp();
  }
  ~TLaserCore() {
    core.DetachPreview();
    core.Lasers().SelectDevice(-1);  // KVHaltShow and KVHalt of the device used
  }
  TLaserCore(const TLaserCore&) = delete;
  TLaserCore& operator=(const TLaserCore&) = delete;

  static app::TCoreSetup Setup(const TLaserArgs& args, int32_t pps) {
    app::TCoreSetup setup;
    setup.configDir = cli::ConfigDir(args.config);
    setup.startDir = std::filesystem::current_path();
    for (const std::string& dir : args.pluginDirs) setup.pluginDirs.emplace_back(dir);
    for (auto& dir : devices::PluginFolders(devices::PluginPlacesOfProcess(setup.startDir)))
      setup.pluginDirs.push_back(std::move(dir));
    setup.riyaLibraries.clear();
    setup.laserDevice = options::kNoLaserDevice;
    setup.pps = pps;
    return setup;
  }

  devices::TLaserDevices& Lasers() { return core.Lasers(); }

  /// The plug-in file of device i: the i-th file the scan listed.
  std::string File(int i) {
    int listed = 0;
    for (const devices::TPluginFile& f : Lasers().Files())
      if (f.state == devices::TPluginFile::TState::Listed && listed++ == i) return f.file.string();
    return {};
  }

  /// "A, B" of the devices found, or where none was found.
  std::string Offered() {
    std::string names;
    for (int i = 0; i < Lasers().Count(); ++i) names += (i > 0 ? ", " : "") + cli::Utf8(Lasers().Name(i));
    if (!names.empty()) return "devices: " + names;
    std::string folders;
    for (const auto& dir : Lasers().Folders()) folders += (folders.empty() ? "" : ", ") + dir.string();
    return "no driver plug-ins (*.kvd) in " + folders;
  }

  cli::TStderrMessages messages;
  app::TXspCore core;
  common::TStatus fontBuilt;  ///< the last glyph set build
};

int List(const TListArgs& args) {
  TLaserCore laser(args.common);
  devices::TLaserDevices& lasers = laser.Lasers();
  const int chosen = lasers.IndexOfChoice(laser.core.Options().Values().laserDevice);
  cli::Json list = cli::Json::array();
  for (int i = 0; i < lasers.Count(); ++i) {
    // Whether a device is there is known only once it was initialised: each in turn.
    lasers.SelectDevice(i);
    devices::TLaserDevice& device = *lasers.Current();
    const bool present = device.DevicePresent();
    // What the plug-in tells about itself (null for a plug-in that does not).
    const auto info = [&device](int32_t what) {
      const auto text = device.Info(what);
      return text ? cli::Json(cli::Utf8(*text)) : cli::Json(nullptr);
    };
    list.push_back({{"name", cli::Utf8(lasers.Name(i))},
                    {"family", info(KV_INFO_FAMILY)},
                    {"address", info(KV_INFO_ADDRESS)},
                    {"file", laser.File(i)},
                    {"present", present},
                    {"problem", present ? cli::Json(nullptr) : info(KV_INFO_PROBLEM)},
                    {"chosen", i == chosen}});
  }
  lasers.SelectDevice(-1);
  if (args.json) {
    cli::Json folders = cli::Json::array();
    for (const auto& dir : lasers.Folders()) folders.push_back(dir.string());
    return cli::PrintJson({{"folders", folders}, {"devices", list}});
  }
  if (list.empty()) std::cout << "No laser output device: " << laser.Offered() << "\n";
  for (const auto& d : list) {
    std::cout << d["name"].get<std::string>() << "\t"
              << (d["present"].get<bool>() ? "present" : "not present") << "\t"
              << d["file"].get<std::string>() << (d["chosen"].get<bool>() ? "\t(chosen)" : "") << "\n";
    if (d["problem"].is_string() && !d["problem"].get<std::string>().empty())
      std::cout << "\t" << d["problem"].get<std::string>() << "\n";
  }
  return 0;
}

// The host's side of the preview thread's drawing: counts the steps and holds the one after the
// last wanted step until the player stops, so that no frame beyond it reaches the laser.
class TStepGate {
 public:
  explicit TStepGate(int limit) : limit_(limit) {}

  preview::TUiThreadCalls Calls() {
    preview::TUiThreadCalls ui;
    ui.runSync = [this](const std::function<void()>& work) {
      std::unique_lock<std::mutex> lock(lock_);
      if (limit_ >= 0 && steps_ >= limit_) {
        reached_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return stopping_; });
      }
      if (stopping_) return false;
      ++steps_;
      lock.unlock();
      work();
      return true;
    };
    ui.beginStop = [this] {
      std::lock_guard<std::mutex> guard(lock_);
      stopping_ = true;
      changed_.notify_all();
    };
    ui.endStop = [this] {
      std::lock_guard<std::mutex> guard(lock_);
      stopping_ = false;
    };
    return ui;
  }

  /// Waits until the step limit was reached, until, or done() says so (asked every 20 ms).
  template <class TDone>
  void Wait(std::chrono::steady_clock::time_point until, TDone done) {
    std::unique_lock<std::mutex> lock(lock_);
    while (!reached_ && std::chrono::steady_clock::now() < until && !done()) changed_.wait_for(lock, 20ms);
  }

  int Steps() {
    std::lock_guard<std::mutex> guard(lock_);
    return steps_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  const int limit_;
  int steps_ = 0;
  bool reached_ = false;
  bool stopping_ = false;
};

// The preview draws on a canvas nobody looks at; the host counts its steps.
class TNoCanvas : public frame::ICanvas {
 public:
  frame::TCanvasColor PenColor() const override { return pen_; }
  void SetPenColor(frame::TCanvasColor color) override { pen_ = color; }
  void Rectangle(int, int, int, int) override {}
  void MoveTo(int, int) override {}
  void LineTo(int, int) override {}

 private:
  frame::TCanvasColor pen_ = 0;
};

volatile std::sig_atomic_t interrupted = 0;
extern "C" void OnInterrupt(int) { interrupted = 1; }

// Ctrl-C or a termination request ends the play with the laser halted.
class TInterruptGuard {
 public:
  TInterruptGuard() {
    interrupted = 0;
    oldInt_ = std::signal(SIGINT, OnInterrupt);
    oldTerm_ = std::signal(SIGTERM, OnInterrupt);
  }
  ~TInterruptGuard() {
    std::signal(SIGINT, oldInt_);
    std::signal(SIGTERM, oldTerm_);
  }
  TInterruptGuard(const TInterruptGuard&) = delete;
  TInterruptGuard& operator=(const TInterruptGuard&) = delete;

 private:
  void (*oldInt_)(int);
  void (*oldTerm_)(int);
};

int Play(const TPlayArgs& args) {
  const char* const cmd = "laser play: ";
  const bool isText = args.textOption->count() > 0;
  if (args.files.size() + (isText ? 1 : 0) != 1)
    return cli::Fail(std::string(cmd) + "expected one FILE or --text \"TEXT\" (see --help)");
  int pps = devices::kDefaultPPS;
  if (!args.pps.empty() &&
      (!cli::ParseCount(args.pps, pps) || pps < devices::kMinPPS || pps > devices::kMaxPPS))
    return cli::Fail(std::string(cmd) + "--pps needs a number from 5000 to 25000");
  int frames = -1;
  if (!args.frames.empty() && (!cli::ParseCount(args.frames, frames) || frames == 0))
    return cli::Fail(std::string(cmd) + "--frames needs a number from 1");
  int seconds = -1;
  if (!args.seconds.empty() && (!cli::ParseCount(args.seconds, seconds) || seconds == 0))
    return cli::Fail(std::string(cmd) + "--seconds needs a number from 1");
  document::TFontChoice font;
  cli::TFontOptions fontGiven;
  const std::string wrongFont = cli::ApplyFontOptions(args.font, font, fontGiven);
  if (!wrongFont.empty()) return cli::Fail(cmd + wrongFont);
  if (fontGiven.fontGiven && !isText) return cli::Fail(std::string(cmd) + "a font is for --text only");
  std::string text;
  if (isText) {
    const auto converted = win1252::FromUtf8(args.text);
    if (!converted) return cli::Fail(std::string(cmd) + "the text has characters outside Windows-1252");
    if (converted->empty()) return cli::Fail(std::string(cmd) + "an empty text is not shown");
    text = *converted;
  }

  // The file first: nothing is looked for on the network for a file that cannot play.
  anim::TAnimSlot file;
  if (!isText) {
    if (const common::TStatus read = file.Load(args.files[0]); !read)
      return cli::Fail(args.files[0] + ": " +
                       (read.Error().empty() ? std::string("cannot load") : read.Error()));
    if (file.FrameCount() == 0) return cli::Fail(args.files[0] + ": no frames to play");
  }

  // What the player's host calls refer to outlives the core.
  TStepGate gate(frames);
  TNoCanvas canvas;
  TLaserCore laser(args.common, pps);
  app::TXspCore& core = laser.core;
  devices::TLaserDevices& lasers = laser.Lasers();

  // The device: --device NAME, else the one the settings choose (the first found by default).
  int device = -1;
  if (!args.device.empty()) {
    for (int i = 0; i < lasers.Count() && device < 0; ++i)
      if (cli::Utf8(lasers.Name(i)) == args.device) device = i;
    if (device < 0)
      return cli::Fail(std::string(cmd) + "no laser output device named '" + args.device + "' (" +
                       laser.Offered() + ")");
  } else {
    const std::string& choice = core.Options().Values().laserDevice;
    device = lasers.IndexOfChoice(choice);
    if (device < 0 && lasers.Count() == 0)
      return cli::Fail(std::string(cmd) + "no laser output device: " + laser.Offered() +
                       "; name a folder with --plugin-dir");
    if (device < 0)
      return cli::Fail(std::string(cmd) + "the settings choose no laser output device ('" +
                       cli::Utf8(choice) + "' in [Laser] Device of xsp.ini); name one with --device (" +
                       laser.Offered() + ")");
  }
  const std::string name = cli::Utf8(lasers.Name(device));
  lasers.ChooseIndex(device);
  if (!lasers.CurrentPresent()) {
    return cli::Fail(std::string(cmd) + "the laser output device '" + name +
                     "' is not present: " + cli::Utf8(lasers.WhyCurrentAbsent()));
  }

  anim::TAnimSlot* played = &file;
  std::string what = isText ? std::string("the running text") : args.files[0];
  if (isText) {
    if (fontGiven.fontGiven) {
      laser.fontBuilt = core.BuildGlyphs(font);
      if (!laser.fontBuilt) return 1;  // the core said why
    }
    if (core.Glyphs().FrameCount() == 0)
      return cli::Fail(std::string(cmd) + "no font for the running text: " + laser.fontBuilt.Error());
    core.RunningText().text = text;
    played = &core.RunningText();
  }

  preview::TPreviewPlayer& player = core.AttachPreview(gate.Calls());
  if (player.FrameRate() <= 0) player.SetFrameRate(preview::kDefaultFrameRate);
  // A number of steps or seconds goes round the animation; without either it plays once.
  player.SetLoop(frames > 0 || seconds > 0);
  const TInterruptGuard interruptible;
  core.SwitchLaserOutput(true);
  player.Preview(*played, &canvas, 216, 212);
  const auto until = seconds > 0 ? std::chrono::steady_clock::now() + std::chrono::seconds(seconds)
                                 : std::chrono::steady_clock::time_point::max();
  // Played once, the last frame would stay on the laser until the stop (as it stays on the
  // window's screen): the command ends there instead.
  // A device lost meanwhile (its presence is watched while the output is on) ends the play.
  bool lost = false;
  gate.Wait(until, [&] {
    lost = !lasers.CurrentPresent();
    return interrupted != 0 || lost || !player.Running() || player.Holding();
  });
  // Off first: a step already on its way halts the laser instead of drawing.
  core.SwitchLaserOutput(false);
  player.StopPreview(*played);
  const int steps = gate.Steps();
  std::cout << "played " << steps << (steps == 1 ? " step of " : " steps of ") << what << " on '" << name
            << "' at " << pps << " points per second" << (interrupted != 0 ? " (interrupted)" : "") << "\n";
  if (interrupted != 0) return 130;
  if (lost)
    return cli::Fail(std::string(cmd) + "the laser output device '" + name +
                     "' was lost: " + cli::Utf8(lasers.WhyCurrentAbsent()));
  return 0;
}

void AddCommon(CLI::App& command, TLaserArgs& args) {
  command.add_option("--plugin-dir", args.pluginDirs,
                     "a folder of driver plug-ins (*.kvd) searched before the usual ones; may be repeated");
  command.add_option("--config", args.config, "folder of xsp.ini (default: the user's configuration folder)");
}

void AddLaser(CLI::App& group) {
  CLI::App* list =
      group.add_subcommand("list", "The laser output devices: name, family, address, file, present");
  list->footer(
      "Loads the driver plug-ins (*.kvd) from the folders named with --plugin-dir, then from the\n"
      "current folder, ~/.local/share/xsp/plugins and the package's plug-in folder, as the window\n"
      "does, and asks each device whether it is there (a network driver looks for its server).\n"
      "\"chosen\" marks the device the settings choose ([Laser] Device in xsp.ini). A device that is\n"
      "not there says why, where its driver tells.");
  auto listArgs = std::make_shared<TListArgs>();
  AddCommon(*list, listArgs->common);
  list->add_flag("--json", listArgs->json, "print the folders and devices as JSON");
  cli::OnRun(*list, [listArgs] { return List(*listArgs); });

  CLI::App* play = group.add_subcommand("play", "Play a frame file or a running text on a laser");
  play->footer(
      "Plays FILE (or the running text) through the preview with laser output on, as the window's\n"
      "\"Preview\" button does, at the preview frame rate of the settings, then halts the laser.\n"
      "Without --frames or --seconds the animation plays once, each frame for one step (a\n"
      "one-frame file shows for one step: give --seconds to keep it on the laser); with either it\n"
      "goes round until K steps were shown or S seconds have passed. The device is --device NAME\n"
      "(see 'laser list'), else the one the settings choose. A device lost while it plays (it\n"
      "is asked about once a second) ends the play with its reason and exit status 1. Ctrl-C\n"
      "halts the laser and exits with 130.");
  auto playArgs = std::make_shared<TPlayArgs>();
  play->add_option("FILE", playArgs->files, "the frame file (ILDA, .ara or record file)");
  playArgs->textOption =
      play->add_option("--text", playArgs->text, "play this running text instead of a file");
  play->add_option("--device", playArgs->device, "the laser output device by name");
  play->add_option("--pps", playArgs->pps, "points per second, 5000..25000 (default 18000)");
  CLI::Option* frames = play->add_option("--frames", playArgs->frames, "play K steps");
  play->add_option("--seconds", playArgs->seconds, "play for S seconds")->excludes(frames);
  AddCommon(*play, playArgs->common);
  cli::AddFontOptions(*play, playArgs->font, "the running text's font size (TrueType: points)");
  cli::OnRun(*play, [playArgs] { return Play(*playArgs); });
}

const cli::TCommandGroup kLaser{"laser", "Laser output: list the devices, play on one", AddLaser};

}  // namespace
