// Circular arcs: the arc that a polyline bulge describes between two
// vertices, how many chords keep an arc within a tolerance, and the chord
// vertices of arcs and bulged segments (with their widths interpolated).
#pragma once

#include <vector>

#include "geometry/vec.h"

namespace orvin::geometry {

/// The longest arc one chord may stand for, whatever the tolerance.
inline constexpr double kMaxChordDegrees = 10.0;
/// Chords of one arc at most (a full circle at a tolerance of r / 10^9).
inline constexpr int kMaxChords = 1 << 16;

/// The arc of a bulged polyline segment. Angles in radians; the arc runs
/// from `start_angle` through `sweep` (positive counter-clockwise, the sign
/// of the bulge).
struct BulgeArc {
  Vec2 centre;
  double radius = 0.0;
  double start_angle = 0.0;
  double end_angle = 0.0;
  double sweep = 0.0;
};

/// note [bulge]: bulge = tan(sweep / 4), so |bulge| = 1 is a half circle and
/// the centre lies at distance chord (1 - b^2) / (4 b) left of the chord's
/// middle. False for a zero bulge, coincident vertices or a bulge so large that
/// the radius is no finite number (a straight segment).
[[nodiscard]] bool ArcFromBulge(Vec2 from, Vec2 to, double bulge, BulgeArc* arc);

/// note [own size]: the flattening functions take a `relative` floor (0:
/// none): the tolerance for one curve is at least `relative` times a size
/// of the curve's own, one that the points always written for it span
/// whatever the tolerance (the ends of an arc, the first cut of a curve
/// into 10-degree pieces). A curve far larger than the tolerance asks for is
/// then still cut into a bounded number of chords, and in a drawing whose
/// extents hold those points a floor of 1/5000 never beats a tolerance of
/// 1/5000 of the extents.
///
/// The own size of an arc: up to a half circle the chord between its ends
/// over sqrt(2) (the least side of a box holding both ends), beyond it the
/// radius (two of its points at most 10 degrees apart lie more than 170
/// degrees apart on the circle, so more than sqrt(2) r apart in x or y).
double ArcSize(double radius, double sweep);

/// Chords for an arc of `radius` through |`sweep`| radians such that no chord
/// lies farther than `tolerance` from the arc and none spans more than
/// kMaxChordDegrees; at least 1, at most kMaxChords.
int ChordCount(double radius, double sweep, double tolerance);

/// The points of an arc about `centre` from `start_angle` through `sweep`
/// (radians), both ends included, appended to `out`. `relative`: note [own
/// size].
void FlattenArc(Vec2 centre, double radius, double start_angle, double sweep,
                double tolerance, std::vector<Vec2>* out, double relative = 0.0);

/// A polyline vertex with the widths of the segment that starts at it.
struct WideVertex {
  Vec2 point;
  double start_width = 0.0;
  double end_width = 0.0;
};

/// The vertices of the segment from `from` to `to` with `bulge`: `from`
/// itself (exact) and the inner chord vertices, each with the widths
/// interpolated along the arc from `start_width` to `end_width`; `to` is left
/// to the next segment. A straight segment gives `from` alone. `relative`:
/// note [own size].
void FlattenBulge(Vec2 from, Vec2 to, double bulge, double start_width,
                  double end_width, double tolerance, std::vector<WideVertex>* out,
                  double relative = 0.0);

/// Steps of constant width for a segment tapering from `start_width` to
/// `end_width`: each step's edges stay within `tolerance` of the tapered
/// edges. 1 when the widths agree; at most kMaxTaperSteps.
int TaperSteps(double start_width, double end_width, double tolerance);
/// The most steps a tapered segment is cut into.
inline constexpr int kMaxTaperSteps = 64;

/// note [taper steps]: the straight segment `from` to `to` cut into
/// TaperSteps equal steps, each of constant width (the taper's width at the
/// step's middle). Appends the step start vertices; `to` is left to the next
/// segment.
void StepTaper(Vec2 from, Vec2 to, double start_width, double end_width,
               double tolerance, std::vector<WideVertex>* out);

}  // namespace orvin::geometry
