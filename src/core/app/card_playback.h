#pragma once
// What a card plays, from the card's own bytes: an animation slot decoded as
// the player draws it, and a text slot scrolled with the card's SMS font and
// character table as the player scrolls it. The preview screen, the laser and
// an ILDA export take these frames.

#include <string>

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

/// Animation slot (0..63) of the card in driveName as frames; name is the
/// animation header's. False with error set when it cannot be read or played.
bool CardAnimFrames(fsio::TCardIo& io, const std::string& driveName, int slot, anim::TAnimSlot& frames,
                    std::string& name, std::string& error);

/// Text slot (0..63) of the card in driveName, one frame per scroll step of
/// one run (no loop); name is the slot's name on the card. False with error
/// set when the text, the SMS font or the character table cannot be read.
bool CardTextFrames(fsio::TCardIo& io, const std::string& driveName, int slot, anim::TAnimSlot& frames,
                    std::string& name, std::string& error);

}  // namespace app
