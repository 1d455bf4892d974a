#pragma once
// Editor animations built point by point, without the travel points that
// AddPoint would insert.

#include <initializer_list>
#include <string>

#include "card/card_anim.h"
#include "frames/anim.h"
#include "frames/frame.h"

namespace card_test {

/// The size in sectors ComputeLayout gives, or -1 when it refuses the image.
inline int LaidOutSectors(card::TCardAnim& a) {
  const common::TResult<uint16_t> sectors = a.ComputeLayout();
  return sectors ? *sectors : -1;
}

struct P {
  int32_t x = 2048, y = 2048;
  uint8_t status = 1, hold = 0;
  uint8_t r = 0, g = 0, b = 0;
};

inline P Dark(int32_t x = 2048, int32_t y = 2048) { return P{x, y, 0, 0, 0, 0, 0}; }
inline P Lit(uint8_t r, uint8_t g, uint8_t b, int32_t x = 2048, int32_t y = 2048, uint8_t hold = 0) {
  return P{x, y, 1, hold, r, g, b};
}

inline frame::TFrameObj* AddFrame(anim::TAnimSlot& a, std::initializer_list<P> points, int32_t repeat = 10) {
  frame::TFrameObj* f = a.AddFrame();
  f->repeat = repeat;
  for (const P& p : points) {
    frame::TPointObj q;
    q.x = p.x, q.y = p.y, q.status = p.status, q.hold = p.hold, q.r = p.r, q.g = p.g, q.b = p.b;
    f->AddShiftedCopy(q, 0, 0, 0);
  }
  return f;
}

}  // namespace card_test
