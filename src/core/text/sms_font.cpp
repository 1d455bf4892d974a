#include "text/sms_font.h"

#include <filesystem>

namespace text {

uint8_t GlyphPointCode(uint8_t T, uint8_t S, uint8_t F, uint8_t F2) {
  uint8_t kind = card::kBlankMove;
  if (T == 1 || T == 2) {
    kind = (F != 0 && F2 != 0) ? card::kLitMove : card::kLitEdgeMove;
  } else if (T == 3) {
    kind = card::kColourMove;
  }
  if ((kind == card::kLitEdgeMove || kind == card::kColourMove) && S == 0) S = 1;
  // The dwell is OR-ed in without masking, as the card format has it.
  return static_cast<uint8_t>(kind | S);
}

void EncodeGlyphSet(const TGlyphSet& glyphs, card::TCardAnim& font, const TEncodeProgress& progress) {
  const int32_t frames = glyphs.FrameCount();
  if (frames == 0) return;

  // The card image lives across card writes; refilling must not append a
  // second copy of the glyphs.
  font.ClearFrames();
  font.SetName(std::filesystem::path(glyphs.filename).stem().string().substr(0, card::kAnimNameBytes));

  for (int32_t k = 0; k < frames; ++k) {
    if (progress) progress((k + 1) * 100 / frames);
    const frame::TFrameObj& g = *glyphs.GetFrame(k);
    const int32_t m = g.Count();
    if (m < 2) continue;

    card::TCardFrame* cf = font.AddFrame();
    cf->ReservePoints(static_cast<size_t>(m));
    cf->repeat = 10;
    const frame::TFramePoint& p0 = g.PointAt(0);
    cf->colourPoint.SetControl(GlyphPointCode(p0.status, p0.hold, 255, m > 2 ? g.PointAt(1).status : 255));
    cf->colourPoint.SetRed(255);
    cf->colourPoint.SetGreen(255);
    cf->colourPoint.SetBlue(255);

    for (int32_t i = 0; i < m; ++i) {
      const frame::TFramePoint& p = g.PointAt(i);
      const auto x = static_cast<uint16_t>(p.x);
      const auto y = static_cast<uint16_t>(4095 - p.y);
      if (i < m - 1) {
        const frame::TFramePoint& next = g.PointAt(i + 1);
        const uint8_t after = i < m - 2 ? g.PointAt(i + 2).status : 255;
        const uint8_t control = GlyphPointCode(next.status, next.hold, p.status, after);
        const uint8_t c = (control & 0xF0) == card::kColourMove ? 255 : 0;
        cf->AddPoint(control, x, y, c, c, c);
      } else {
        // The end record is kept even at x 0, y' 0: the frame needs its end marker.
        cf->AddRecord(card::kEndOfFrame, x, y, 0, 0, 0);
      }
    }
  }
}

}  // namespace text
