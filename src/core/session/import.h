#pragma once
// "Import session": copies chosen parts of another session file into the show
// (animation file names, beams, the three DMX tables and groups of player-wide
// settings) and leaves everything else as it is. Sections are found by name
// through the table reader, so only the sections read need to be present.

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "common/host.h"
#include "common/result.h"
#include "document/show_document.h"

namespace session {

/// The check boxes of the import dialog, in the order the imports run.
enum class TImportBox {
  AnimFilenames,  ///< "Anim filenames"
  Beams,          ///< "Beams"
  AnimDMX,        ///< "Anim DMX-Vals"
  TextDMX,        ///< "Text DMX-Vals"
  BeamDMX,        ///< "Beam DMX-Vals"
  SetDMX,         ///< "DMX"
  SetGlob,        ///< "Globals"
  SetGeo,         ///< "Geo"
  SetCol,         ///< "Color"
  SetOth,         ///< "Other"
  AllSet,         ///< "All settings"
};
constexpr int kImportBoxCount = 11;

/// State of the import dialog's check boxes with the coupling of "All settings".
class TImportChoices {
 public:
  static const char* Caption(TImportBox box);
  /// Control name of a box ("CBAnimFilenames" ...), for the window's widgets.
  static const char* ControlName(TImportBox box);

  /// Unticks every box; "Anim filenames" is always enabled, the others only
  /// for a full import.
  void Reset(bool full);

  bool Ticked(TImportBox box) const { return ticked_[Index(box)]; }
  bool Enabled(TImportBox box) const { return enabled_[Index(box)]; }

  /// The user ticks or unticks a box. A disabled box does not change. Changing
  /// one of the five settings boxes ticks "All settings" exactly when all five
  /// are ticked and enables it only while it is not ticked; ticking "All
  /// settings" ticks the five and disables it.
  void SetTicked(TImportBox box, bool ticked);

 private:
  static size_t Index(TImportBox box) { return static_cast<size_t>(box); }
  void CoupleAllSettings();
  std::array<bool, kImportBoxCount> ticked_{};
  std::array<bool, kImportBoxCount> enabled_{};
};

/// A session file checked for import: its text and what it offers.
class TSessionImport {
 public:
  /// Checks the first two lines. "No session file" (caption "Load error") and
  /// false when line 1 is not the session header. Line 2 "# 1.2" to "# 1.5"
  /// offers the full import; "# 1.0" and "# 1.1" offer the animation file
  /// names only; any other line shows "Version mismatch" (caption "Load
  /// error") and offers the file names only. Both messages start with
  /// "<sourceName>: " when a name is given. Resets the choices for what is
  /// offered.
  bool Open(std::string text, host::IMessageSink& messages, std::string_view sourceName = {});

  bool Full() const { return full_; }
  TImportChoices& Choices() { return choices_; }
  const TImportChoices& Choices() const { return choices_; }

  /// Runs the ticked imports in the dialog's order. Columns are found by
  /// their names in each section's header; a column or section the file does
  /// not have imports nothing. "Other" also takes the startup, extra and
  /// extra15 sections of later versions. A numeric field that is not an
  /// integer stops the import with "line 412: '<text>' is not a valid integer
  /// value"; the imports run before it stay.
  common::TStatus Run(document::TShowDocument& doc) const;
  /// Run on a copy of the show that the show takes over only when every
  /// import succeeded: a failed import changes nothing.
  common::TStatus RunAllOrNothing(document::TShowDocument& doc) const;

 private:
  std::string text_;
  bool full_ = false;
  TImportChoices choices_;
};

/// What the import needs from the window around it.
struct TImportHooks {
  /// Stops a running preview (StopPreview on animation slot 0).
  std::function<void()> stopPreview;
  /// Shows the dialog on the prepared choices; true for OK.
  std::function<bool(TImportChoices& choices)> choose;
  /// Rewrites the chaser editor's lists from the document.
  std::function<void()> refreshChaserEditor;
  /// Pad labels and lights.
  std::function<void()> refreshPad;
};

/// The command after the open dialog: stops the preview, checks the file, lets
/// the user choose, imports and refreshes the chaser editor and the pad (also
/// after Cancel). Gives false
/// when it stopped on an error (a message naming the file was shown, nothing
/// was imported, no refresh ran).
bool ImportSession(const std::filesystem::path& path, document::TShowDocument& doc, const TImportHooks& hooks,
                   host::IMessageSink& messages);

}  // namespace session
