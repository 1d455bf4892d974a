#pragma once
// The program's own settings in xsp.ini: card drives, the animation format of
// the player model, the preview frame rate and how the main window starts.
// None of them belongs to a show.
//
// The file lives in the user's configuration folder ($XDG_CONFIG_HOME/xsp,
// else ~/.config/xsp); the folder is passed in so tests can use their own.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "common/host.h"
#include "document/ini_file.h"

namespace options {

/// The preview frame rate ("fps", the window's "FPS:" box): frames per second.
inline constexpr int kFpsLow = 0;
inline constexpr int kFpsHigh = 50;
inline constexpr int kFpsDefault = 10;

/// Pad modes a start can select; "mode" in the file.
enum class TStartMode { None = -1, Anim = 0, Text = 1, Beam = 2, Chaser = 3 };

/// "anim", "text", "beam", "chaser" give their mode; anything else None.
TStartMode StartModeFromText(const std::string& text);
/// The text written for a mode; empty for None.
std::string StartModeText(TStartMode mode);

/// The main window's size below its menu and whether it was maximised; a
/// size of 0 means none was kept.
struct TWindowPlacement {
  int width = 0;
  int height = 0;
  bool maximised = false;
};

/// The settings as held in memory.
struct TProgramSettings {
  std::string driveName = "E:";  ///< preferred card drive
  bool allowHD = false;          ///< also offer fixed drives below the size limit
  bool allowBigHD = false;       ///< size limit 4150 MiB instead of 520 MiB
  bool slowCF = false;           ///< copied into the player settings' slowcf byte at each card write
  bool v13AnimFormat = false;    ///< player V 1.3 animation format
  bool keepColour = false;       ///< keep colour in blanked points
  bool verifyAfterWrite = true;  ///< read a written card back and compare ("Verify after writing")
  int fps = kFpsDefault;         ///< preview frames per second, kFpsLow..kFpsHigh
  bool shift = false;            ///< show all 64 pad buttons
  bool oem = false;              ///< player settings dialog shows the OEM text
  /// Folders, separated by ';', where the frame files and vector fonts of a
  /// session are looked for by name when they are not where it says.
  std::string framePaths;
  /// The laser output device: a registered device's name, kNoLaserDevice, or empty for
  /// the first registered device.
  std::string laserDevice;
  /// The folder the file browser showed last ([Files] BrowseFolder); empty for the start directory.
  std::string browseFolder;
  /// Session files last loaded or saved, newest first, at most kRecentSessions.
  std::vector<std::string> recentSessions;
  /// How the main window was left ([Window] Width, Height, Maximised).
  TWindowPlacement window;
};

/// How many session files the recent list keeps.
inline constexpr size_t kRecentSessions = 8;

/// The laser output device choice that selects no device.
inline constexpr const char* kNoLaserDevice = "none";

/// What the options dialog shows and gives back.
struct TOptionsDialogValues {
  TStartMode mode = TStartMode::Anim;  ///< None: no radio item selected
  bool shift = false;
  bool allowHD = false, allowBigHD = false, slowCF = false, v13AnimFormat = false, keepColour = false;
  std::string framePaths;
  /// The laser output device, as TProgramSettings::laserDevice.
  std::string laserDevice;
  bool verifyAfterWrite = true;
};

class TOptions {
 public:
  static constexpr const char* kFileName = "xsp.ini";

  /// Settings kept in dir/xsp.ini; nothing is read yet.
  explicit TOptions(const std::filesystem::path& dir);

  /// The user's configuration folder for xsp: $XDG_CONFIG_HOME/xsp when that
  /// is an absolute path, else $HOME/.config/xsp, else ./.config/xsp.
  static std::filesystem::path DefaultDir();

  const std::filesystem::path& File() const { return ini_.File(); }

  /// Start-up reading of every setting but mode, in the file's documented
  /// order; missing file or keys give the defaults. A file that cannot be
  /// read or holds a line that is no setting gives the defaults too, and a
  /// failure naming the file (and the line) to show as a warning.
  common::TStatus ReadStartup();
  /// mode, read last at start-up (and when the dialog opens); default "anim".
  TStartMode ReadMode();

  const TProgramSettings& Values() const { return values_; }
  TProgramSettings& Values() { return values_; }

  /// The options dialog's initial values: mode and shift from the file, the
  /// five flags and the laser output device from memory.
  TOptionsDialogValues OpenDialog();

  /// Closing the dialog with OK: writes mode (unless None), shift, AllowHD,
  /// AllowBigHD, SlowCF, New_1_3, keepcolor, VerifyAfterWrite, FramePaths and the
  /// laser output device, then applies the six flags, FramePaths and the device in memory (mode and
  /// shift count from the next start only; the caller applies the device to the devices). A refused
  /// write shows "Unable to write to <file>" and ends there: later keys are not
  /// written and nothing is applied in memory. True when all went through.
  bool CloseDialog(const TOptionsDialogValues& v, host::IMessageSink& sink);

  /// At exit: DriveName, fps and oem, in that order; a refused write ends the
  /// sequence with "Unable to write to <file>".
  bool WriteAtExit(const std::string& drive_name, int fps, bool oem, host::IMessageSink& sink);

  /// At exit: the folder the file browser shows.
  bool WriteBrowseFolder(const std::string& folder, host::IMessageSink& sink);

  /// At exit: the main window's size and maximised state.
  bool WriteWindowPlacement(const TWindowPlacement& placement, host::IMessageSink& sink);

  /// A session file was loaded or saved: it goes first in the recent list
  /// (an older entry of it goes, and what falls past the last place), and the
  /// list is written ([Recent] File1..File8). A refused write says "Unable to
  /// write to <file>"; memory keeps the new list.
  bool AddRecentSession(const std::string& file, host::IMessageSink& sink);
  /// Takes file out of the recent list and writes the list.
  bool RemoveRecentSession(const std::string& file, host::IMessageSink& sink);

 private:
  bool WriteKey(const char* section, const char* key, const std::string& value, host::IMessageSink& sink);
  bool WriteRecentSessions(host::IMessageSink& sink);

  TIniFile ini_;
  TProgramSettings values_;
};

}  // namespace options
