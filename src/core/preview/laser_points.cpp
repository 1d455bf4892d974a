/*
 * Converts a frame's points into laser point records, one per point, or a single dark centre point
 * for a missing or empty frame.
 */
#include "preview/laser_points.h"

#include <cstddef>

namespace preview {

void BuildLaserPoints(const frame::TFrameObj* f, devices::TLaserPointArray& points) {
  if (f == nullptr || f->Count() == 0) {
    points.Resize(1);
    devices::TLaserPointValues centre;
    centre.x = 2048;
    centre.y = 2048;
    centre.red = 255;
    centre.lit = false;
    centre.hold = 10;
    points.Set(0, centre);
    return;
  }
  const auto n = static_cast<std::size_t>(f->Count());
  points.Resize(n);
  for (std::size_t k = 0; k < n; ++k) {
    const frame::TFramePoint& p = f->PointAt(static_cast<int32_t>(k));
    devices::TLaserPointValues v;
    // The casts keep the low 16 bits, so frame units up to 4096 pass unchanged.
    v.x = static_cast<int16_t>(p.x);  // low 16 bits
    v.y = static_cast<int16_t>(p.y);
    v.red = p.r;
    v.green = p.g;
    v.blue = p.b;
    v.lit = p.status != 0;
    v.hold = p.hold;
    points.Set(k, v);
  }
}

}  // namespace preview
