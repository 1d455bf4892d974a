#pragma once
// Conversion of an editor animation (frames of laser points) into the card
// animation the player reads.

#include <atomic>
#include <string>

#include "card/card_anim.h"
#include "common/result.h"
#include "frames/frame.h"
#include "frames/frame_stream.h"

namespace anim {
class TAnimSlot;
}

namespace card {

struct TConvertOptions {
  /// Player firmware 1.3 or newer: lit moves with Hold 0 keep dwell 0 (older
  /// players need at least 1 on edge and colour moves).
  bool v13AnimFormat = false;
  /// Keep the colour through blanked moves: the frame's colour point is a
  /// blanked record carrying the first lit colour instead of a colour record.
  bool keepColour = false;
  /// Free each editor frame's points once converted, so that only one
  /// animation is ever held twice at a time (set for card writes).
  bool releaseEditorFrames = false;
  /// Gets the share of the frames converted, 0..100, after each frame.
  std::function<void(int percent)> progress;
};

/// Fills card from the editor animation editor. A raw animation file (.ara) is
/// only measured: its size in sectors and the first-frame word at byte 50.
/// An editor animation without frames leaves card unchanged. Reports
/// (frame + 1) * 100 / frames through the transfer callback after each frame.
/// Fails only when a raw file cannot be opened or read.
common::TStatus ConvertEditorAnim(TCardAnim& card, anim::TAnimSlot& editor, const TConvertOptions& options);

/// Converts editor frames one after the other into a card animation,
/// carrying from frame to frame what the next frame's colour point depends on.
class TFrameConverter {
 public:
  TFrameConverter(TCardAnim& card, const TConvertOptions& options) : card_(card), options_(options) {}
  /// Appends the card frame of source; a frame of fewer than 2 points adds none.
  void Add(const frame::TFrameObj& source);

 private:
  TCardAnim& card_;
  TConvertOptions options_;
  frame::TFramePoint previous_{};
};

/// A frame file converted as it is read, a frame at a time: the editor frames
/// are never all held. Apply it to a slot with TakeFileConversion.
struct TFileConversion {
  anim::TFrameStreamResult read;  ///< how reading the file ended
  TCardAnim card;                 ///< the converted frames and name (when read.framesKept > 0)
};

/// Reads path (the frame file of a slot named slotName) and converts each
/// frame as it arrives. cancel, when set, stops the reading (read.stopped).
/// readOptions chooses the callbacks (none: safe on any thread).
TFileConversion ConvertFrameFile(const std::string& path, const std::string& slotName,
                                 const TConvertOptions& options, const anim::TFrameStreamOptions& readOptions,
                                 const std::atomic<bool>* cancel = nullptr);

/// Leaves card and editor (whose filename was converted) as editor.Load,
/// ConvertEditorAnim and editor.Clear would have left them. Fails only when a
/// raw file cannot be opened or read.
common::TStatus TakeFileConversion(TCardAnim& card, anim::TAnimSlot& editor, TFileConversion&& conversion);

}  // namespace card
