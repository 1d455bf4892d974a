/*
 * Tests how WalkOutline turns glyph outlines into strokes, and how TStrokeCollection indexes those
 * strokes by contour. The expected values read each TStroke as contour, x1, y1, x2, y2. Each
 * contour closes back to its start, curves are cut into precision straight pieces, and coordinates
 * are rounded half to even.
 */
#include "text/outline_walk.h"

#include <gtest/gtest.h>

#include "text/stroke_collection.h"

using ttf2vct::TOutline;
using ttf2vct::TPointKind;
using ttf2vct::TStroke;
using ttf2vct::TStrokeCollection;
using ttf2vct::WalkOutline;

namespace {

constexpr auto On = TPointKind::On;
constexpr auto Q = TPointKind::Conic;
constexpr auto C = TPointKind::Cubic;

// Each call walks into a fresh collection, so no strokes carry over between walks.
TStrokeCollection Walk(const TOutline& o, int precision) {
  TStrokeCollection s;
  WalkOutline(o, precision, s);
  return s;
}

}  // namespace

TEST(StrokeCollection, ContourLookup) {
  TStrokeCollection s;
  EXPECT_EQ(s.ContourCount(), 0);
  EXPECT_EQ(s.FirstStrokeOf(0), -1);
  s.Add({0, 0, 0, 1, 0});
  s.Add({0, 1, 0, 1, 1});
  s.Add({2, 5, 5, 6, 6});  // contour 1 has no strokes
  // ContourCount is one past the highest contour number added, 2 + 1 = 3, even though contour 1 is
  // empty. FirstStrokeOf gives -1 outside 0..2.
  EXPECT_EQ(s.ContourCount(), 3);
  EXPECT_EQ(s.FirstStrokeOf(0), 0);
  EXPECT_EQ(s.FirstStrokeOf(1), 3);  // the stroke count
  EXPECT_EQ(s.FirstStrokeOf(2), 2);
  EXPECT_EQ(s.FirstStrokeOf(3), -1);
  EXPECT_EQ(s.FirstStrokeOf(-1), -1);
  TStroke out{9, 9, 9, 9, 9};
  // An index past the end returns false and leaves out untouched.
  EXPECT_FALSE(s.GetStroke(3, out));
  EXPECT_EQ(out, (TStroke{9, 9, 9, 9, 9}));
  EXPECT_TRUE(s.GetStroke(2, out));
  EXPECT_EQ(out, (TStroke{2, 5, 5, 6, 6}));
}

TEST(OutlineWalk, LinesCloseTheContourAndSkipRepeatedPoints) {
  TOutline o;
  o.points = {{0, 0, On}, {100, 0, On}, {100, 0, On}, {100, 100, On}};
  o.contourEnds = {3};
  // The repeated (100,0) yields no zero-length stroke, so four points give three strokes, the
  // closing one included.
  const auto s = Walk(o, 2);
  ASSERT_EQ(s.Count(), 3);
  EXPECT_EQ(s.Strokes()[0], (TStroke{0, 0, 0, 100, 0}));
  EXPECT_EQ(s.Strokes()[1], (TStroke{0, 100, 0, 100, 100}));
  EXPECT_EQ(s.Strokes()[2], (TStroke{0, 100, 100, 0, 0}));
}

TEST(OutlineWalk, QuadraticSplineInPrecisionSteps) {
  // (0,0) -> control (100,100) -> (200,0): at t = 1/2 the curve is at (100, 50).
  TOutline o;
  o.points = {{0, 0, On}, {100, 100, Q}, {200, 0, On}};
  o.contourEnds = {2};
  const auto two = Walk(o, 2);
  ASSERT_EQ(two.Count(), 3);
  EXPECT_EQ(two.Strokes()[0], (TStroke{0, 0, 0, 100, 50}));
  EXPECT_EQ(two.Strokes()[1], (TStroke{0, 100, 50, 200, 0}));
  EXPECT_EQ(two.Strokes()[2], (TStroke{0, 200, 0, 0, 0}));

  const auto one = Walk(o, 1);  // one straight stroke per spline
  ASSERT_EQ(one.Count(), 2);
  EXPECT_EQ(one.Strokes()[0], (TStroke{0, 0, 0, 200, 0}));

  // Any precision ends exactly on the spline's end point.
  for (int p : {3, 7, 10, 33, 100}) {
    const auto s = Walk(o, p);
    ASSERT_GE(s.Count(), 2) << p;
    EXPECT_EQ(s.Strokes()[static_cast<size_t>(s.Count() - 2)].x2, 200) << p;
    // The spline gives p pieces, plus one closing stroke; for example, 7 gives 8 strokes.
    EXPECT_EQ(s.Count(), p + 1) << p;
  }
}

TEST(OutlineWalk, ConsecutiveControlPointsImplyTheMidpoint) {
  // Two control points: the first spline ends at their midpoint (100, 100).
  TOutline o;
  o.points = {{0, 0, On}, {0, 100, Q}, {200, 100, Q}, {200, 0, On}};
  o.contourEnds = {3};
  // At precision 1 each spline is one stroke: (0,0) to the implied midpoint (100,100), then on to
  // (200,0). The third stroke closes the contour.
  const auto s = Walk(o, 1);
  ASSERT_EQ(s.Count(), 3);
  EXPECT_EQ(s.Strokes()[0], (TStroke{0, 0, 0, 100, 100}));
  EXPECT_EQ(s.Strokes()[1], (TStroke{0, 100, 100, 200, 0}));
}

TEST(OutlineWalk, ContourOfControlPointsOnlyAndNumbering) {
  // A contour made of control points only starts at the midpoint of its last
  // and first points and closes on it without an extra stroke.
  TOutline o;
  o.points = {{0, 0, On},  {10, 0, On},   {10, 10, On},  // contour 0: triangle
              {0, 100, Q}, {100, 100, Q}, {100, 0, Q},  {0, 0, Q}};
  o.contourEnds = {2, 6};
  const auto s = Walk(o, 1);
  ASSERT_EQ(s.ContourCount(), 2);
  const int first = s.FirstStrokeOf(1);
  // Four control points give four splines joined at midpoints, such as (0,50) between (0,0) and
  // (0,100). So the contour has four strokes and no closing one.
  ASSERT_EQ(s.Count() - first, 4);
  EXPECT_EQ(s.Strokes()[static_cast<size_t>(first)], (TStroke{1, 0, 50, 50, 100}));
  EXPECT_EQ(s.Strokes().back(), (TStroke{1, 50, 0, 0, 50}));
}

TEST(OutlineWalk, CubicPiecesOfCffOutlines) {
  // (0,0) c(0,100) c(100,100) (100,0): at t = 1/2 the curve is at (50, 75).
  TOutline o;
  o.points = {{0, 0, On}, {0, 100, C}, {100, 100, C}, {100, 0, On}};
  o.contourEnds = {3};
  const auto s = Walk(o, 2);
  ASSERT_EQ(s.Count(), 3);
  // The cubic at t = 1/2 is (P0 + 3 P1 + 3 P2 + P3) / 8: x = (0 + 0 + 300 + 100) / 8 = 50 and y =
  // (0 + 300 + 300 + 0) / 8 = 75.
  EXPECT_EQ(s.Strokes()[0], (TStroke{0, 0, 0, 50, 75}));
  EXPECT_EQ(s.Strokes()[1], (TStroke{0, 50, 75, 100, 0}));
  EXPECT_EQ(s.Strokes()[2], (TStroke{0, 100, 0, 0, 0}));
}

TEST(OutlineWalk, RoundsHalvesToEven) {
  TOutline o;
  o.points = {{0.5, 1.5, On}, {2.5, -0.5, On}, {10, 10, On}};
  o.contourEnds = {2};
  const auto s = Walk(o, 2);
  ASSERT_GE(s.Count(), 1);
  // 0.5 rounds to 0, 1.5 to 2, 2.5 to 2 and -0.5 to 0. Rounding halves away from zero would give
  // 1, 2, 3 and -1 instead.
  EXPECT_EQ(s.Strokes()[0], (TStroke{0, 0, 2, 2, 0}));
}
