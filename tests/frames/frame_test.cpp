/*
 * Tests the frame model. T2DVector caches its length and direction until a change. TFrameObj
 * stores points up to kMaxFramePoints, puts dark travel points before long dark moves, and exposes
 * one point at a time through a Cursor that GetPoint moves and UpdateCurrent writes back. It also
 * copies shifted points and draws itself on a recording canvas, scaling each axis by size/4096.
 */
#include "frames/frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "frames/linalg2d.h"

using frame::TFrameObj;
using frame::TRecordingCanvas;
using linalg2d::T2DVector;

namespace {

std::vector<int> Xs(const TFrameObj& f) {
  std::vector<int> xs;
  for (int i = 0; i < f.Count(); ++i) xs.push_back(f.PointAt(i).x);
  return xs;
}

}  // namespace

// Valid tells whether the cached length and unit vector are current. A default zero vector starts
// valid, a vector built from values is not valid until Length is read, and Scale and AddXY clear
// it again. For (3, 4) the unit vector is (0.6, 0.8) and the normal is (-0.8, 0.6), the unit
// vector turned a quarter to the left.
TEST(T2DVector, CacheIsRefreshedOnDemandAfterEveryChange) {
  T2DVector zero;
  EXPECT_TRUE(zero.Valid());
  EXPECT_EQ(zero.Length(), 0.0);

  T2DVector v(3, 4);
  EXPECT_FALSE(v.Valid());
  EXPECT_DOUBLE_EQ(v.Length(), 5.0);
  EXPECT_TRUE(v.Valid());
  EXPECT_DOUBLE_EQ(v.UnitX(), 0.6);
  EXPECT_DOUBLE_EQ(v.NormalX(), -0.8);
  EXPECT_DOUBLE_EQ(v.NormalY(), 0.6);

  v.Scale(2);
  EXPECT_FALSE(v.Valid());
  EXPECT_DOUBLE_EQ(v.Length(), 10.0);
  v.AddXY(-6, -8);
  EXPECT_DOUBLE_EQ(v.Length(), 0.0);
  EXPECT_EQ(v.UnitX(), 0.0);  // at most 1e-6 long: no direction
  v.SetY(1e-7);
  EXPECT_EQ(v.UnitY(), 0.0);
  v.Assign(T2DVector(0, -2));
  EXPECT_DOUBLE_EQ(v.UnitY(), -1.0);
}

// AngleTo gives the unsigned angle between two directions in radians, from 0 to pi; for example,
// (1, 1) against (-1, 0) gives 3pi/4.
TEST(T2DVector, AngleTo) {
  const double pi = std::numbers::pi;
  struct Case {
    T2DVector a, b;
    double angle;
  };
  const Case cases[] = {
      {T2DVector(1, 0), T2DVector(0, 0), pi / 2},  // a zero vector is perpendicular to everything
      {T2DVector(1, 0), T2DVector(-1, 0), pi},     {T2DVector(1, 0), T2DVector(5, 0), 0},
      {T2DVector(1, 0), T2DVector(0, -3), pi / 2}, {T2DVector(1, 1), T2DVector(-1, 0), 3 * pi / 4},
      {T2DVector(NAN, 0), T2DVector(1, 0), 0},  // a failed computation gives 0
  };
  for (const auto& c : cases) EXPECT_NEAR(c.a.AngleTo(c.b), c.angle, 1e-12) << c.a.X() << "," << c.a.Y();
}

// A fresh frame owns no storage and repeats 10 times, and its Cursor already belongs to it.
TEST(TFrameObj, NewFrameIsEmptyWithRepeat10) {
  TFrameObj f;
  EXPECT_EQ(f.Count(), 0);
  EXPECT_EQ(f.Capacity(), 0);
  EXPECT_EQ(f.repeat, 10);
  EXPECT_EQ(f.GetPoint(0), nullptr);
  EXPECT_EQ(f.Cursor().owner, &f);
}

// AddPoint takes x, y, z, status, hold, r, g, b, as the checks on the stored target show. A dark
// target 250 or more away gets travel points spread evenly from the start point: 250 away gives
// 1000 and 1125, and 301 away gives 1000, 1100 and 1201 (1100.33 and 1200.67 rounded). A target
// 200 away gets none.
TEST(TFrameObj, DarkTravelPointsBeforeLongMovesOnly) {
  struct Case {
    int toX, toY;
    uint8_t status;
    std::vector<int> xs;  // x of every stored point after the start point at 1000
  };
  const Case cases[] = {
      {1250, 1000, 0, {1000, 1125, 1250}},  // 250 away: two travel points, the first on the start
      {1200, 1000, 0, {1200}},              // 200 away: none
      {1250, 1000, 1, {1250}},              // lit: never
      {1301, 1000, 0, {1000, 1100, 1201, 1301}},
  };
  for (const auto& c : cases) {
    TFrameObj f;
    f.AddPoint(1000, 1000, 0, 1, 0, 9, 9, 9);
    ASSERT_NE(f.AddPoint(c.toX, c.toY, 5, c.status, 2, 1, 2, 3), nullptr);
    std::vector<int> xs = Xs(f);
    xs.erase(xs.begin());
    EXPECT_EQ(xs, c.xs) << c.toX << " status " << int(c.status);
    // Travel points are dark, zero-coloured, at z 0; the target keeps its own values.
    for (int i = 1; i + 1 < f.Count(); ++i) {
      const auto& p = f.PointAt(i);
      EXPECT_EQ(p.status, 0);
      EXPECT_EQ(p.r + p.g + p.b + p.hold + p.z, 0);
    }
    const auto& last = f.PointAt(f.Count() - 1);
    EXPECT_EQ(last.z, 5);
    EXPECT_EQ(last.hold, 2);
    // After AddPoint the current index sits on the target, behind its travel points.
    EXPECT_EQ(f.CurrentIndex(), f.Count() - 1);
  }
}

TEST(TFrameObj, TravelPointsRoundHalfToEven) {
  // Half-way between (0,0) and (5,250) is x 2.5 -> 2; towards (7,250) x 3.5 -> 4.
  for (auto [toX, want] : {std::pair{5, 2}, std::pair{7, 4}}) {
    TFrameObj f;
    f.AddPoint(0, 0, 0, 1, 0, 0, 0, 0);
    f.AddPoint(toX, 250, 0, 0, 0, 0, 0, 0);
    // Start, two travel points and the target; the second travel point lies half-way.
    ASSERT_EQ(f.Count(), 4);
    EXPECT_EQ(f.PointAt(2).x, want);
    EXPECT_EQ(f.PointAt(2).y, 125);
  }
}

// Storage appears at 200 points with the first AddPoint and grows by 200 when full, reaching 2200
// at kMaxFramePoints. Past the limit every adding method returns nullptr and adds nothing.
TEST(TFrameObj, CapacityGrowsBy200AndPoint2151IsDropped) {
  TFrameObj f;
  f.AddPoint(1, 1, 0, 1, 0, 0, 0, 0);
  EXPECT_EQ(f.Capacity(), 200);
  for (int i = 1; i < 200; ++i) f.AddPoint(i, 1, 0, 1, 0, 0, 0, 0);
  EXPECT_EQ(f.Capacity(), 200);
  f.AddPoint(1, 1, 0, 1, 0, 0, 0, 0);
  EXPECT_EQ(f.Capacity(), 400);
  while (f.Count() < frame::kMaxFramePoints) ASSERT_NE(f.AddPoint(1, 1, 0, 1, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(f.Capacity(), 2200);
  EXPECT_EQ(f.AddPoint(7, 7, 0, 1, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(f.AddPoint(3000, 3000, 0, 0, 0, 0, 0, 0), nullptr);  // no travel points either
  EXPECT_EQ(f.AddGlyphPoint(7, 7, 0, 1, 0), nullptr);
  EXPECT_EQ(f.AddShiftedCopy(f.Cursor(), 1, 1, 1), nullptr);
  EXPECT_EQ(f.Count(), frame::kMaxFramePoints);

  // Clear frees the storage but keeps the current index, and the frame accepts points again
  // afterwards.
  f.Clear();
  EXPECT_EQ(f.Count(), 0);
  EXPECT_EQ(f.Capacity(), 0);
  EXPECT_EQ(f.CurrentIndex(), frame::kMaxFramePoints - 1);  // clear leaves it
  EXPECT_NE(f.AddPoint(1, 1, 0, 1, 0, 0, 0, 0), nullptr);
}

// Starting from kMaxFramePoints - 3 points at the origin, a dark target 4000 away would need
// travel points 100 apart. Only those at x 0, 100 and 200 fit, the target itself is dropped, and
// AddPoint returns nullptr.
TEST(TFrameObj, TravelPointsStopAtTheLimit) {
  TFrameObj f;
  for (int i = 0; i < frame::kMaxFramePoints - 3; ++i) f.AddPoint(0, 0, 0, 1, 0, 0, 0, 0);
  EXPECT_EQ(f.AddPoint(4000, 0, 0, 0, 0, 0, 0, 0), nullptr);  // 40 travel points wanted, 3 fit
  EXPECT_EQ(f.Count(), frame::kMaxFramePoints);
  EXPECT_EQ(f.PointAt(frame::kMaxFramePoints - 1).x, 200);
}

// GetPoint(0) moves the Cursor, and AddGlyphPoint then takes red from the Cursor rather than from
// the last stored point (77, not 33). It sets green 254 and blue 0 and returns the Cursor placed
// on the new point.
TEST(TFrameObj, GlyphPointTakesRedFromTheCursor) {
  TFrameObj f;
  f.AddPoint(10, 10, 0, 1, 0, 77, 1, 2);
  f.AddPoint(20, 10, 0, 1, 0, 33, 1, 2);
  ASSERT_NE(f.GetPoint(0), nullptr);
  EXPECT_EQ(f.CurrentIndex(), 0);
  frame::TPointObj* p = f.AddGlyphPoint(30, 10, 4, 2, 3);
  ASSERT_EQ(p, &f.Cursor());
  const auto& stored = f.PointAt(2);
  EXPECT_EQ(stored.r, 77);
  EXPECT_EQ(stored.g, 254);
  EXPECT_EQ(stored.b, 0);
  EXPECT_EQ(stored.status, 2);
  EXPECT_EQ(stored.hold, 3);
  EXPECT_EQ(f.GetPoint(3), nullptr);
  EXPECT_EQ(f.GetPoint(-1), nullptr);
  EXPECT_EQ(f.CurrentIndex(), 2);  // failed reads change nothing
}

// GetPoint hands out the Cursor, a working copy. The edit to its hold reaches stored point 0
// through UpdateCurrent, and point 1 stays untouched.
TEST(TFrameObj, UpdateCurrentWritesTheCursorBack) {
  TFrameObj f;
  f.AddPoint(10, 10, 0, 1, 0, 0, 0, 0);
  f.AddPoint(20, 10, 0, 1, 0, 0, 0, 0);
  f.GetPoint(0)->hold = 9;
  f.UpdateCurrent();
  EXPECT_EQ(f.PointAt(0).hold, 9);
  EXPECT_EQ(f.PointAt(1).hold, 0);
}

// AppendFrame adds every source point shifted by dx and dy, carrying its colour, status and hold,
// so b gains exactly n points even though a holds a long dark jump.
TEST(TFrameObj, ShiftedCopiesAndAppendedFrames) {
  TFrameObj a;
  a.AddPoint(100, 100, 1, 1, 2, 10, 20, 30);
  a.AddPoint(3000, 100, 0, 0, 0, 0, 0, 0);  // with travel points
  const int n = a.Count();

  TFrameObj b;
  b.AddPoint(0, 0, 0, 1, 0, 0, 0, 0);
  b.AppendFrame(a, 5, -5, 1);  // copies do not get travel points of their own
  ASSERT_EQ(b.Count(), 1 + n);
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(b.PointAt(1 + i).x, a.PointAt(i).x + 5);
    EXPECT_EQ(b.PointAt(1 + i).y, a.PointAt(i).y - 5);
    EXPECT_EQ(b.PointAt(1 + i).status, a.PointAt(i).status);
  }
  EXPECT_EQ(b.PointAt(1).r, 10);
  EXPECT_EQ(b.PointAt(1).hold, 2);

  a.AppendFrame(a, 0, 0, 0);  // appending a frame to itself doubles it
  EXPECT_EQ(a.Count(), 2 * n);
  a.GetPoint(0);
  a.AddShiftedCopy(a.Cursor(), 1, 0, 0);  // the Cursor itself as the source
  // The copy of point 0 (x 100, blue 30) lands at index 2n, shifted by 1 in x.
  EXPECT_EQ(a.PointAt(2 * n).x, 101);
  EXPECT_EQ(a.PointAt(2 * n).b, 30);
}

// AddBlankApproach moves from towards to by halving the remaining gap, adding a dark green-254
// glyph point at each step, with coordinates truncated (3937.5 gives 3937). from ends 4000/8192
// short of the target, which is thirteen halvings. The gaps between glyph points get travel points
// as AddPoint gives them: 1000 and 500 get points 100 apart, 250 gets one at 3625, and 125 or less
// get none.
TEST(TFrameObj, BlankApproachCreepsTowardsTheTarget) {
  TFrameObj f;
  T2DVector from(0, 2048);
  const T2DVector to(4000, 2048);
  f.AddBlankApproach(from, to);
  EXPECT_DOUBLE_EQ(from.X(), 4000.0 - 4000.0 / 8192.0);
  EXPECT_DOUBLE_EQ(from.Y(), 2048.0);

  std::vector<int> own;  // glyph points are green 254, travel points zero-filled
  for (int i = 0; i < f.Count(); ++i) {
    if (f.PointAt(i).g == 254) own.push_back(f.PointAt(i).x);
    EXPECT_EQ(f.PointAt(i).y, 2048);
    EXPECT_EQ(f.PointAt(i).status, 0);
  }
  EXPECT_EQ(own, (std::vector<int>{2000, 3000, 3500, 3750, 3875, 3937, 3968, 3984, 3992, 3996}));
  EXPECT_EQ(Xs(f), (std::vector<int>{2000, 2000, 2100, 2200, 2300, 2400, 2500, 2600, 2700,
                                     2800, 2900, 3000, 3000, 3100, 3200, 3300, 3400, 3500,
                                     3500, 3625, 3750, 3875, 3937, 3968, 3984, 3992, 3996}));
}

// Each axis maps through ToScreen with no y flip, so (4095, 2048) becomes (215, 106) and (4000,
// 2100) becomes (210, 108). A rectangle covering the canvas comes first, then a move to the first
// point. The pen then takes each later point's colour, blue in the high byte, before the line or
// move to it; a dark point gives a MoveTo, and the caller's pen colour is restored at the end.
TEST(TFrameObj, DrawOnScalesWithoutFlippingAndRestoresThePen) {
  using Op = TRecordingCanvas::Op;
  TFrameObj f;
  f.AddPoint(0, 0, 0, 1, 0, 255, 0, 0);
  f.AddPoint(4095, 2048, 0, 1, 0, 0, 255, 0);
  f.AddPoint(4000, 2100, 0, 0, 0, 0, 0, 255);  // dark and near: a move, no travel points
  TRecordingCanvas canvas;
  canvas.SetPenColor(0x123456);
  canvas.calls.clear();
  f.DrawOn(canvas, 216, 212);
  const std::vector<TRecordingCanvas::TCall> want = {
      {Op::Rectangle, 0, 0, 216, 212, 0x123456}, {Op::MoveTo, 0, 0, 0, 0, 0x123456},
      {Op::SetPenColor, 0, 0, 0, 0, 0x00FF00},   {Op::LineTo, 215, 106, 0, 0, 0x00FF00},
      {Op::SetPenColor, 0, 0, 0, 0, 0xFF0000},  // blue in the high byte
      {Op::MoveTo, 210, 108, 0, 0, 0xFF0000},    {Op::SetPenColor, 0, 0, 0, 0, 0x123456},
  };
  EXPECT_EQ(canvas.calls, want);

  // A single point gives just two calls, the first the rectangle.
  TFrameObj single;
  single.AddPoint(5, 5, 0, 1, 0, 1, 1, 1);
  canvas.calls.clear();
  single.DrawOn(canvas, 216, 212);
  ASSERT_EQ(canvas.calls.size(), 2u);
  EXPECT_EQ(canvas.calls[0].op, Op::Rectangle);
}

// ToScreen multiplies in 32 bits and divides by 4096, truncating toward zero, so 4095 * 216 / 4096
// = 215.9 gives 215.
TEST(TFrameObj, ScreenMappingTruncatesTowardZeroWith32BitProduct) {
  EXPECT_EQ(TFrameObj::ToScreen(4095, 216), 215);
  EXPECT_EQ(TFrameObj::ToScreen(2048, 216), 108);
  EXPECT_EQ(TFrameObj::ToScreen(-100, 216), -5);  // -5.27 -> -5
  // 20,000,000 * 216 wraps in 32 bits, as the screen mapping always did.
  EXPECT_EQ(TFrameObj::ToScreen(20000000, 216), static_cast<int32_t>(20000000LL * 216 - (1LL << 32)) / 4096);
}
