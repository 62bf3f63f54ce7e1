/*
 * Computes the path, hook line and arrowhead of a leader. AppendHookLine extends the vertex list
 * that LeaderPath reads, so a hook shows in the path only if it is added first.
 */
#include "geometry/leader.h"

#include <cstddef>

#include "geometry/bspline.h"

namespace orvin::geometry {

bool LeaderPath(const std::vector<Vec3>& vertices, bool spline, double tolerance,
                std::vector<Vec3>* out, double relative) {
  std::vector<Vec3> points;
  for (const Vec3& v : vertices) {
    if (points.empty() || !(points.back() == v)) points.push_back(v);
  }
  if (points.size() < 2) return false;
  // With two points both end tangents lie along the only segment, so no curve is needed.
  if (!spline || points.size() == 2) {
    out->insert(out->end(), points.begin(), points.end());
    return true;
  }
  const Vec3 start = points[1] - points[0];
  const Vec3 end = points.back() - points[points.size() - 2];
  BSpline curve;
  // If no usable spline results, the path falls back to straight segments and still succeeds.
  if (!InterpolateFitPoints(points, &start, &end, &curve) || !Repair(&curve)) {
    out->insert(out->end(), points.begin(), points.end());
    return true;
  }
  FlattenBSpline(curve, tolerance, out, relative);
  return true;
}

void AppendHookLine(Vec3 horizontal, bool reversed, double length, std::vector<Vec3>* vertices) {
  const Vec3 direction = Normalized(horizontal);
  if (vertices->empty() || !(length > 0.0) || Length(direction) == 0.0) return;
  vertices->push_back(vertices->back() + (reversed ? -length : length) * direction);
}

bool LeaderArrowhead(const std::vector<Vec3>& vertices, double size,
                     std::array<Vec3, 3>* triangle) {
  if (vertices.empty() || !(size > 0.0)) return false;
  const Vec2 tip = Xy(vertices[0]);
  for (std::size_t i = 1; i < vertices.size(); ++i) {
    const Vec2 away = tip - Xy(vertices[i]);
    const double length = Length(away);
    if (length == 0.0) continue;
    // With the tip at (0,0), the next vertex at (10,0) and size 3, `back` is (3,0) and the corners
    // are (3,-0.5) and (3,0.5).
    const Vec2 back = tip - (size / length) * away;
    const Vec2 side = (size / 6.0 / length) * Perp(away);
    const double z = vertices[0].z;
    *triangle = {vertices[0], Lift(back + side, z), Lift(back - side, z)};
    return true;
  }
  return false;
}

}  // namespace orvin::geometry
