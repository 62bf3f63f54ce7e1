/*
 * Builds, combines, tests and takes apart affine maps of the plane and of space. A point passes
 * through the linear part and then gains the translation; a direction skips the translation.
 * Composition follows from that rule, and decomposition gives a result only for maps that pass the
 * similarity test. The shape tests scale their tolerance by the axis lengths, so enlarging a map
 * does not change its verdict.
 */
#include "geometry/affine.h"

#include <algorithm>
#include <cmath>

#include "geometry/angles.h"

namespace orvin::geometry {
namespace {

// Relative tolerance for the shape tests: drawings store about 15 digits, and
// a product of transforms loses a few.
constexpr double kShapeTolerance = 1e-9;

}  // namespace

Affine2 Compose(const Affine2& o, const Affine2& i) {
  Affine2 r;
  r.a = o.a * i.a + o.b * i.d;
  r.b = o.a * i.b + o.b * i.e;
  // The inner translation passes through the outer linear part. Scaling by 2 after moving by 3
  // gives c = 2 * 3 = 6; the opposite order gives 3.
  r.c = o.a * i.c + o.b * i.f + o.c;
  r.d = o.d * i.a + o.e * i.d;
  r.e = o.d * i.b + o.e * i.e;
  r.f = o.d * i.c + o.e * i.f + o.f;
  return r;
}

Affine3 Compose(const Affine3& outer, const Affine3& inner) {
  Affine3 r;
  // Axes are directions and must not pick up the outer origin; only the inner origin is mapped as
  // a point.
  r.x_axis = ApplyLinear(outer, inner.x_axis);
  r.y_axis = ApplyLinear(outer, inner.y_axis);
  r.z_axis = ApplyLinear(outer, inner.z_axis);
  r.origin = Apply(outer, inner.origin);
  return r;
}

Vec2 Apply(const Affine2& m, Vec2 p) {
  return {m.a * p.x + m.b * p.y + m.c, m.d * p.x + m.e * p.y + m.f};
}

Vec3 Apply(const Affine3& m, Vec3 p) { return ApplyLinear(m, p) + m.origin; }

Vec2 ApplyLinear(const Affine2& m, Vec2 v) {
  return {m.a * v.x + m.b * v.y, m.d * v.x + m.e * v.y};
}

Vec3 ApplyLinear(const Affine3& m, Vec3 v) {
  return v.x * m.x_axis + v.y * m.y_axis + v.z * m.z_axis;
}

Affine2 Translation(Vec2 t) { return {1.0, 0.0, t.x, 0.0, 1.0, t.y}; }

Affine2 Rotation(double degrees) {
  const CosSin cs = CosSinDegrees(degrees);
  return {cs.cos, -cs.sin, 0.0, cs.sin, cs.cos, 0.0};
}

Affine2 Scaling(double sx, double sy) { return {sx, 0.0, 0.0, 0.0, sy, 0.0}; }

double Determinant(const Affine2& m) { return m.a * m.e - m.b * m.d; }

bool IsMirror(const Affine2& m) { return Determinant(m) < 0.0; }

bool HasUniformScale(const Affine2& m) {
  const double lx = std::hypot(m.a, m.d);
  const double ly = std::hypot(m.b, m.e);
  // The comparison includes equality, so two zero-length axes count as uniform; IsSimilarity
  // rejects zero lengths itself.
  return std::fabs(lx - ly) <= kShapeTolerance * std::max(lx, ly);
}

bool IsSimilarity(const Affine2& m) {
  const double lx = std::hypot(m.a, m.d);
  const double ly = std::hypot(m.b, m.e);
  if (lx == 0.0 || ly == 0.0) return false;
  const double dot = m.a * m.b + m.d * m.e;
  // The dot product is lx * ly times the cosine of the angle between the axes, so this bounds the
  // cosine whatever the scale.
  return HasUniformScale(m) && std::fabs(dot) <= kShapeTolerance * lx * ly;
}

Affine2 ProjectXy(const Affine3& m) {
  // The z axis is left out because z = 0 multiplies it away.
  return {m.x_axis.x, m.y_axis.x, m.origin.x, m.x_axis.y, m.y_axis.y, m.origin.y};
}

bool KeepsPlane(const Affine3& m) {
  const double lx = Length(m.x_axis);
  const double ly = Length(m.y_axis);
  return std::fabs(m.x_axis.z) <= kShapeTolerance * lx &&
         std::fabs(m.y_axis.z) <= kShapeTolerance * ly;
}

std::optional<Placement> Decompose(const Affine2& m) {
  if (!IsSimilarity(m)) return std::nullopt;
  Placement p;
  p.point = {m.c, m.f};
  const double scale = std::hypot(m.a, m.d);
  p.x_scale = scale;
  // A mirror is put wholly into y, so the x axis image alone gives the rotation. For a = 1, e = -1
  // and the rest 0, the scales are 1 and -1 and the rotation is 0.
  p.y_scale = IsMirror(m) ? -scale : scale;
  p.rotation = NormalizeDegrees(Degrees(std::atan2(m.d, m.a)));
  return p;
}

Affine3 InsertMap(Vec3 point, Vec3 base, double sx, double sy, double sz,
                  double rotation_degrees) {
  const CosSin cs = CosSinDegrees(rotation_degrees);
  Affine3 m;
  m.x_axis = {sx * cs.cos, sx * cs.sin, 0.0};
  m.y_axis = {-sy * cs.sin, sy * cs.cos, 0.0};
  m.z_axis = {0.0, 0.0, sz};
  // The axes must be set first, since they map the base here. With scale 2, no rotation, base x 1
  // and point x 10, the origin is 10 - 2 = 8, and the base lands on 2 + 8 = 10.
  m.origin = point - ApplyLinear(m, base);
  return m;
}

}  // namespace orvin::geometry
