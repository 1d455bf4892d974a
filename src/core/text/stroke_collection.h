#pragma once
// The straight strokes one TrueType character outline is broken into.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ttf2vct {

/// One straight stroke in outline units (pixels of the 1024-point outline, y up).
struct TStroke {
  int32_t contour = 0;
  int32_t x1 = 0;
  int32_t y1 = 0;
  int32_t x2 = 0;
  int32_t y2 = 0;
  bool operator==(const TStroke&) const = default;
};

/// Ordered strokes of one character; the strokes of one contour are consecutive
/// and contour numbers ascend from 0.
class TStrokeCollection {
 public:
  void Add(const TStroke& s) { strokes_.push_back(s); }
  void Clear() { strokes_.clear(); }
  int Count() const { return static_cast<int>(strokes_.size()); }

  /// Last stroke's contour number + 1, or 0 when empty.
  int ContourCount() const;
  /// Index of the first stroke of the contour; -1 when the contour number is
  /// outside 0..ContourCount()-1; Count() when no stroke carries it.
  int FirstStrokeOf(int contour) const;
  /// Copies stroke i into out; false (out untouched) when i is outside the list.
  bool GetStroke(int i, TStroke& out) const;

  const std::vector<TStroke>& Strokes() const { return strokes_; }

 private:
  std::vector<TStroke> strokes_;
};

}  // namespace ttf2vct
