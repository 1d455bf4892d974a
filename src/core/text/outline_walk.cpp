#include "text/outline_walk.h"

#include <cmath>
#include <cstdint>

namespace ttf2vct {
namespace {

struct TPoint {
  double x = 0;
  double y = 0;
  bool operator==(const TPoint&) const = default;
};

TPoint Mid(const TPoint& a, const TPoint& b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

int32_t RoundEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

class TOutlineWalker {
 public:
  TOutlineWalker(int precision, TStrokeCollection& out) : step_(1.0 / precision), out_(out) {}

  void StartContour(int number, const TPoint& start) {
    contour_ = number;
    cur_ = start;
  }

  void Line(const TPoint& p) {
    AddIfDistinct(cur_, p);
    cur_ = p;
  }

  // Quadratic spline from the current point through c to e, in 1/precision steps.
  // A t that comes within half a step of 1 is set to 1 so the run ends on e.
  // The loop runs to 1 + step/2 rather than 1: the accumulated t may pass 1 by
  // a rounding error (step 1/100 does), which would otherwise end the run
  // one step short of e.
  void Quad(const TPoint& c, const TPoint& e) {
    const TPoint s = cur_;
    TPoint prev = s;
    for (double t = step_; t <= 1 + step_ / 2; t += step_) {
      if (t - step_ / 2 > 1 - step_) t = 1;
      const TPoint p{s.x + t * (2 * c.x - 2 * s.x) + t * t * (s.x - 2 * c.x + e.x),
                     s.y + t * (2 * c.y - 2 * s.y) + t * t * (s.y - 2 * c.y + e.y)};
      AddIfDistinct(prev, p);
      prev = p;
    }
    cur_ = prev;
  }

  // Cubic piece (CFF outlines) with the same steps.
  void Cubic(const TPoint& c1, const TPoint& c2, const TPoint& e) {
    const TPoint s = cur_;
    TPoint prev = s;
    for (double t = step_; t <= 1 + step_ / 2; t += step_) {
      if (t - step_ / 2 > 1 - step_) t = 1;
      const double u = 1 - t;
      const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
      const TPoint p{a * s.x + b * c1.x + c * c2.x + d * e.x, a * s.y + b * c1.y + c * c2.y + d * e.y};
      AddIfDistinct(prev, p);
      prev = p;
    }
    cur_ = prev;
  }

  void Close(const TPoint& start) { AddIfDistinct(cur_, start); }

 private:
  void AddIfDistinct(const TPoint& a, const TPoint& b) {
    if (a == b) return;
    out_.Add(TStroke{contour_, RoundEven(a.x), RoundEven(a.y), RoundEven(b.x), RoundEven(b.y)});
  }

  double step_;
  TStrokeCollection& out_;
  int contour_ = 0;
  TPoint cur_;
};

}  // namespace

void WalkOutline(const TOutline& outline, int precision, TStrokeCollection& out) {
  if (precision < 1) precision = 1;
  TOutlineWalker w(precision, out);
  const auto& pts = outline.points;
  int first = 0;
  int number = 0;
  for (int last : outline.contourEnds) {
    if (last < first || last >= static_cast<int>(pts.size())) break;
    auto at = [&](int i) { return TPoint{pts[static_cast<size_t>(i)].x, pts[static_cast<size_t>(i)].y}; };
    auto kind = [&](int i) { return pts[static_cast<size_t>(i)].kind; };

    // The contour starts at its first on-curve point; a contour that begins with a
    // quadratic control point starts at its last point when that is on the curve,
    // otherwise at the implied midpoint of its last and first points.
    TPoint start;
    int from = first;
    int to = last;
    if (kind(first) == TPointKind::On) {
      start = at(first);
      from = first + 1;
    } else if (kind(last) == TPointKind::On) {
      start = at(last);
      to = last - 1;
    } else {
      start = Mid(at(last), at(first));
    }
    w.StartContour(number, start);

    // Point i of the walk, where the index one past `to` wraps to the start point.
    auto onOrStart = [&](int i) { return i > to ? start : at(i); };
    int i = from;
    while (i <= to) {
      switch (kind(i)) {
        case TPointKind::On:
          w.Line(at(i));
          ++i;
          break;
        case TPointKind::Conic: {
          const TPoint c = at(i);
          if (i + 1 <= to && kind(i + 1) == TPointKind::Conic) {
            w.Quad(c, Mid(c, at(i + 1)));
            ++i;
          } else {
            w.Quad(c, onOrStart(i + 1));
            i += 2;
          }
          break;
        }
        case TPointKind::Cubic: {
          const TPoint c1 = at(i);
          const TPoint c2 = (i + 1 <= to) ? at(i + 1) : start;
          w.Cubic(c1, c2, onOrStart(i + 2));
          i += 3;
          break;
        }
      }
    }
    w.Close(start);
    first = last + 1;
    ++number;
  }
}

}  // namespace ttf2vct
