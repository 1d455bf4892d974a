#pragma once
// Frame files read a frame at a time. Work that passes over the frames once
// (facts about a file, conversion into the card format) holds one frame
// whatever the size of the file; TAnimSlot::Load keeps them all for the
// editor's previews and grids.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/result.h"
#include "frames/anim.h"
#include "frames/frame.h"

namespace anim {

/// Receives the frames of a file in order. The frame is reused for the next
/// one: what is to be kept must be copied. Returning false stops the reading.
using TFrameVisitor = std::function<bool(frame::TFrameObj& frame)>;

struct TFrameStreamOptions {
  /// Asked when the file cannot be opened, as TAnimSlot::Load asks (nullptr
  /// or empty: the read fails). Must be callable on the reading thread.
  const TLocateFrameFile* locate = nullptr;
  /// The slot's file as Load would know it: its file-name part is what locate
  /// is asked for (empty: the path read).
  std::string slotFile;
  /// Loading progress of record-family files, as Load reports it (nullptr or
  /// empty: none).
  const TProgressCallback* progress = nullptr;
  /// After each frame: the share of the file read so far, 0..100, whenever it
  /// changes (empty: none).
  TProgressCallback readProgress;

  /// The hooks a TAnimSlot::Load would be given (which must outlive the read).
  static TFrameStreamOptions From(const TFrameLoadHooks& hooks);
};

/// How a streamed read ended.
struct TFrameStreamResult {
  /// What TAnimSlot::Load would return: success, or why the read failed (an
  /// empty text for an empty path).
  common::TStatus status = common::Failure("");
  bool raw = false;      ///< an .ara file: no frames, it goes to the card as it is
  bool opened = false;   ///< the frame file was opened (not an .ara, which is not opened)
  bool stopped = false;  ///< the visitor asked to stop
  /// Frames handed to the visitor.
  int64_t frames = 0;
  /// How many of them Load would keep: all, except after an ILDA file turned
  /// out unreadable, when Load keeps none.
  int64_t framesKept = 0;
  /// What Load would put in the slot's warnings (repairs of a damaged file,
  /// frames cut to the point limit).
  std::vector<std::string> warnings;
  /// The path Load would store as the slot's filename: the record-family file
  /// finally opened once its header was read; empty when the path stays.
  std::string keptPath;
};

/// Reads path with the reader its name selects (FrameFileKindOf), handing each
/// frame to visit instead of keeping it. The result is what Load would give.
TFrameStreamResult StreamFrameFile(const std::string& path, const TFrameVisitor& visit,
                                   const TFrameStreamOptions& options = {});

/// What a Load of the slot's filename would leave besides frames: the slot is
/// cleared (not loaded, no frames), raw, LoadError(), warnings and a
/// record-family file's opened path are taken from result.
void TakeStreamOutcome(TAnimSlot& slot, const TFrameStreamResult& result);

}  // namespace anim
