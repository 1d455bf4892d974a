/*
 * Queries that rely on strokes being grouped by contour in ascending order, so the last stroke's
 * contour number gives the count.
 */
#include "text/stroke_collection.h"

namespace ttf2vct {

int TStrokeCollection::ContourCount() const { return strokes_.empty() ? 0 : strokes_.back().contour + 1; }

int TStrokeCollection::FirstStrokeOf(int contour) const {
  if (contour < 0 || contour >= ContourCount()) return -1;
  for (std::size_t i = 0; i < strokes_.size(); ++i) {
    if (strokes_[i].contour == contour) return static_cast<int>(i);
  }
  // Reached only when the contour numbers skip this one.
  return Count();
}

bool TStrokeCollection::GetStroke(int i, TStroke& out) const {
  if (i < 0 || i >= Count()) return false;
  out = strokes_[static_cast<std::size_t>(i)];
  return true;
}

}  // namespace ttf2vct
