#include "app/card_playback.h"

#include <vector>

#include "card/card_anim_frames.h"
#include "frames/anim.h"
#include "frames/frame.h"
#include "text/running_text.h"

namespace app {

bool CardAnimFrames(fsio::TCardIo& io, const std::string& driveName, int slot, anim::TAnimSlot& frames,
                    std::string& name, std::string& error) {
  card::TDecodedAnim decoded;
  if (!card::ReadCardAnim(io, driveName, slot, decoded, error)) return false;
  card::ToEditorFrames(decoded, frames);
  name = decoded.name;
  return true;
}

bool CardTextFrames(fsio::TCardIo& io, const std::string& driveName, int slot, anim::TAnimSlot& frames,
                    std::string& name, std::string& error) {
  card::TCardText text;
  if (!card::ReadCardText(io, driveName, slot, text, error)) return false;
  anim::TAnimSlot glyphs;
  card::ToEditorFrames(text.font, glyphs);
  std::vector<const frame::TFrameObj*> byNumber;
  byNumber.reserve(static_cast<size_t>(glyphs.FrameCount()));
  for (int k = 0; k < glyphs.FrameCount(); ++k) byNumber.push_back(glyphs.GetFrame(k));
  const text::TTextLayout layout = text::LayoutGlyphNumbers(text.glyphs, text.leadIn, text.advance, byNumber);
  frames.Clear();
  const int32_t steps = text::StepCount(layout);
  for (int32_t k = 0; k < steps; ++k)
    text::ComposeStep(*frames.AddFrame(), layout, text::StepOffset(layout, k));
  frames.loaded = true;
  name = text.name;
  return true;
}

}  // namespace app
