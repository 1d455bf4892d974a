#pragma once
// An animation slot: its name, the path of its frame file and, once loaded,
// the frames read from that file.
//
// Playing an animation on screen or on a laser is not part of this library:
// the preview library drives the frames through GetFrame and draws them with
// TFrameObj::DrawOn.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "frames/frame.h"

namespace anim {

/// Progress of a frame file load, 0..100; 0 when the load ends.
using TProgressCallback = std::function<void(int percent)>;

/// Asked when a frame file cannot be opened: the file-name part of the slot's
/// path and a dialog filter ("Framelist|*.fla; *.flx; *.flc" or
/// "Ilda-files|*.ild"). Returns the path to use instead, an empty string to be
/// asked again, or nullopt to give up (the load then fails with no frames).
using TLocateFrameFile =
    std::function<std::optional<std::string>(const std::string& fileName, const std::string& filter)>;

class TAnimSlot;

/// Reads the frames of a raw card animation file (.ara) into the slot, for
/// the preview; the file itself still goes to a card as it is.
using TReadRawAnim = std::function<common::TStatus(const std::string& path, TAnimSlot& slot)>;

/// What a frame file load may ask of the program that runs it. Any may be
/// empty: no progress is shown, a file that cannot be opened fails the load,
/// and an .ara file loads without frames.
struct TFrameLoadHooks {
  TProgressCallback progress;
  TLocateFrameFile locate;
  TReadRawAnim readRaw;
};

/// Title of the dialog a window host shows for TLocateFrameFile.
inline constexpr char kFrameFileDialogTitle[] = "Framefile not found";
/// Dialog filters handed to TLocateFrameFile.
inline constexpr char kRecordFileFilter[] = "Framelist|*.fla; *.flx; *.flc";
inline constexpr char kIldaFileFilter[] = "Ilda-files|*.ild";

/// Which reader a path goes to.
enum class TFrameFileKind { None, RecordFamily, Ara, Ilda };

/// Dispatch of Load: the upper-cased path is searched anywhere (directories
/// included) for ".FLX", ".FLC", ".FLA", ".ARA", ".ILD", in that order.
TFrameFileKind FrameFileKindOf(const std::string& path);

struct TFrameStreamResult;

class TAnimSlot {
 public:
  TAnimSlot() = default;
  virtual ~TAnimSlot();
  TAnimSlot(const TAnimSlot&) = delete;
  TAnimSlot& operator=(const TAnimSlot&) = delete;

  std::string name;      ///< the slot's display name
  std::string filename;  ///< full path of the frame file; empty for an unused slot
  bool loaded = false;   ///< result of the last Load; false after Clear
  bool raw = false;      ///< an .ara file copied to the card without conversion
  /// Holds an animation read from a card that no file holds yet (filename is
  /// empty): the next write carries it, so the slot is not free.
  bool fromCard = false;
  /// What the last Load repaired or left out of a damaged file (sections
  /// skipped, a cut-off end, frames cut to the point limit); shown to the user
  /// even though the load worked.
  std::vector<std::string> warnings;
  /// Most points each frame added from now on takes: kMaxFramePoints for a
  /// show, kFileFramePoints for frames that only go to another frame file.
  int32_t framePointLimit = frame::kMaxFramePoints;

  /// Drops the frames; name and filename stay; raw is not touched.
  virtual void Clear();
  /// Clear, then empty name and filename as well (and no card animation).
  void ClearWithNames();

  /// Appends a new empty frame owned by this animation and returns it.
  frame::TFrameObj* AddFrame();
  int32_t FrameCount() const { return static_cast<int32_t>(frames_.size()); }
  /// The frame at i, or nullptr when i is outside 0..FrameCount()-1.
  frame::TFrameObj* GetFrame(int32_t i) const;

  /// Sets filename to path and reads the file with the reader its name selects
  /// (see FrameFileKindOf); .ara files only set raw. Succeeds when the new
  /// loaded flag is set; an empty path (with an empty text) or an unknown kind
  /// fails. hooks report the load's progress and ask where a missing file went.
  common::TStatus Load(const std::string& path, const TFrameLoadHooks& hooks = {});
  /// Why the last Load failed ("Read beyond end of file", ...), kept for the
  /// views that show it later; empty after a successful load.
  const std::string& LoadError() const { return loadError_; }

  /// Swaps name, filename, raw, fromCard and the last load's failure with other; the
  /// frames stay (the caller has dropped them, they load again from the file).
  void SwapFileWith(TAnimSlot& other);

 private:
  /// A streamed read's outcome is what a Load would have left.
  friend void TakeStreamOutcome(TAnimSlot& slot, const TFrameStreamResult& result);

  std::vector<std::unique_ptr<frame::TFrameObj>> frames_;
  std::string loadError_;
};

}  // namespace anim
