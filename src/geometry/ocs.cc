/*
 * Derives the unit axes of an object coordinate system from an extrusion and maps points both ways
 * with them. ArbitraryAxes alone chooses the axes. OcsToWorld makes them the axes of a matrix, and
 * WorldToOcs takes dot products with them, which undoes that map because the axes are orthonormal.
 */
#include "geometry/ocs.h"

#include <cmath>

namespace orvin::geometry {

OcsAxes ArbitraryAxes(Vec3 extrusion) {
  OcsAxes axes;
  // Normalized leaves a zero vector at zero, so without this test all three axes would come out
  // zero.
  if (IsWorldExtrusion(extrusion) || Length(extrusion) == 0.0) {
    axes = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
    return axes;
  }
  if (IsDownExtrusion(extrusion)) {
    // Wy x (0,0,-1) = (-1,0,0) and (0,0,-1) x (-1,0,0) = (0,1,0), exactly.
    axes = {{-1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, -1.0}};
    return axes;
  }
  // note [arbitrary axis]
  constexpr double kLimit = 1.0 / 64.0;
  axes.z = Normalized(extrusion);
  // The helper axis must not be nearly parallel to z, or the cross product shrinks towards zero:
  // (0.01, 0, 1) takes Wy, (0.1, 0, 1) takes Wz.
  const Vec3 world = (std::fabs(axes.z.x) < kLimit && std::fabs(axes.z.y) < kLimit)
                         ? Vec3{0.0, 1.0, 0.0}
                         : Vec3{0.0, 0.0, 1.0};
  axes.x = Normalized(Cross(world, axes.z));
  axes.y = Normalized(Cross(axes.z, axes.x));
  return axes;
}

bool IsWorldExtrusion(Vec3 extrusion) {
  return extrusion.x == 0.0 && extrusion.y == 0.0 && extrusion.z > 0.0;
}

bool IsDownExtrusion(Vec3 extrusion) {
  return extrusion.x == 0.0 && extrusion.y == 0.0 && extrusion.z < 0.0;
}

Affine3 OcsToWorld(Vec3 extrusion) {
  const OcsAxes axes = ArbitraryAxes(extrusion);
  Affine3 m;
  m.x_axis = axes.x;
  m.y_axis = axes.y;
  m.z_axis = axes.z;
  return m;
}

Vec3 OcsToWorld(Vec3 extrusion, Vec3 p) { return Apply(OcsToWorld(extrusion), p); }

Vec3 WorldToOcs(Vec3 extrusion, Vec3 p) {
  const OcsAxes axes = ArbitraryAxes(extrusion);
  return {Dot(axes.x, p), Dot(axes.y, p), Dot(axes.z, p)};
}

}  // namespace orvin::geometry
