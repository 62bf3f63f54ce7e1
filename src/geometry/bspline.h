// Rational B-splines as a SPLINE entity stores them (degree, knots, control
// points, optional weights), evaluated by de Boor's algorithm in homogeneous
// coordinates, and the cubic spline that DXF readers draw through a SPLINE's
// fit points when it has no control points.
#pragma once

#include <vector>

#include "geometry/vec.h"

namespace orvin::geometry {

/// A B-spline; `weights` empty means every weight is 1.
/// The most points FlattenBSpline gives one curve, apart from the 16 a span
/// may always take (note [spline budget]).
inline constexpr int kMaxSplinePoints = 1 << 12;

struct BSpline {
  int degree = 3;
  std::vector<double> knots;
  std::vector<Vec3> control;
  std::vector<double> weights;
};

/// Makes `s` usable: false when it has fewer than degree + 1 control points
/// or a degree below 1; a knot vector of the wrong length or decreasing is
/// replaced by the clamped uniform one, weights of the wrong count or not
/// positive are dropped.
[[nodiscard]] bool Repair(BSpline* s);

/// The clamped uniform knot vector for `control_count` points of `degree`.
std::vector<double> ClampedUniformKnots(int degree, int control_count);

/// The parameter range [knots[degree], knots[control count]].
double DomainStart(const BSpline& s);
/// End of the parameter range.
double DomainEnd(const BSpline& s);

/// The curve point at `u` (clamped to the domain); `s` must be repaired.
Vec3 Evaluate(const BSpline& s, double u);

/// Appends the points of the whole curve, both ends included, no chord
/// farther than `tolerance` from the curve. `relative`: note [own size], for
/// each knot span.
void FlattenBSpline(const BSpline& s, double tolerance, std::vector<Vec3>* out,
                    double relative = 0.0);

/// note [fit point interpolation]: the cubic through `fit` (consecutive
/// duplicates dropped) by global interpolation with end derivatives:
/// chord-length parameters, the inner parameters as knots, and end
/// derivatives of the direction of the given tangent (null: estimated from
/// five points, note [estimated end tangents]) with the length of the fit
/// polygon. False for fewer than two
/// distinct points.
[[nodiscard]] bool InterpolateFitPoints(const std::vector<Vec3>& fit, const Vec3* start_tangent,
                                        const Vec3* end_tangent, BSpline* out);

}  // namespace orvin::geometry
