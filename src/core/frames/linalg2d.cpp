/*
 * Computes T2DVector's cached length, unit vector and normal, and the angle between two vectors.
 */
#include "frames/linalg2d.h"

#include <cmath>

namespace linalg2d {

void T2DVector::Refresh() const {
  if (valid_) return;
  length_ = std::sqrt(x_ * x_ + y_ * y_);
  // A near-zero vector gets unit and normal (0, 0) instead of a division by almost zero.
  if (std::fabs(length_) <= 1e-6) {
    unitX_ = 0.0;
    unitY_ = 0.0;
  } else {
    unitX_ = x_ / length_;
    unitY_ = y_ / length_;
  }
  normalX_ = -unitY_;
  normalY_ = unitX_;
  valid_ = true;
}

double T2DVector::AngleTo(const T2DVector& v) const {
  double d = UnitX() * v.UnitX() + UnitY() * v.UnitY();
  if (std::isnan(d)) return 0.0;  // a component was not finite
  if (d > 1.0) d = 1.0;
  if (d < -1.0) d = -1.0;
  const double angle = std::atan2(std::sqrt(1.0 - d * d), d);
  return std::isfinite(angle) ? angle : 0.0;
}

}  // namespace linalg2d
