// Ellipses as DXF stores them: a centre, the major axis as a vector, the
// ratio of the minor axis and a parameter range; the minor axis lies a
// quarter turn counter-clockwise of the major one about the extrusion.
#pragma once

#include <vector>

#include "geometry/vec.h"

namespace orvin::geometry {

/// Point(t) = centre + cos(t) major + sin(t) minor.
struct Ellipse {
  Vec3 centre;
  Vec3 major;
  Vec3 minor;
};

/// The ellipse of an ELLIPSE entity: the minor axis is ratio * (z x major)
/// with z the normalized extrusion.
Ellipse MakeEllipse(Vec3 centre, Vec3 major, Vec3 extrusion, double ratio);

/// The point at parameter `t` (radians).
Vec3 EllipsePoint(const Ellipse& e, double t);

/// The parameter sweep from `start` to `end` counter-clockwise, in (0, 2 pi];
/// equal parameters mean the full ellipse.
double EllipseSweep(double start, double end);

/// Appends the points from parameter `start` through EllipseSweep(start, end),
/// both ends included, no chord farther than `tolerance` from the curve and
/// none spanning more than 10 degrees of parameter. `relative`: note [own
/// size].
void FlattenEllipse(const Ellipse& e, double start, double end, double tolerance,
                    std::vector<Vec3>* out, double relative = 0.0);

}  // namespace orvin::geometry
