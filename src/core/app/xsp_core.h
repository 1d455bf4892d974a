#pragma once
// The composition root of the core: owns the show document, the grid text and
// the program settings, builds the start-up show, and runs the session
// commands that both front doors (window and command line) call.

#include <filesystem>
#include <functional>
#include <memory>

#include "common/host.h"
#include "document/grid_text.h"
#include "document/options.h"
#include "document/show_document.h"
#include "session/session_loader.h"

namespace app {

class TXspCore {
 public:
  /// Settings live in config_dir/xsp.ini (nothing is read until StartUp).
  /// Messages go to sink, which must outlive the core; without one they are
  /// recorded in RecordedMessages().
  explicit TXspCore(const std::filesystem::path& config_dir = options::TOptions::DefaultDir(),
                    host::IMessageSink* sink = nullptr);
  TXspCore(const TXspCore&) = delete;
  TXspCore& operator=(const TXspCore&) = delete;

  /// The start-up of the show: reads the settings (all but mode), writes the
  /// grid rows' start-up values and the chaser captions, puts "SMS to Laser"
  /// into text slot 64, builds the start-up font (Arial, 24 points) through
  /// the font hook, reads mode, and ends with ResetPlayerSettings. The slot
  /// objects keep their start-up names ("Anim 01" ...); the grid rows show
  /// "Anim01" ..., which SyncFromEditors takes into the document at a save.
  void StartUp();

  /// The pad mode read at start-up (None for an unknown mode text).
  options::TStartMode StartMode() const { return start_mode_; }

  document::TShowDocument& Document() { return *doc_; }
  const document::TShowDocument& Document() const { return *doc_; }
  document::TGridText& Grids() { return grids_; }
  const document::TGridText& Grids() const { return grids_; }
  options::TOptions& Options() { return options_; }
  const options::TOptions& Options() const { return options_; }
  host::IMessageSink& Messages() { return *sink_; }
  const host::TRecordingMessages& RecordedMessages() const { return recorded_; }

  /// "New session": stops the preview, resets the card image, then the
  /// document's NewSession (which ends with RefreshEditors). The pad and the
  /// chaser editor are refreshed by the caller afterwards.
  void NewSession();

  /// "Load session": stops the preview (dropping slot 0's frames), loads the
  /// file and, when the whole file was read, rewrites the grids and chaser
  /// captions. On a stopped load what was read stays in the document and the
  /// grids keep their previous text.
  session::TLoadResult LoadSession(const std::filesystem::path& file);

  /// "Save session": SyncFromEditors, then the writer. False after a message.
  bool SaveSession(const std::filesystem::path& file);

  // --- hooks the other subsystems fill in; all optional ---
  /// Stops a running preview and waits for it.
  std::function<void()> stopPreview;
  /// Discards the card image left by the last card command and starts an empty one.
  std::function<void()> resetCardImage;
  /// Builds the glyph set from a font choice (TrueType face or vector font
  /// file) and records it in the document; false after its own message.
  /// Until text rendering is attached the default only records the choice.
  session::TFontHook fontHook;

  /// The default font hook's behaviour: record the choice in the document.
  bool RecordFontChoice(const document::TFontChoice& choice);

 private:
  options::TOptions options_;
  host::TRecordingMessages recorded_;
  host::IMessageSink* sink_;
  std::unique_ptr<document::TShowDocument> doc_;
  document::TGridText grids_;
  options::TStartMode start_mode_ = options::TStartMode::None;
};

}  // namespace app
