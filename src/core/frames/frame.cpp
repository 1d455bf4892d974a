/*
 * Stores a frame's points in a vector that grows as they arrive, while reporting capacity in
 * 200-slot steps, and passes every read and append through one cursor point. FillBlankMove and
 * AddBlankApproach insert dark travel points on the way to a new position. Appends stop silently
 * at the frame's point limit. DrawOn scales the 4096-unit coordinates to the canvas and replays
 * the points as moves and lines.
 */
#include "frames/frame.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace frame {
namespace {

// trunc toward zero, saturated to the 32-bit range (NaN gives 0).
int32_t TruncToInt32(double v) {
  if (std::isnan(v)) return 0;
  // Values beyond the 32-bit range saturate, so 3e9 gives 2147483647.
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// 32-bit signed sum that wraps instead of overflowing.
int32_t WrapAdd(int32_t a, int32_t b) {
  // The 64-bit sum is narrowed modulo 2^32, so 2147483647 + 1 gives -2147483648.
  return static_cast<int32_t>(static_cast<int64_t>(a) + static_cast<int64_t>(b));
}

// p moved by (dx, dy, dz), each coordinate wrapping as 32-bit arithmetic does.
TFramePoint Shifted(TFramePoint p, int32_t dx, int32_t dy, int32_t dz) {
  p.x = WrapAdd(p.x, dx);
  p.y = WrapAdd(p.y, dy);
  p.z = WrapAdd(p.z, dz);
  return p;
}

}  // namespace

TFrameObj::TFrameObj(anim::TAnimSlot* owner) : owner_(owner) { cursor_.owner = this; }

void TFrameObj::GrowStorage() {
  // Storage doubles from 16 but never past the reported capacity, which Append has already raised
  // above the count. At 128 points the request of 256 is cut to 200; at 200 points capacity_
  // becomes 400 and storage follows.
  const size_t want = std::max<size_t>(16, points_.size() * 2);
  points_.reserve(std::min(want, static_cast<size_t>(capacity_)));
}

void TFrameObj::SetPointLimit(int32_t limit) { limit_ = std::clamp(limit, 0, kFileFramePoints); }

void TFrameObj::ReservePoints(int32_t n) {
  n = std::clamp(n, 0, limit_);
  if (static_cast<size_t>(n) > points_.capacity()) points_.reserve(static_cast<size_t>(n));
}

TPointObj* TFrameObj::AddGlyphPoint(int32_t x, int32_t y, int32_t z, uint8_t status, uint8_t hold) {
  FillBlankMove(x, y, status);
  return Append(TFramePoint{x, y, z, cursor_.r, 254, 0, status, hold});
}

TPointObj* TFrameObj::AddShiftedCopy(const TPointObj& point, int32_t dx, int32_t dy, int32_t dz) {
  // point may be this frame's own Cursor: take its values before Append fills it.
  return Append(
      Shifted({point.x, point.y, point.z, point.r, point.g, point.b, point.status, point.hold}, dx, dy, dz));
}

void TFrameObj::AppendFrame(const TFrameObj& source, int32_t dx, int32_t dy, int32_t dz) {
  const int32_t n = source.count_;  // fixed first: source may be this frame
  for (int32_t i = 0; i < n; ++i) Append(Shifted(source.points_[static_cast<size_t>(i)], dx, dy, dz));
}

void TFrameObj::FillBlankMove(int32_t x, int32_t y, uint8_t status) {
  if (status != 0 || count_ < 1) return;
  const TFramePoint last = points_[static_cast<size_t>(count_ - 1)];
  double vx = static_cast<double>(x) - last.x;
  double vy = static_cast<double>(y) - last.y;
  const double length = std::sqrt(vx * vx + vy * vy);
  // Travel from (0,0) to (350,0) has length 350, so steps is 3 and each step is 116.67. That gives
  // dark, colourless points at x 0, 117 and 233, the first repeating the last point. The cursor is
  // not loaded for them.
  if (length <= 200.0) return;
  const double steps = std::trunc(length / 100.0);
  if (steps <= 0.0) return;
  const double f = 1.0 / steps;
  vx *= f;
  vy *= f;
  for (double c = 0.0; c < steps; c += 1.0) {
    if (count_ >= limit_) break;
    if (count_ == capacity_) capacity_ += kFrameCapacityStep;
    if (points_.size() == points_.capacity()) GrowStorage();
    // nearbyint rounds half to even in the default rounding mode.
    TFramePoint travel;
    travel.x = static_cast<int32_t>(std::nearbyint(c * vx + last.x));
    travel.y = static_cast<int32_t>(std::nearbyint(c * vy + last.y));
    points_.push_back(travel);
    current_ = count_;
    ++count_;
  }
}

void TFrameObj::AddBlankApproach(linalg2d::T2DVector& from, const linalg2d::T2DVector& to) {
  linalg2d::T2DVector d(to.X() - from.X(), to.Y() - from.Y());
  // The remaining gap halves each round, so from ends within 1/8192 of to. A point is added only
  // while the step exceeds 2 units: a gap of 1000 gives steps from 500 down to 3.9, which is eight
  // points. Each goes through AddGlyphPoint, which may insert travel points of its own.
  for (int i = 0; i < 13; ++i) {
    d.Scale(0.5);
    from.Add(d);
    if (d.Length() > 2.0) AddGlyphPoint(TruncToInt32(from.X()), TruncToInt32(from.Y()), 0, 0, 0);
  }
}

TPointObj* TFrameObj::GetPoint(int32_t i) {
  if (i < 0 || i >= count_) return nullptr;
  LoadCursor(points_[static_cast<size_t>(i)]);
  current_ = i;
  return &cursor_;
}

void TFrameObj::UpdateCurrent() {
  // Only writes when current_ names a stored point, which after Clear it may not.
  if (current_ < 0 || current_ > count_ - 1) return;
  points_[static_cast<size_t>(current_)] = TFramePoint{cursor_.x, cursor_.y, cursor_.z,      cursor_.r,
                                                       cursor_.g, cursor_.b, cursor_.status, cursor_.hold};
}

void TFrameObj::Clear() {
  // Swapping with an empty vector releases the memory, whereas Reset keeps it for the next frame.
  std::vector<TFramePoint>().swap(points_);
  capacity_ = 0;
  count_ = 0;
}

void TFrameObj::Reset() {
  points_.clear();
  capacity_ = 0;
  count_ = 0;
  current_ = 0;
  repeat = 10;
  cursor_ = TPointObj{};
  cursor_.owner = this;
}

int32_t TFrameObj::ToScreen(int32_t v, int32_t extent) {
  // The product is cut to 32 bits and divided toward zero: 2048 on an extent of 800 gives 400, and
  // -1 gives 0.
  const auto product = static_cast<int32_t>(static_cast<int64_t>(v) * extent);
  return product / 4096;
}

void TFrameObj::DrawOn(ICanvas& canvas, int32_t width, int32_t height) const {
  const TCanvasColor saved = canvas.PenColor();
  canvas.Rectangle(0, 0, width, height);
  // The first point only places the pen, so its colour and status go unused, and a one-point frame
  // draws just the rectangle. Each later point sets the pen to its own colour before its move or
  // line.
  if (count_ > 1) {
    const TFramePoint& first = points_[0];
    canvas.MoveTo(ToScreen(first.x, width), ToScreen(first.y, height));
    for (int32_t i = 1; i < count_; ++i) {
      const TFramePoint& p = points_[static_cast<size_t>(i)];
      canvas.SetPenColor(CanvasRGB(p.r, p.g, p.b));
      const int32_t sx = ToScreen(p.x, width);
      const int32_t sy = ToScreen(p.y, height);
      if (p.status != 0) {
        canvas.LineTo(sx, sy);
      } else {
        canvas.MoveTo(sx, sy);
      }
    }
  }
  canvas.SetPenColor(saved);
}

}  // namespace frame
