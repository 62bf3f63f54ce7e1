// HATCH boundary paths as closed point loops: an edge path (lines, circular
// and elliptic arcs with their counter-clockwise flags, splines) chained end
// to end, or a polyline path with bulges, flattened within a tolerance. The
// points are in the hatch's object coordinates; the caller lifts them.
#pragma once

#include <vector>

#include "geometry/bspline.h"
#include "geometry/vec.h"
#include "geometry/wide_polyline.h"

namespace orvin::geometry {

/// The kind of a boundary edge, as group 72 numbers it.
enum class HatchEdgeType { kLine = 1, kArc = 2, kEllipse = 3, kSpline = 4 };

/// One boundary edge as stored; only the fields of its type are read.
struct HatchEdge {
  HatchEdgeType type = HatchEdgeType::kLine;
  Vec2 start;                  ///< line: groups 10, 20
  Vec2 end;                    ///< line: groups 11, 21
  Vec2 centre;                 ///< arc, ellipse: groups 10, 20
  double radius = 0.0;         ///< arc: group 40
  Vec2 major_axis;             ///< ellipse: groups 11, 21, from the centre
  double ratio = 1.0;          ///< ellipse: group 40, minor over major
  double start_angle = 0.0;    ///< arc, ellipse: group 50, degrees
  double end_angle = 360.0;    ///< arc, ellipse: group 51, degrees
  bool ccw = true;             ///< arc, ellipse: group 73
  BSpline spline;              ///< spline: degree, knots, control points, weights
  std::vector<Vec3> fit;       ///< spline: fit points, used when there are no control points
  bool has_tangents = false;   ///< spline: both end tangents given
  Vec3 start_tangent;          ///< spline: groups 12, 22
  Vec3 end_tangent;            ///< spline: groups 13, 23
};

/// note [hatch edges]: appends the loop of an edge path, each point once
/// (the first is not repeated at the end). A counter-clockwise arc runs from
/// its start angle to its end angle; a clockwise one stores both angles
/// mirrored, so it runs clockwise from -start through the counter-clockwise
/// span from start to end. Equal angles make an empty arc, angles a whole
/// number of turns apart a full circle. Ellipse angles are angles from the
/// major axis (not parameters). Each edge is joined to the loop at whichever
/// of its ends lies within `tolerance` of an end of the loop; when neither
/// does, a straight gap joins it. Arcs of radius 0, ellipses without an axis
/// and splines that cannot be evaluated are left out. False when fewer than
/// three points remain. `relative`: note [own size], for each curved edge.
[[nodiscard]] bool HatchEdgeLoop(const std::vector<HatchEdge>& edges, double tolerance,
                                 std::vector<Vec2>* out, double relative = 0.0);

/// Appends the loop of a polyline path: its segments with bulges as chords
/// within `tolerance` (and at most 10 degrees each), closed; a last vertex
/// that repeats the first is dropped. False when fewer than three points
/// remain. `relative`: note [own size], for each arc.
[[nodiscard]] bool HatchPolylineLoop(const std::vector<PolylineVertex>& vertices,
                                     double tolerance, std::vector<Vec2>* out,
                                     double relative = 0.0);

}  // namespace orvin::geometry
