#pragma once
// Plane vectors of doubles with a cached length, unit vector and normal. The
// glyph builders and the travel-point helpers of frames use them.

namespace linalg2d {

/// A plane vector (X, Y). Length, unit vector and normal are cached and
/// recomputed at most once per change of the components.
class T2DVector {
 public:
  /// (0, 0) with a valid cache (all cached values zero).
  T2DVector() = default;
  /// (x, y); the cache is computed on first use.
  T2DVector(double x, double y) : x_(x), y_(y), valid_(false) {}

  double X() const { return x_; }
  double Y() const { return y_; }
  void SetX(double x) {
    x_ = x;
    valid_ = false;
  }
  void SetY(double y) {
    y_ = y;
    valid_ = false;
  }

  /// X += v.X, Y += v.Y.
  void Add(const T2DVector& v) { AddXY(v.x_, v.y_); }
  /// X += dx, Y += dy.
  void AddXY(double dx, double dy) {
    x_ += dx;
    y_ += dy;
    valid_ = false;
  }
  /// X *= f, Y *= f.
  void Scale(double f) {
    x_ *= f;
    y_ *= f;
    valid_ = false;
  }
  /// Copies v's X and Y only; the cache is recomputed on next use.
  void Assign(const T2DVector& v) {
    x_ = v.x_;
    y_ = v.y_;
    valid_ = false;
  }

  /// Euclidean length of (X, Y).
  double Length() const {
    Refresh();
    return length_;
  }
  /// Unit vector; (0, 0) when the length is at most 1e-6.
  double UnitX() const {
    Refresh();
    return unitX_;
  }
  double UnitY() const {
    Refresh();
    return unitY_;
  }
  /// Normal (-unit.y, unit.x).
  double NormalX() const {
    Refresh();
    return normalX_;
  }
  double NormalY() const {
    Refresh();
    return normalY_;
  }
  /// True while the cached values match X and Y.
  bool Valid() const { return valid_; }

  /// Unsigned angle between the two directions in radians, 0..pi. A zero
  /// vector has unit (0, 0), so its angle to anything is pi/2; 0 when the
  /// computation fails.
  double AngleTo(const T2DVector& v) const;

  /// Recomputes the cache when it is not valid.
  void Refresh() const;

 private:
  double x_ = 0.0;
  double y_ = 0.0;
  mutable double length_ = 0.0;
  mutable double unitX_ = 0.0;
  mutable double unitY_ = 0.0;
  mutable double normalX_ = 0.0;
  mutable double normalY_ = 0.0;
  mutable bool valid_ = true;
};

}  // namespace linalg2d
