#pragma once
// Conversion of an editor animation (frames of laser points) into the card
// animation the player reads.

#include <string>

#include "card/card_anim.h"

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
  bool keepColor = false;
  /// Free each editor frame's points once converted, so that only one
  /// animation is ever held twice at a time (set for card writes).
  bool releaseEditorFrames = false;
};

/// Fills card from the editor animation editor. A raw animation file (.ara) is
/// only measured: its size in sectors and the first-frame word at byte 50.
/// An editor animation without frames leaves card unchanged. Reports
/// (frame + 1) * 100 / frames through the transfer callback after each frame.
/// False, with error set, only when a raw file cannot be opened or read.
bool ConvertEditorAnim(TCardAnim& card, anim::TAnimSlot& editor, const TConvertOptions& options,
                       std::string* error = nullptr);

}  // namespace card
