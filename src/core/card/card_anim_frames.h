#pragma once
// Card animations as frames again: decoded points as editor frames (for the
// preview screen and the laser) and as ILDA frames (for export), and the
// bytes of one animation read from a card.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "card/card_anim_decoder.h"
#include "common/result.h"
#include "frames/ilda_writer.h"

namespace fsio {
class TCardIo;
}

namespace anim {
class TAnimSlot;
}

namespace card {

/// Fills anim (cleared first) with the decoded frames: a lit point gets
/// Status 1, a blanked one 0, the dwell becomes Hold, the frame's Repeat is
/// kept. Points beyond a frame's capacity are dropped (count returned).
int32_t ToEditorFrames(const TDecodedAnim& decoded, anim::TAnimSlot& anim);

/// The decoded frames for an ILDA file: each point written 1 + dwell times,
/// blanked when its move is not lit.
std::vector<anim::TIldaFrame> ToIldaFrames(const TDecodedAnim& decoded);

/// The bytes of an animation on a card and the card sector they start at.
struct TCardAnimImage {
  std::vector<uint8_t> bytes;
  uint32_t startSector = 0;
};

/// The image of animation slot (0..63) on the card in driveName; why not when
/// the card or the slot cannot be read or the slot is empty.
common::TResult<TCardAnimImage> ReadCardAnimImage(fsio::TCardIo& io, const std::string& driveName, int slot);

/// ReadCardAnimImage decoded; why not, also when the animation cannot be decoded.
common::TResult<TDecodedAnim> ReadCardAnim(fsio::TCardIo& io, const std::string& driveName, int slot);

/// The animation of a raw animation file (.ara, at most 65535 sectors)
/// decoded; why not when it cannot be read or decoded.
common::TResult<TDecodedAnim> ReadAraFile(const std::string& path);
/// ReadAraFile as editor frames in slot (ToEditorFrames): the preview of an
/// .ara file (anim::TFrameLoadHooks::readRaw).
common::TStatus ReadAraFrames(const std::string& path, anim::TAnimSlot& slot);

/// What the player needs to draw text slot s of a card: the text record's
/// glyph numbers, the character table and the SMS font.
struct TCardText {
  std::string name;             ///< the slot's name table entry, trailing spaces cut
  std::vector<uint8_t> glyphs;  ///< one glyph number per character (0x20 is the space glyph)
  std::array<int16_t, 128> leadIn{};
  std::array<int16_t, 128> advance{};
  TDecodedAnim font;  ///< the SMS font; frame k draws glyph k
};

/// Text slot (0..63) of the card in driveName; why not when the card cannot
/// be read, holds no SMS font or the font cannot be played, or the slot's
/// text is empty.
common::TResult<TCardText> ReadCardText(fsio::TCardIo& io, const std::string& driveName, int slot);

}  // namespace card
