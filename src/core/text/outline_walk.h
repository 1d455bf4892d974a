#pragma once
// Turns a glyph outline (on-curve points, quadratic and cubic control points,
// contour by contour) into straight strokes. Kept apart from FreeType so that
// outlines of any kind can be fed in directly.

#include <vector>

#include "text/stroke_collection.h"

namespace ttf2vct {

enum class TPointKind { On, Conic, Cubic };

struct TOutlinePoint {
  double x = 0;  ///< outline pixels, y up
  double y = 0;
  TPointKind kind = TPointKind::On;
};

struct TOutline {
  std::vector<TOutlinePoint> points;
  std::vector<int> contourEnds;  ///< index of the last point of each contour, ascending
};

/// Adds the strokes of every contour to out, contours numbered from 0 in
/// outline order. Each quadratic or cubic piece becomes `precision` straight
/// segments; coordinates are rounded half to even at the end.
void WalkOutline(const TOutline& outline, int precision, TStrokeCollection& out);

}  // namespace ttf2vct
