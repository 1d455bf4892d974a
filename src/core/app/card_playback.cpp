/*
 * Turns one slot of a card into editor frames from the card's own bytes. Animations are decoded
 * and converted directly. Texts are laid out glyph by glyph with the card's font, then composed
 * into one frame per scroll step.
 */
#include "app/card_playback.h"

#include <vector>

#include "card/card_anim_frames.h"
#include "frames/anim.h"
#include "frames/frame.h"
#include "text/running_text.h"

namespace app {

common::TResult<std::string> CardAnimFrames(fsio::TCardIo& io, const std::string& driveName, int slot,
                                            anim::TAnimSlot& frames) {
  const common::TResult<card::TDecodedAnim> decoded = card::ReadCardAnim(io, driveName, slot);
  // A failed read passes its failure on unchanged as the result.
  if (!decoded) return common::TResult<std::string>(decoded);
  card::ToEditorFrames(*decoded, frames);
  return decoded->name;
}

common::TResult<std::string> CardTextFrames(fsio::TCardIo& io, const std::string& driveName, int slot,
                                            anim::TAnimSlot& frames) {
  const common::TResult<card::TCardText> read = card::ReadCardText(io, driveName, slot);
  if (!read) return common::TResult<std::string>(read);
  const card::TCardText& text = *read;
  anim::TAnimSlot glyphs;
  card::ToEditorFrames(text.font, glyphs);
  // Glyph numbers index this list, so font frame k is glyph k.
  std::vector<const frame::TFrameObj*> byNumber;
  byNumber.reserve(static_cast<size_t>(glyphs.FrameCount()));
  for (int k = 0; k < glyphs.FrameCount(); ++k) byNumber.push_back(glyphs.GetFrame(k));
  const text::TTextLayout layout = text::LayoutGlyphNumbers(text.glyphs, text.leadIn, text.advance, byNumber);
  frames.Clear();
  const int32_t steps = text::StepCount(layout);
  // Each step k is composed into a newly added frame at that step's offset in the layout, so the
  // frames added equal StepCount.
  for (int32_t k = 0; k < steps; ++k)
    text::ComposeStep(*frames.AddFrame(), layout, text::StepOffset(layout, k));
  // Marks the frames as loaded, as a read from a file would.
  frames.loaded = true;
  return text.name;
}

}  // namespace app
