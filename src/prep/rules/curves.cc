// Circles, arcs, ellipses and splines. A CIRCLE or ARC is read as it is,
// its centre, radius and angles made explicit. An ELLIPSE becomes a CIRCLE
// or ARC when it is round and flat, else a polyline; a SPLINE a polyline
// from its control points (or, without them, from the cubic through its fit
// points). Curves are flattened within the chord tolerance.

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "geometry/angles.h"
#include "geometry/bspline.h"
#include "geometry/ellipse.h"
#include "geometry/ocs.h"
#include "prep/rules/curve_output.h"
#include "prep/rules/output_entity.h"
#include "prep/rules/registry.h"

namespace orvin::prep {

using geometry::Vec2;
using geometry::Vec3;

namespace {

constexpr double kTurn = 2.0 * std::numbers::pi;

/// Angle of `v` in degrees, in [0, 360).
double AngleOf(Vec3 v) { return geometry::NormalizeDegrees(geometry::Degrees(std::atan2(v.y, v.x))); }

void CircleRule(RuleContext& context, const Entity& entity) {
  EmitWithDefaults(context, entity, {{10, "0"}, {20, "0"}, {40, "0"}});
}

void ArcRule(RuleContext& context, const Entity& entity) {
  EmitWithDefaults(context, entity, {{10, "0"}, {20, "0"}, {40, "0"}, {50, "0"}, {51, "0"}});
}

void EllipseRule(RuleContext& context, const Entity& entity) {
  const Vec3 centre = PointOf(entity, 10);
  const Vec3 major = PointOf(entity, 11);
  const Vec3 extrusion = ExtrusionOf(entity);
  const double ratio = entity.RealOr(40, 1.0);
  const double start = entity.RealOr(41, 0.0);
  const double end = entity.RealOr(42, kTurn);
  const geometry::Ellipse ellipse = geometry::MakeEllipse(centre, major, extrusion, ratio);
  const double radius = geometry::Length(major);
  const bool full = geometry::EllipseSweep(start, end) >= kTurn - 1e-9;
  const bool up = geometry::IsWorldExtrusion(extrusion);
  const bool round = std::fabs(ratio - 1.0) < 1e-9 && radius > 0.0 && major.z == 0.0;
  if (round && (up || geometry::IsDownExtrusion(extrusion))) {
    context.report.Note(Rule::kEllipses, entity.first_line(), "round ELLIPSE",
                        "merges it into the entity before (or stops when it comes first)",
                        full ? "writes a CIRCLE" : "writes an ARC");
    Entity& out = context.scratch;
    out.Clear();
    StartLike(out, full ? "CIRCLE" : "ARC", entity);
    out.AddReal(10, centre.x);
    out.AddReal(20, centre.y);
    if (centre.z != 0.0) out.AddReal(30, centre.z);
    out.AddReal(40, radius);
    if (!full) {
      // Parameters of a circle are angles from the major axis; seen from
      // below they run clockwise, and the arc's ends swap.
      const double axis = AngleOf(major);
      const double a = geometry::Degrees(start);
      const double b = geometry::Degrees(end);
      out.AddReal(50, geometry::NormalizeDegrees(up ? axis + a : axis - b));
      out.AddReal(51, geometry::NormalizeDegrees(up ? axis + b : axis - a));
    }
    context.out.Emit(out);
    return;
  }
  context.report.Note(Rule::kEllipses, entity.first_line(), "ELLIPSE",
                      "merges it into the entity before (or stops when it comes first)",
                      "writes a polyline within the chord tolerance");
  std::vector<Vec3> points;
  geometry::FlattenEllipse(ellipse, start, end, ChordTolerance(context, radius), &points,
                           kOwnSizeFloor);
  if (full && points.size() > 1) points.pop_back();
  EmitPoints(context, entity, Flat(points), full);
}

// note [many spans]: the flattening cuts each span of a spline in four at
// the least and in sixteen at the most when the spans are many, which keeps
// a curve within kMaxSplinePoints points only up to a sixteenth of that
// many spans; beyond, a SPLINE of 10^6 fit points would take four points a
// span and the memory and time of all of them. Such a curve is written
// through points at its knots instead (its fit points, or the curve at its
// knots), kMaxSplinePoints of them at most, evenly taken.
constexpr std::size_t kMaxFlattenedSpans = geometry::kMaxSplinePoints / 16;

/// Every k-th of `count` indices and the last: kMaxSplinePoints at most.
std::size_t Stride(std::size_t count) {
  const auto most = static_cast<std::size_t>(geometry::kMaxSplinePoints) - 1;
  return count <= most ? 1 : (count + most - 1) / most;
}

/// The fit points of a spline of many spans: each k-th, and the last.
std::vector<Vec3> FitPointsTaken(const std::vector<Vec3>& fit) {
  std::vector<Vec3> points;
  const std::size_t stride = Stride(fit.size());
  for (std::size_t i = 0; i < fit.size(); i += stride) points.push_back(fit[i]);
  if (!fit.empty() && (fit.size() - 1) % stride != 0) points.push_back(fit.back());
  return points;
}

/// The spans of a repaired spline: knot intervals of its domain that are not empty.
std::size_t SpanCount(const geometry::BSpline& s) {
  std::size_t spans = 0;
  for (std::size_t k = static_cast<std::size_t>(s.degree); k + 1 < s.knots.size() && k < s.control.size(); ++k) {
    if (s.knots[k + 1] > s.knots[k]) ++spans;
  }
  return spans;
}

/// The curve of a spline of many spans at its knots: each k-th span's start, and the end.
std::vector<Vec3> KnotPointsTaken(const geometry::BSpline& s) {
  std::vector<double> starts;
  for (std::size_t k = static_cast<std::size_t>(s.degree); k + 1 < s.knots.size() && k < s.control.size(); ++k) {
    if (s.knots[k + 1] > s.knots[k]) starts.push_back(s.knots[k]);
  }
  std::vector<Vec3> points;
  const std::size_t stride = Stride(starts.size() + 1);
  for (std::size_t i = 0; i < starts.size(); i += stride) points.push_back(geometry::Evaluate(s, starts[i]));
  points.push_back(geometry::Evaluate(s, geometry::DomainEnd(s)));
  return points;
}

/// The points of the polyline that stands for a SPLINE, or false when it
/// has no usable curve; `*many` when it has more spans than the flattening takes.
bool SplinePoints(RuleContext& context, const Entity& entity, std::vector<Vec3>* points, bool* many) {
  geometry::BSpline spline;
  spline.degree = static_cast<int>(entity.IntOr(71, 3));
  spline.control = PointList(entity, 10);
  for (std::size_t i = 1; i < entity.size(); ++i) {
    if (entity.code(i) == 40) spline.knots.push_back(entity.RealOr(40, 0.0, i, i + 1));
    if (entity.code(i) == 41) spline.weights.push_back(entity.RealOr(41, 0.0, i, i + 1));
  }
  double size = SizeOf(spline.control);
  if (!spline.control.empty()) {
    if (!geometry::Repair(&spline)) return false;
    *many = SpanCount(spline) > kMaxFlattenedSpans;
    if (*many) *points = KnotPointsTaken(spline);
  } else {
    const std::vector<Vec3> fit = PointList(entity, 11);
    size = SizeOf(fit);
    *many = fit.size() > kMaxFlattenedSpans + 1;
    if (*many) {
      *points = FitPointsTaken(fit);
      return true;
    }
    const Vec3 start_tangent = PointOf(entity, 12);
    const Vec3 end_tangent = PointOf(entity, 13);
    const bool has_start = entity.Find(12) >= 0;
    const bool has_end = entity.Find(13) >= 0;
    if (!geometry::InterpolateFitPoints(fit, has_start ? &start_tangent : nullptr,
                                        has_end ? &end_tangent : nullptr, &spline)) {
      return false;
    }
  }
  if (!*many) geometry::FlattenBSpline(spline, ChordTolerance(context, size), points, kOwnSizeFloor);
  return true;
}

void SplineRule(RuleContext& context, const Entity& entity) {
  std::vector<Vec3> points;
  bool many = false;
  if (!SplinePoints(context, entity, &points, &many)) {
    context.report.Note(Rule::kSplines, entity.first_line(), "SPLINE without a usable curve",
                        "merges it into the entity before (or stops when it comes first)",
                        "drops it");
    return;
  }
  context.report.Note(Rule::kSplines, entity.first_line(), many ? "SPLINE of more spans than 256" : "SPLINE",
                      "merges it into the entity before (or stops when it comes first)",
                      many ? "writes a polyline through 4096 of its points at the knots at most"
                           : "writes a polyline within the chord tolerance");
  EmitPoints(context, entity, Flat(points), false);
}

}  // namespace

void RegisterCurveRules(RuleTable& table) {
  table.Add("CIRCLE", CircleRule);
  table.Add("ARC", ArcRule);
  table.Add("ELLIPSE", EllipseRule);
  table.Add("SPLINE", SplineRule);
}

}  // namespace orvin::prep
