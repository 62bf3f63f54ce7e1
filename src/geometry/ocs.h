// Object coordinate systems: the axes DXF derives from an entity's extrusion
// direction by the arbitrary-axis algorithm, and the maps between object and
// world coordinates. Extrusion (0,0,-1) gets its exact axes (x negated).
#pragma once

#include "geometry/affine.h"
#include "geometry/vec.h"

namespace orvin::geometry {

/// The three world-space unit axes of an object coordinate system.
struct OcsAxes {
  Vec3 x;
  Vec3 y;
  Vec3 z;
};

/// note [arbitrary axis]: z is the normalized extrusion; x is Wy x z when
/// both |z.x| and |z.y| are below 1/64, else Wz x z; y is z x x.
/// A zero extrusion counts as (0,0,1).
OcsAxes ArbitraryAxes(Vec3 extrusion);

/// True when the extrusion is (0,0,1) up to its length: OCS is the world.
bool IsWorldExtrusion(Vec3 extrusion);
/// True when the extrusion points exactly down (0,0,-z): OCS x is world -x.
bool IsDownExtrusion(Vec3 extrusion);

/// The map from object to world coordinates.
Affine3 OcsToWorld(Vec3 extrusion);
/// The world point of an object-coordinate point.
Vec3 OcsToWorld(Vec3 extrusion, Vec3 p);
/// The object-coordinate point of a world point.
Vec3 WorldToOcs(Vec3 extrusion, Vec3 p);

}  // namespace orvin::geometry
