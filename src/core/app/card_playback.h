#pragma once
// What a card plays, from the card's own bytes: an animation slot decoded as
// the player draws it, and a text slot scrolled with the card's SMS font and
// character table as the player scrolls it. The preview screen, the laser and
// an ILDA export take these frames.

#include <string>

#include "common/result.h"
#include "frames/anim.h"

namespace fsio {
class TCardIo;
}

namespace app {

/// Frames held in memory for the preview: a stopped preview releases a
/// slot's frames so that they are read from its file again, but these have
/// no file, so Clear keeps them; Drop lets them go.
class TCardFrames : public anim::TAnimSlot {
 public:
  void Clear() override {}
  void Drop() { anim::TAnimSlot::Clear(); }
};

/// Animation slot (0..63) of the card in driveName into frames; gives the
/// animation header's name, or why the slot cannot be read or played.
common::TResult<std::string> CardAnimFrames(fsio::TCardIo& io, const std::string& driveName, int slot,
                                            anim::TAnimSlot& frames);

/// Text slot (0..63) of the card in driveName into frames, one frame per
/// scroll step of one run (no loop); gives the slot's name on the card, or
/// why the text, the SMS font or the character table cannot be read.
common::TResult<std::string> CardTextFrames(fsio::TCardIo& io, const std::string& driveName, int slot,
                                            anim::TAnimSlot& frames);

}  // namespace app
