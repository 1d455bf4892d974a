#pragma once
// The composition root of the core: owns the show document, the grid text,
// the program settings, the glyph set and the running text built on it, the
// card commands with their card image, the laser devices, the RIYA probe and
// (once the host attaches it) the preview player. It builds the start-up
// show and runs the session and card commands that both front doors (window
// and command line) call.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/card_commands.h"
#include "app/show_action.h"
#include "app/show_history.h"
#include "common/host.h"
#include "common/result.h"
#include "devices/devices.h"
#include "devices/riya.h"
#include "document/options.h"
#include "document/show_document.h"
#include "preview/player.h"
#include "preview/ui_thread.h"
#include "session/session_loader.h"
#include "text/glyph_set.h"
#include "text/running_text.h"
#include "transfer/fsio_drives.h"

namespace app {

/// Caption of the warning about a settings file (xsp.ini) that cannot be read:
/// the program goes on with the default settings.
inline constexpr char kSettingsWarningCaption[] = "Warning";

/// Where the core finds what the host gives it. Everything has a default; tests
/// hand in temporary folders and a fake block device tree.
struct TCoreSetup {
  /// Folder of xsp.ini.
  std::filesystem::path configDir = options::TOptions::DefaultDir();
  /// The folder the program was started in: driver plug-ins are loaded from
  /// it and relative vector font paths are taken from it. Empty: no plug-ins
  /// are loaded and font paths are taken as they are.
  std::filesystem::path startDir;
  /// The folders driver plug-ins are loaded from, in search order (see
  /// devices::PluginFolders). Empty: the start directory alone.
  std::vector<std::filesystem::path> pluginDirs;
  /// Where drive discovery looks for block devices.
  fsio::TDriveRoots driveRoots;
  /// Library names the RIYA probe tries; empty: no probe.
  std::vector<std::string> riyaLibraries = devices::TRiyaDevice::DefaultLibraryNames();
  /// Points per second handed to the plug-in device chosen at start-up.
  int32_t pps = devices::kDefaultPPS;
  /// The desktop's disk service the card drives are listed, unmounted,
  /// ejected and (for a user without access to a device) opened through;
  /// empty: none, the kernel's view alone.
  fsio::TDriveServiceFactory driveService = fsio::ConnectUdisks;
  /// The laser output device to choose at start-up instead of the one of the
  /// settings ([Laser] Device): a device's name or "none".
  std::optional<std::string> laserDevice;
};

class TXspCore {
 public:
  /// Settings live in config_dir/xsp.ini (nothing is read until StartUp).
  /// Messages go to sink, which must outlive the core; without one they are
  /// recorded in RecordedMessages(). No start directory: no plug-ins.
  explicit TXspCore(const std::filesystem::path& config_dir = options::TOptions::DefaultDir(),
                    host::IMessageSink* sink = nullptr);
  /// As above, with the start directory of the program.
  TXspCore(const std::filesystem::path& config_dir, const std::filesystem::path& start_dir,
           host::IMessageSink* sink = nullptr);
  explicit TXspCore(TCoreSetup setup, host::IMessageSink* sink = nullptr);
  /// Ends a running preview (halting the laser through the stop operation)
  /// before anything it plays or draws with goes away.
  ~TXspCore();
  TXspCore(const TXspCore&) = delete;
  TXspCore& operator=(const TXspCore&) = delete;

  /// The start-up, in this order: the settings (all but mode); the card drive
  /// list; the RIYA probe; the frame rate to an attached preview; the grid
  /// rows' start-up values and the chaser captions; "SMS to Laser" into text
  /// slot 64; the driver plug-ins from the start directory (the first one
  /// selected and given the point rate); the start-up glyph set (Arial, 24
  /// points) through the font hook, without a message when it fails; mode;
  /// ResetPlayerSettings, then the slot grids' start-up rows
  /// (editors::ResetSlotRow): the slots are named "Anim01" ..., "Text01" ...,
  /// "Beam01" ... as the grids show them (a bare document names them
  /// "Anim 01" ...), and their settings are the rows' start-up values, which
  /// differ from ResetPlayerSettings' tables.
  void StartUp();

  /// The pad mode read at start-up (None for an unknown mode text).
  options::TStartMode StartMode() const { return startMode_; }

  document::TShowDocument& Document() { return *doc_; }
  const document::TShowDocument& Document() const { return *doc_; }
  options::TOptions& Options() { return options_; }
  const options::TOptions& Options() const { return options_; }
  host::IMessageSink& Messages() { return *sink_; }
  const host::TRecordingMessages& RecordedMessages() const { return recorded_; }
  const std::filesystem::path& StartDir() const { return setup_.startDir; }

  /// The glyph set every text is drawn with (named "Font"); empty until
  /// StartUp built the start-up font.
  text::TGlyphSet& Glyphs() { return glyphs_; }
  const text::TGlyphSet& Glyphs() const { return glyphs_; }
  /// The running text, drawn with Glyphs().
  text::TRunningTextAnim& RunningText() { return runningText_; }
  /// The card commands and the card image they keep between commands.
  TCardCommands& Cards() { return cards_; }
  const TCardCommands& Cards() const { return cards_; }
  /// The driver plug-ins found at start-up (with the folders searched) and
  /// the current device.
  devices::TLaserDevices& Lasers() { return lasers_; }
  /// The RIYA probe made at start-up; nullptr before StartUp.
  const devices::TRiyaDevice* Riya() const { return riya_.get(); }
  /// Whether the RIYA library and its six functions were found at start-up
  /// (the "Preview" light blinks then).
  bool RiyaAvailable() const { return riyaAvailable_; }
  /// The preview player; nullptr until the host attached it.
  preview::TPreviewPlayer* Player() { return player_.get(); }
  /// The drives offered as the card drive, as listed at StartUp or by the
  /// last RefreshCardDrives.
  const fsio::TCardDriveList& CardDrives() const { return cardDrives_; }
  /// Lists the card drives again from the current settings (after the
  /// options dialog).
  const fsio::TCardDriveList& RefreshCardDrives();
  /// Calls changed, from a thread of the watch's own, whenever the disk
  /// service sees a drive come or go or a card mounted or unmounted, until
  /// StopWatchingCardDrives or the core goes. The host carries the call to
  /// its own thread and calls RefreshCardDrives there. Why not when there is
  /// no disk service (the list then changes only when refreshed).
  common::TStatus WatchCardDrives(fsio::TDrivesChanged changed);
  void StopWatchingCardDrives() { driveWatch_.reset(); }

  /// Creates the preview player with the host's synchronous call into its
  /// user-interface thread (an empty one for a headless host: the preview
  /// thread draws itself) and hands it the frame rate of the settings. A
  /// player attached before is stopped and replaced. What ui refers to must
  /// outlive the core, or the host calls DetachPreview before it goes.
  preview::TPreviewPlayer& AttachPreview(preview::TUiThreadCalls ui = {});
  /// Stops a running preview and drops the player.
  void DetachPreview();
  /// What every frame file load of this core asks of the host (progress, and
  /// where a missing file went): the preview's, the card commands' and the
  /// card write's. Empty hooks, the default: no progress, and a file that
  /// cannot be opened fails its load. A raw card animation file (.ara) is
  /// decoded for the preview unless the hooks bring a readRaw of their own.
  void SetFrameLoadHooks(anim::TFrameLoadHooks hooks);
  /// The pad's "Preview" button: the preview's output to the current laser
  /// device on or off; while it is on, the device's presence is watched
  /// (Lasers().CurrentPresent() follows a device lost or back within about a
  /// second). False when no player is attached.
  bool SwitchLaserOutput(bool on);
  /// Makes the laser output device of the settings current (after the options
  /// dialog): when it changes, the preview stops first (its stop operation still
  /// reaches the old device), the old device is halted, the new one initialised,
  /// asked whether it is present and given the points per second, and the output
  /// switch keeps its state on the new device. True when the device changed.
  bool ApplyLaserDevice();

  /// "New session": stops the preview, resets the card image, then the
  /// document's NewSession. The pad and the
  /// chaser editor are refreshed by the caller afterwards. The show then has
  /// no file and counts as saved.
  void NewSession();

  /// "Load session": stops the preview (dropping slot 0's frames), loads the
  /// file and, when the whole file was read and its font built, the show then
  /// comes from file and counts as saved. Any other result leaves the document
  /// and the glyph set exactly as they were.
  session::TLoadResult LoadSession(const std::filesystem::path& file);

  /// "Save session": the writer, on the document as it stands (every grid
  /// edit is in it already). False after a message.
  /// A saved show comes from file and counts as saved. Animations read from
  /// a card that no file holds yet are saved first, as SaveCardAnimations
  /// does into CardAnimationFolder(file).
  bool SaveSession(const std::filesystem::path& file);
  /// "S.anims" beside the session file S.kvs: where a save puts the card's
  /// animations of a card read.
  static std::filesystem::path CardAnimationFolder(const std::filesystem::path& sessionFile);
  /// The animations of the last card read that no file holds, saved as raw
  /// animation files (the card's own bytes) in dir and named in their slots
  /// (TCardCommands::SaveCardAnimations). How many; why not.
  common::TResult<int> SaveCardAnimations(const std::filesystem::path& dir);

  // --- whether the show differs from what was last saved or loaded ---
  /// Grows with every change of the show: the document's own revision (grid
  /// cell edits) plus every MarkChanged. An undo stack may remember and compare it.
  uint64_t Revision() const { return changes_ + doc_->Revision(); }
  /// The revision at the last load, save or "New session".
  uint64_t SavedRevision() const { return savedRevision_; }
  /// Whether the show differs from what was last saved or loaded.
  bool Modified() const { return Revision() != savedRevision_; }
  /// A change of the show that the document's revision does not see, made outside an
  /// action (a card read, animations saved); an action needs no mark, its
  /// Commit sees what changed.
  void MarkChanged() { ++changes_; }
  /// The show as it is now counts as saved.
  void MarkSaved() {
    savedRevision_ = Revision();
    history_.MarkSaved();
  }

  // --- undo and redo ---
  /// The states of the show between actions. A load starts it afresh; "New
  /// session" is an action of its own; saves, card writes and settings are none.
  const TShowHistory& History() const { return history_; }
  /// Begins a user action on the show ("drop of tron1.ild"): see TShowAction.
  /// What the action changes becomes one undo step when it commits and is put
  /// back when it ends without committing.
  TShowAction BeginAction(std::string name);
  /// Keeps the show as it is now as the state left by action. False when the
  /// show is the state kept last (nothing is kept then). TShowAction::Commit
  /// calls it; a change made outside any action is kept by the next one.
  bool RecordAction(const std::string& action);
  /// Takes the last action back / does the next one again: the document and
  /// the grid text of that state, frames loaded again from the files where an
  /// animation's file changed, the glyph set rebuilt where the font choice
  /// changed; the preview stops first. Back at the saved state the show is
  /// not modified. False when there was nothing to undo or redo.
  bool Undo();
  bool Redo();
  /// The session file the show was last loaded from or saved to; empty for a
  /// new show.
  const std::filesystem::path& SessionFile() const { return sessionFile_; }

  // --- card commands on the owned show, glyph set and card image ---
  /// What the card commands work on, built from the owned pieces (no glyph
  /// set while it is empty).
  TCardContext CardContext(ICardProgress* progress = nullptr);
  // Each fails with the card command's failure text or, when the command
  // threw, with the text of the message shown then (caption "Error").
  /// "&write to CF-card". Stops the preview first: the writer drops each
  /// animation's frames once converted.
  common::TStatus WriteCard(const std::string& drive, ICardProgress* progress = nullptr);
  /// "&read from CF-card" (rewrites the grids when the card was read; the
  /// show is then modified).
  common::TStatus ReadCard(const std::string& drive, ICardProgress* progress = nullptr);
  /// "&show CF-card contents".
  common::TResult<TCardContents> CardContents(const std::string& drive, ICardProgress* progress = nullptr);
  /// "create &raw files". Stops the preview first, as a write does.
  common::TStatus CreateRawFiles(ICardProgress* progress = nullptr);

  // --- hooks a host may replace; each has a default ---
  /// Stops a running preview and waits for it. Default: the attached
  /// player's StopPreview on animation slot 0 (nothing without a player).
  std::function<void()> stopPreview;
  /// Discards the card image left by the last card command. Default:
  /// Cards().ResetCardImage().
  std::function<void()> resetCardImage;
  /// Builds the glyph set from a font choice (TrueType face or vector font
  /// file) and records the choice in the document; false after its own
  /// message. Default: BuildGlyphs (true when it succeeded).
  session::TFontHook fontHook;

  /// The default font hook: stops the preview (the running text's layout
  /// points into glyph frames), then rebuilds the glyph set from the choice
  /// (relative vector font paths from the start directory) and records the
  /// choice. On failure the glyph set is unchanged, the status says why and,
  /// outside StartUp, that text is shown as a message (caption "Error").
  common::TStatus BuildGlyphs(const document::TFontChoice& choice);

  /// Records the choice in the document without building anything.
  bool RecordFontChoice(const document::TFontChoice& choice);

 private:
  friend class TShowAction;
  void StopPreviewIfAny();
  // Whether the document and the grid text are those of state.
  bool IsState(const TShowState& state) const;
  // Puts the document and the grid text of state back (see Undo).
  void RestoreShow(const TShowState& state);
  void RestoreState(const TShowState& state);
  // An abandoned action: the show goes back to state, which it was in at
  // revision. False when it is that state still.
  bool PutBack(const TShowState& state, uint64_t revision);

  // Destroyed bottom-up: the player goes first, while the document, the
  // glyph set, the running text and the devices it plays with still exist.
  TCoreSetup setup_;
  options::TOptions options_;
  host::TRecordingMessages recorded_;
  host::IMessageSink* sink_;
  std::unique_ptr<document::TShowDocument> doc_;
  text::TGlyphSet glyphs_;
  text::TRunningTextAnim runningText_{&glyphs_};
  TCardCommands cards_;
  devices::TLaserDevices lasers_;
  std::unique_ptr<devices::TRiyaDevice> riya_;
  fsio::TCardDriveList cardDrives_;
  std::unique_ptr<fsio::IDriveWatch> driveWatch_;
  options::TStartMode startMode_ = options::TStartMode::None;
  bool riyaAvailable_ = false;
  bool startingUp_ = false;
  bool laserOutputOn_ = false;
  uint64_t changes_ = 0;
  uint64_t savedRevision_ = 0;
  uint64_t recordedRevision_ = 0;  // the revision the history's current state was taken at
  int openActions_ = 0;            // TShowActions begun and not ended, nested
  TShowHistory history_;
  std::filesystem::path sessionFile_;
  std::unique_ptr<preview::TPreviewPlayer> player_;
  anim::TFrameLoadHooks frameLoadHooks_;
};

}  // namespace app
