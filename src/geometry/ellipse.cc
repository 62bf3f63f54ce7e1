/*
 * Builds an ellipse from its DXF values and flattens a parameter range of it. FlattenEllipse
 * resolves the range with EllipseSweep, then hands FlattenCurve a lambda over EllipsePoint and
 * enough first intervals that each spans at most 10 degrees.
 */
#include "geometry/ellipse.h"

#include <cmath>
#include <numbers>

#include "geometry/angles.h"
#include "geometry/arcs.h"
#include "geometry/flatten.h"
#include "geometry/ocs.h"

namespace orvin::geometry {

Ellipse MakeEllipse(Vec3 centre, Vec3 major, Vec3 extrusion, double ratio) {
  Vec3 z = Normalized(extrusion);
  if (Length(z) == 0.0) z = {0.0, 0.0, 1.0};
  return {centre, major, ratio * Cross(z, major)};
}

Vec3 EllipsePoint(const Ellipse& e, double t) {
  return e.centre + std::cos(t) * e.major + std::sin(t) * e.minor;
}

double EllipseSweep(double start, double end) {
  constexpr double kTurn = 2.0 * std::numbers::pi;
  double sweep = std::fmod(end - start, kTurn);
  // Wraps a range that passes zero: parameters worth 350 and 10 degrees leave -340, which becomes
  // 20.
  if (sweep <= 0.0) sweep += kTurn;
  return sweep;
}

void FlattenEllipse(const Ellipse& e, double start, double end, double tolerance,
                    std::vector<Vec3>* out, double relative) {
  const double sweep = EllipseSweep(start, end);
  const int segments = static_cast<int>(std::ceil(sweep / Radians(kMaxChordDegrees) - 1e-9));
  FlattenCurve([&e](double t) { return EllipsePoint(e, t); }, start, start + sweep, tolerance,
               segments, out, relative);
}

}  // namespace orvin::geometry
