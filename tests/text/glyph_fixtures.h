#pragma once
// Small helpers shared by the text tests.

#include <cstdint>
#include <tuple>
#include <vector>

#include "frames/frame.h"

namespace text_test {

/// x, y, Status, Hold of one point.
using Pt = std::tuple<int32_t, int32_t, int, int>;

inline std::vector<Pt> Points(const frame::TFrameObj& f) {
  std::vector<Pt> v;
  for (int32_t i = 0; i < f.Count(); ++i) {
    const auto& p = f.PointAt(i);
    v.emplace_back(p.x, p.y, p.status, p.hold);
  }
  return v;
}

}  // namespace text_test
