// Any editor animation converts into a card image whose frame headers chain
// correctly: every next-frame pointer, word offset and sector count matches
// where the next frame really starts in the serialized bytes.
//
// Input: byte 0 options (bit 0 v13AnimFormat, bit 1 keepColour), bytes 1..3 the
// start sector, then frames: a point count byte, then 8 bytes per point
// (x 2, y 2, status, hold, colour index, repeat).
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "card/card_anim.h"
#include "card/card_anim_convert.h"
#include "common/byteorder.h"
#include "frames/anim.h"
#include "frames/frame.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  card::TConvertOptions options;
  options.v13AnimFormat = (data[0] & 1) != 0;
  options.keepColour = (data[0] & 2) != 0;
  const uint32_t start = uint32_t{data[1]} | uint32_t{data[2]} << 8 | uint32_t{data[3]} << 16;

  anim::TAnimSlot editor;
  editor.name = "fuzz.ild";
  size_t at = 4;
  while (at < size) {
    int n = data[at++];
    frame::TFrameObj* f = editor.AddFrame();
    for (int i = 0; i < n && at + 8 <= size; ++i, at += 8) {
      frame::TPointObj p;
      p.x = byteorder::GetLE16(data + at) % 4200;
      p.y = byteorder::GetLE16(data + at + 2) % 4200;
      p.status = data[at + 4] % 6;
      p.hold = data[at + 5] & 15;
      p.r = static_cast<uint8_t>(data[at + 6] & 3 ? 0 : 255);
      p.g = static_cast<uint8_t>(data[at + 6] & 12 ? 0 : 128);
      p.b = data[at + 6];
      f->repeat = data[at + 7];
      f->AddShiftedCopy(p, 0, 0, 0);
    }
  }

  card::TCardAnim card;
  Check(card::ConvertEditorAnim(card, editor, options).Ok());
  card.startSector = start;
  const common::TResult<uint16_t> laidOut = card.ComputeLayout();
  if (card.frames.empty()) {
    Check(laidOut && *laidOut == 0);
    return 0;
  }
  if (!laidOut) return 0;  // refused: too large for the format
  const uint16_t sectors = *laidOut;
  const std::vector<uint8_t> image = card.Serialize();
  Check(image.size() == card.totalLength);
  Check(sectors == (image.size() + 511) / 512);
  Check(byteorder::GetLE16(image.data() + 10) == card.frames.size());

  size_t frameStart = 42;  // frame 0's header follows the animation header
  uint32_t frameEnd = 0;
  for (size_t k = 0; k < card.frames.size(); ++k) {
    const uint8_t* h = image.data() + frameStart;
    const uint32_t words = byteorder::GetLE16(h + 8);
    frameEnd = (k == 0 ? 0u : static_cast<uint32_t>(frameStart)) + 2 * words;
    Check(frameEnd <= image.size());
    // Every frame ends with its end record (3 words, control 0).
    Check(image[frameEnd - 6] == 0);
    const bool last = k + 1 == card.frames.size();
    Check(static_cast<int16_t>(byteorder::GetLE16(h + 16)) == (last ? 0 : -1));
    Check(byteorder::GetLE16(h + 6) == (frameEnd % 512) / 2);
    if (!last) {
      const uint32_t next = uint32_t{byteorder::GetLE16(h + 2)} << 16 | byteorder::GetLE16(h + 4);
      Check(next == start + frameEnd / 512);
      // The sectors to read cover the whole next frame.
      const uint32_t nextWords = byteorder::GetLE16(image.data() + frameEnd + 8);
      const uint32_t nextEnd = frameEnd + 2 * nextWords;
      const uint32_t span = (nextEnd + 511) / 512 - frameEnd / 512;
      Check(byteorder::GetLE16(h + 0) == span);
    } else {
      Check(byteorder::GetLE16(h + 0) == 0 && byteorder::GetLE16(h + 2) == 0 &&
            byteorder::GetLE16(h + 4) == 0);
    }
    frameStart = frameEnd;
  }
  Check(frameEnd == image.size());
  return 0;
}
