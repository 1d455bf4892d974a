/*
 * Moves program settings between xsp.ini and an in-memory TProgramSettings. ReadStartup loads the
 * file once and copies each key into values_ with defaults and range checks; ReadMode and
 * OpenDialog later read the same loaded INI. Every writer goes through WriteKey, which saves the
 * whole file per key and reports a refused write through the sink. values_ changes only for keys
 * already written, except the recent list, which changes in memory first.
 */
#include "document/options.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "document/int_text.h"
#include "document/messages.h"

namespace options {

namespace {
constexpr const char* kCard = "CF-Card";
constexpr const char* kFormat = "AnimFormat";
constexpr const char* kPlayback = "Playback";
constexpr const char* kStartup = "startup";
constexpr const char* kFiles = "Files";
constexpr const char* kLaser = "Laser";
constexpr const char* kRecent = "Recent";
constexpr const char* kWindow = "Window";

const char* Bool(bool b) { return b ? "1" : "0"; }
}  // namespace

TStartMode StartModeFromText(const std::string& text) {
  if (text == "anim") return TStartMode::Anim;
  if (text == "text") return TStartMode::Text;
  if (text == "beam") return TStartMode::Beam;
  if (text == "chaser") return TStartMode::Chaser;
  // Matching is case-sensitive, unlike INI key lookup; empty or unknown text gives None.
  return TStartMode::None;
}

std::string StartModeText(TStartMode mode) {
  switch (mode) {
    case TStartMode::Anim:
      return "anim";
    case TStartMode::Text:
      return "text";
    case TStartMode::Beam:
      return "beam";
    case TStartMode::Chaser:
      return "chaser";
    case TStartMode::None:
      break;
  }
  return {};
}

TOptions::TOptions(const std::filesystem::path& dir) : ini_(dir / kFileName) {}

std::filesystem::path TOptions::DefaultDir() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored in favour of HOME. With no HOME either, the folder is
  // relative to the working directory.
  if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) return std::filesystem::path(xdg) / "xsp";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::filesystem::path(home) / ".config" / "xsp";
  return std::filesystem::path(".config") / "xsp";
}

common::TStatus TOptions::ReadStartup() {
  // The load status is returned only at the end. The defaults below still apply because Load
  // leaves an empty INI on failure.
  common::TStatus loaded = ini_.Load();
  auto flag = [this](const char* section, const char* key) { return ini_.Get(section, key, "0") == "1"; };
  values_.driveName = ini_.Get(kCard, "DriveName", "E:");
  values_.allowHD = flag(kCard, "AllowHD");
  values_.allowBigHD = flag(kCard, "AllowBigHD");
  values_.slowCF = flag(kCard, "SlowCF");
  values_.v13AnimFormat = flag(kFormat, "New_1_3");
  values_.keepColour = flag(kFormat, "keepcolor");
  // Inverted test: only an explicit "0" turns verification off, so a missing or garbled value
  // keeps it on, while the other flags need exactly "1".
  values_.verifyAfterWrite = ini_.Get(kCard, "VerifyAfterWrite", "1") != "0";
  int32_t fps = kFpsDefault;
  // An unreadable fps falls back to 10, and a readable one is clamped into 0..50; for example,
  // "75" gives 50 and "-3" gives 0.
  if (!document::ParseInt32(ini_.Get(kPlayback, "fps", std::to_string(kFpsDefault)), fps)) fps = kFpsDefault;
  values_.fps = std::clamp<int32_t>(fps, kFpsLow, kFpsHigh);
  values_.shift = flag(kStartup, "shift");
  values_.oem = flag(kStartup, "oem");
  values_.framePaths = ini_.Get(kFiles, "FramePaths", "");
  values_.browseFolder = ini_.Get(kFiles, "BrowseFolder", "");
  values_.laserDevice = ini_.Get(kLaser, "Device", "");
  auto size = [this](const char* key) {
    int32_t v = 0;
    // Non-integers and sizes outside 1..100000 read as 0, meaning no size was kept.
    return document::ParseInt32(ini_.Get(kWindow, key, "0"), v) && v > 0 && v <= 100000 ? int(v) : 0;
  };
  values_.window.width = size("Width");
  values_.window.height = size("Height");
  values_.window.maximised = flag(kWindow, "Maximised");
  values_.recentSessions.clear();
  // Empty entries and later duplicates are skipped, so gaps in File1..File8 close up.
  for (size_t i = 1; i <= kRecentSessions; ++i) {
    const std::string file = ini_.Get(kRecent, "File" + std::to_string(i), "");
    if (!file.empty() && std::find(values_.recentSessions.begin(), values_.recentSessions.end(), file) ==
                             values_.recentSessions.end())
      values_.recentSessions.push_back(file);
  }
  return loaded;
}

TStartMode TOptions::ReadMode() { return StartModeFromText(ini_.Get(kStartup, "mode", "anim")); }

TOptionsDialogValues TOptions::OpenDialog() {
  TOptionsDialogValues v;
  v.mode = ReadMode();
  // shift is taken from the file, not values_, because CloseDialog writes it without applying it
  // in memory.
  v.shift = ini_.Get(kStartup, "shift", "0") == "1";
  v.allowHD = values_.allowHD;
  v.allowBigHD = values_.allowBigHD;
  v.slowCF = values_.slowCF;
  v.v13AnimFormat = values_.v13AnimFormat;
  v.keepColour = values_.keepColour;
  v.framePaths = values_.framePaths;
  v.laserDevice = values_.laserDevice;
  v.verifyAfterWrite = values_.verifyAfterWrite;
  return v;
}

bool TOptions::WriteKey(const char* section, const char* key, const std::string& value,
                        host::IMessageSink& sink) {
  // Each call rewrites the whole file, so closing the dialog saves it up to ten times. On failure,
  // the INI in memory keeps its old value.
  if (ini_.Write(section, key, value)) return true;
  sink.ShowMessage(document::kErrorCaption, "Unable to write to " + ini_.File().string());
  return false;
}

bool TOptions::WriteRecentSessions(host::IMessageSink& sink) {
  const auto& list = values_.recentSessions;
  for (size_t i = 0; i < kRecentSessions; ++i) {
    const std::string key = "File" + std::to_string(i + 1);
    // All eight keys are always written, and places past the list's end are blanked so removed
    // entries leave the file too.
    if (!WriteKey(kRecent, key.c_str(), i < list.size() ? list[i] : std::string(), sink)) return false;
  }
  return true;
}

bool TOptions::AddRecentSession(const std::string& file, host::IMessageSink& sink) {
  auto& list = values_.recentSessions;
  // Removing before inserting moves an existing entry to the front instead of duplicating it:
  // adding B to [A,B,C] gives [B,A,C].
  list.erase(std::remove(list.begin(), list.end(), file), list.end());
  list.insert(list.begin(), file);
  if (list.size() > kRecentSessions) list.resize(kRecentSessions);
  return WriteRecentSessions(sink);
}

bool TOptions::RemoveRecentSession(const std::string& file, host::IMessageSink& sink) {
  auto& list = values_.recentSessions;
  // Memory keeps the shortened list even if the write is refused.
  list.erase(std::remove(list.begin(), list.end(), file), list.end());
  return WriteRecentSessions(sink);
}

bool TOptions::CloseDialog(const TOptionsDialogValues& v, host::IMessageSink& sink) {
  if (v.mode != TStartMode::None && !WriteKey(kStartup, "mode", StartModeText(v.mode), sink)) return false;
  if (!WriteKey(kStartup, "shift", Bool(v.shift), sink)) return false;
  if (!WriteKey(kCard, "AllowHD", Bool(v.allowHD), sink)) return false;
  if (!WriteKey(kCard, "AllowBigHD", Bool(v.allowBigHD), sink)) return false;
  if (!WriteKey(kCard, "SlowCF", Bool(v.slowCF), sink)) return false;
  if (!WriteKey(kFormat, "New_1_3", Bool(v.v13AnimFormat), sink)) return false;
  if (!WriteKey(kFormat, "keepcolor", Bool(v.keepColour), sink)) return false;
  if (!WriteKey(kFiles, "FramePaths", v.framePaths, sink)) return false;
  if (!WriteKey(kLaser, "Device", v.laserDevice, sink)) return false;
  if (!WriteKey(kCard, "VerifyAfterWrite", Bool(v.verifyAfterWrite), sink)) return false;
  // Reached only after all keys were written. An earlier refusal leaves values_ unchanged, though
  // some keys may already be saved.
  values_.allowHD = v.allowHD;
  values_.allowBigHD = v.allowBigHD;
  values_.slowCF = v.slowCF;
  values_.v13AnimFormat = v.v13AnimFormat;
  values_.keepColour = v.keepColour;
  values_.framePaths = v.framePaths;
  values_.laserDevice = v.laserDevice;
  values_.verifyAfterWrite = v.verifyAfterWrite;
  return true;
}

bool TOptions::WriteAtExit(const std::string& drive_name, int fps, bool oem, host::IMessageSink& sink) {
  if (!WriteKey(kCard, "DriveName", drive_name, sink)) return false;
  // Each value is applied right after its own key is written, so a refusal part way leaves the
  // earlier ones applied.
  values_.driveName = drive_name;
  if (!WriteKey(kPlayback, "fps", std::to_string(fps), sink)) return false;
  values_.fps = fps;
  if (!WriteKey(kStartup, "oem", Bool(oem), sink)) return false;
  values_.oem = oem;
  return true;
}

bool TOptions::WriteBrowseFolder(const std::string& folder, host::IMessageSink& sink) {
  if (!WriteKey(kFiles, "BrowseFolder", folder, sink)) return false;
  values_.browseFolder = folder;
  return true;
}

bool TOptions::WriteWindowPlacement(const TWindowPlacement& placement, host::IMessageSink& sink) {
  if (!WriteKey(kWindow, "Width", std::to_string(placement.width), sink)) return false;
  if (!WriteKey(kWindow, "Height", std::to_string(placement.height), sink)) return false;
  if (!WriteKey(kWindow, "Maximised", Bool(placement.maximised), sink)) return false;
  // The placement is applied whole, only after all three keys are written.
  values_.window = placement;
  return true;
}

}  // namespace options
