// The viewer's plane: boxes around shapes in DXF units, and the transform
// by which an "m" record places its file (move, turn, scale, mirror). Points
// are the geometry library's plane vectors.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/vec.h"

namespace orvin::view {

/// A point in DXF units.
using Point = geometry::Vec2;

/// An axis-parallel box; empty until a point is added.
struct Box {
  double x0 = HUGE_VAL;
  double y0 = HUGE_VAL;
  double x1 = -HUGE_VAL;
  double y1 = -HUGE_VAL;

  [[nodiscard]] bool empty() const { return x0 > x1 || y0 > y1; }
  void Add(Point p) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  void Add(const Box& other) {
    if (other.empty()) return;
    Add(Point{other.x0, other.y0});
    Add(Point{other.x1, other.y1});
  }
};

/// p' = (a p.x + c p.y + e, b p.x + d p.y + f): a turn, a uniform scale and
/// possibly a mirror, then a move.
struct Transform {
  double a = 1.0, b = 0.0, c = 0.0, d = 1.0, e = 0.0, f = 0.0;

  [[nodiscard]] Point Apply(Point p) const {
    return Point{a * p.x + c * p.y + e, b * p.x + d * p.y + f};
  }
  /// The factor by which lengths grow.
  [[nodiscard]] double Scale() const { return std::sqrt(std::fabs(a * d - b * c)); }
  /// True when the transform turns the sense of rotation around.
  [[nodiscard]] bool Mirrors() const { return a * d - b * c < 0.0; }
  /// The direction angle, in radians, of the image of the x axis.
  [[nodiscard]] double Angle() const { return std::atan2(b, a); }
  /// This transform after `inner`: first `inner`, then this.
  [[nodiscard]] Transform Then(const Transform& inner) const {
    return Transform{a * inner.a + c * inner.b, b * inner.a + d * inner.b,
                     a * inner.c + c * inner.d, b * inner.c + d * inner.d,
                     a * inner.e + c * inner.f + e, b * inner.e + d * inner.f + f};
  }
  /// The box around the images of the corners of `box`.
  [[nodiscard]] Box Apply(const Box& box) const {
    Box out;
    if (box.empty()) return out;
    out.Add(Apply(Point{box.x0, box.y0}));
    out.Add(Apply(Point{box.x1, box.y0}));
    out.Add(Apply(Point{box.x0, box.y1}));
    out.Add(Apply(Point{box.x1, box.y1}));
    return out;
  }
};

/// note [placement transform]
/// An "m" record at (x, y) with scale s and rotation r (degrees) places its
/// file's point p at (x, y) + R(r) (s p.x, |s| p.y). The record keeps only the
/// x scale of the insert it came from; a negative one is the usual mirror
/// about the block's y axis, so y is scaled by its size alone and the mirror
/// turns every arc's sense around.
[[nodiscard]] inline Transform PlacementTransform(Point at, double scale, double degrees) {
  const double radians = degrees * (std::numbers::pi / 180.0);
  const double cosine = std::cos(radians);
  const double sine = std::sin(radians);
  const double sx = scale;
  const double sy = std::fabs(scale);
  return Transform{cosine * sx, sine * sx, -sine * sy, cosine * sy, at.x, at.y};
}

}  // namespace orvin::view
