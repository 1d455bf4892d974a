/*
 * Rebuilds the glyph set from a TrueType face. BuildTrueTypeGlyphs checks the size and the face,
 * reads spacing widths at ratio × 1024 points, and only then clears the set and walks the glyph
 * order. For each character it sets lead-in and advance from the widths and lets FillStrokeGlyph
 * turn the strokes into points. GlyphParams derives every size-dependent value from size / 48, and
 * those values steer both the converter's precision and how densely strokes and corners are lit.
 */
#include "text/ttf_glyphs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "document/show_document.h"
#include "frames/linalg2d.h"

namespace ttf2vct {
namespace {

using linalg2d::T2DVector;
using text::kGlyphOriginX;
using text::kGlyphOriginY;

// Truncates toward zero, so -1.7 becomes -1, not -2.
int32_t Trunc(double v) { return static_cast<int32_t>(v); }

// Whether the vertex between two strokes may go without its own point: the
// shorter the two strokes together, the wider the angles that still count as a
// straight line.
bool MaySkip(double sum, double angle, double prevAngle, int spacing) {
  // With spacing 200, a pair shorter than 50 allows turns under 60°, under 100 allows 20°, and
  // under 200 allows 10°; from 200 on the vertex always keeps its point.
  const double s = spacing;
  double limit = 0;
  if (sum < s / 4) {
    limit = std::numbers::pi / 3;
  } else if (sum < s / 2) {
    limit = std::numbers::pi / 9;
  } else if (sum < s) {
    limit = std::numbers::pi / 18;
  } else {
    return false;
  }
  return angle < limit && prevAngle < limit;
}

}  // namespace

// Size 24 gives ratio 0.5: precision 2, cornerBase 2, spacing 200 * 2 / 3 = 133 (integer
// division), holdCap 5. Size 8 gives ratio 0.167: precision 1, cornerBase 1, spacing 133 / 3 = 44,
// holdCap 2.
TGlyphParams GlyphParams(int size) {
  TGlyphParams p;
  p.ratio = size / 48.0;
  p.precision = p.ratio < 0.2 ? 1 : 2;
  p.cornerBase = p.ratio < 0.45 ? 1 : 2;
  p.spacing = 200;
  if (p.ratio < 0.6) {
    p.spacing = 200 * 2 / 3;
    if (p.ratio < 0.3) p.spacing /= 3;
  }
  if (p.ratio < 0.3) {
    p.holdCap = p.cornerBase + 1;
  } else if (p.ratio < 0.45) {
    p.holdCap = p.cornerBase + 2;
  } else if (p.ratio < 0.7) {
    p.holdCap = p.cornerBase + 3;
  } else {
    p.holdCap = p.cornerBase + 4;
  }
  return p;
}

void FillStrokeGlyph(frame::TFrameObj& f, const TStrokeCollection* strokes, const TGlyphParams& p,
                     int32_t advance) {
  // The advance is scaled by four into frame units, so an advance of 25 ends 100 right of the
  // origin.
  const double endX = 4.0 * advance + kGlyphOriginX;
  if (!strokes || strokes->Count() == 0) {
    // Nothing to draw: keep at least the two dark end points so the frame is
    // never dropped from the card's font animation (which would shift every
    // later glyph).
    text::AddBlankGlyph(f, advance);
    return;
  }

  const double r = p.ratio;
  const auto& all = strokes->Strokes();
  const int count = strokes->Count();
  // End of the last drawn contour, the start of the next dark approach; it stays at the origin if
  // no contour has strokes.
  T2DVector a(kGlyphOriginX, kGlyphOriginY);
  double prevLen = 100000.0;
  double prevAngle = 0.0;
  bool skip = false;
  bool firstContour = true;

  const int contours = strokes->ContourCount();
  for (int i = 0; i < contours; ++i) {
    const int g = strokes->FirstStrokeOf(i);
    if (g < 0 || g >= count) continue;  // a contour without strokes
    int j = g;
    while (j + 1 < count && all[static_cast<size_t>(j + 1)].contour == i) ++j;

    const TStroke& s0 = all[static_cast<size_t>(g)];
    double px = s0.x1 * r + kGlyphOriginX;
    // Outline y grows upward and frame y downward, hence the negation.
    double py = -s0.y1 * r + kGlyphOriginY;
    if (firstContour) {
      f.AddGlyphPoint(Trunc(px), Trunc(py), 0, 0, 0);
      firstContour = false;
    } else {
      f.AddBlankApproach(a, T2DVector(px, py));
    }
    // The start gets a dark hold of cornerBase + 4 and one lit point before the first stroke.
    f.AddGlyphPoint(Trunc(px), Trunc(py), 0, 0, static_cast<uint8_t>(p.cornerBase + 4));
    f.AddGlyphPoint(Trunc(px), Trunc(py), 0, 1, 1);

    for (int k = g; k <= j; ++k) {
      const TStroke& s = all[static_cast<size_t>(k)];
      const T2DVector d((s.x2 - s.x1) * r, (s.y2 - s.y1) * r);
      const double len = d.Length();

      if (len > 1e-6) {
        // Rounded step count: a 450-unit stroke at spacing 200 gives n = 2 and one midpoint; 250
        // units gives n = 1 and none.
        const int n = Trunc(len / p.spacing + 0.5);
        for (int m = 1; m < n; ++m) {
          f.AddGlyphPoint(Trunc(px + m * d.X() / n), Trunc(py - m * d.Y() / n), 0, 1, 0);
        }
      }

      int hold = 0;
      if (k < j) {
        const TStroke& sn = all[static_cast<size_t>(k + 1)];
        const T2DVector e((sn.x2 - sn.x1) * r, (sn.y2 - sn.y1) * r);
        const double angle = d.AngleTo(e);
        // Turns under 18° get no hold; otherwise rounded angle × (cornerBase + 8) / π, so a right
        // angle with cornerBase 2 gives 5 before the cap.
        hold = angle < std::numbers::pi / 10 ? 0 : Trunc(angle * (p.cornerBase + 8) / std::numbers::pi + 0.5);
        // After a skipped vertex the next is always kept, so two neighbouring vertices are never
        // both dropped.
        if (skip) {
          skip = false;
        } else if (k > g && MaySkip(prevLen + len, angle, prevAngle, p.spacing)) {
          skip = true;
        }
        prevAngle = angle;
        prevLen = len;
      } else {
        // A contour's last vertex gets the end hold cornerBase + 4, also capped below.
        hold = p.cornerBase + 4;
        skip = false;
      }
      hold = std::min(hold, p.holdCap);

      px += d.X();
      py -= d.Y();
      // A skipped vertex emits nothing, but px and py still advance to it.
      if (!skip) f.AddGlyphPoint(Trunc(px), Trunc(py), 0, 2, static_cast<uint8_t>(hold));
    }
    a = T2DVector(px, py);
    f.AddGlyphPoint(Trunc(px), Trunc(py), 0, 2, 1);
  }
  f.AddBlankApproach(a, T2DVector(endX, kGlyphOriginY));
}

common::TStatus BuildTrueTypeGlyphs(const TTTFont& font, text::TGlyphSet& glyphs,
                                    document::TFontChoice* choice) {
  if (choice) {
    choice->ttf = true;
    choice->name = font.name;
    choice->size = font.size;
    choice->style = font.style;
  }
  // A size the player cannot show is refused before the font is looked up.
  if (common::TStatus served = text::FontSizeServed(font.size); !served) return served;
  TTTFToVectorConverter conv(font);
  return BuildTrueTypeGlyphs(conv, glyphs);
}

common::TStatus BuildTrueTypeGlyphs(TTTFToVectorConverter& conv, text::TGlyphSet& glyphs) {
  if (common::TStatus served = text::FontSizeServed(conv.Font().size); !served) return served;
  const TGlyphParams p = GlyphParams(conv.Font().size);
  if (!conv.HasHandle()) return common::Failure(conv.Error());
  // All checks run before Clear, so a failure leaves the glyph set unchanged.
  if (common::TStatus readable = conv.CheckGlyphs(); !readable) return readable;
  conv.SetPrecision(p.precision);

  std::array<TABC, 256> abc{};
  // Size 24 reads the widths at 512 points.
  const int abcPoints = static_cast<int>(std::nearbyint(p.ratio * 1024));
  if (!conv.AbcWidths(abcPoints, abc))
    return common::Failure("The font cannot be built at size " + std::to_string(conv.Font().size));

  glyphs.Clear();
  abc['A'].a += static_cast<int>(std::nearbyint(120 * p.ratio));
  glyphs.SetOrderTables();
  for (int k = 0; k < text::kGlyphCount; ++k) {
    const uint8_t c = text::kGlyphOrder[static_cast<size_t>(k)];
    // Rounds a quarter of the width: a = 10 gives 3.
    glyphs.leadIn[c] = (abc[c].a + 2) / 4;
    glyphs.advance[c] = (abc[c].b + abc[c].c + 2) / 4;
    frame::TFrameObj* f = glyphs.AddFrame();
    if (c == ' ') {
      text::AddBlankGlyph(*f, glyphs.advance[c]);
      continue;
    }
    // Every code of the glyph order is a Windows-1252 byte, never a wide code point.
    conv.unicode = false;
    const auto strokes = conv.Convert(c);
    FillStrokeGlyph(*f, strokes.get(), p, glyphs.advance[c]);
  }
  return {};
}

}  // namespace ttf2vct
