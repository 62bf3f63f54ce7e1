/*
 * Turns the edges of a hatch boundary, or its polyline path, into points appended to the caller's
 * vector. Each edge is flattened in its own direction, then attached to a private loop at
 * whichever end matches, with a reversal where the directions disagree. Both entry points note the
 * size of `out` before appending and end in Close, which looks only at the points past that mark,
 * so loops appended earlier stay as they are.
 */
#include "geometry/hatch_loop.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/angles.h"
#include "geometry/arcs.h"
#include "geometry/ellipse.h"
#include "geometry/flatten.h"

namespace orvin::geometry {
namespace {

constexpr double kTurn = 2.0 * std::numbers::pi;

// The counter-clockwise span from `start` to `end` degrees, in [0, 360]:
// 0 for equal angles, 360 for angles a whole number of turns apart.
double SpanDegrees(double start, double end) {
  // Equal angles must be caught before normalizing, which would make them look like a full turn:
  // 30 to 30 gives 0 here, while 0 to 360 normalizes to 0 and returns 360.
  if (start == end) return 0.0;
  const double span = NormalizeDegrees(end - start);
  return span == 0.0 ? 360.0 : span;
}

// The ellipse parameter of the point at `radians` from the major axis.
double ParameterOf(double radians, double ratio) {
  // Callers must rule out a ratio of 0 first. With ratio 0.5, the point seen at 45 degrees has
  // parameter atan2(1.414, 0.707), about 63.4 degrees.
  return std::atan2(std::sin(radians) / ratio, std::cos(radians));
}

// The points of one edge in its own direction; empty when it draws nothing.
std::vector<Vec2> EdgePoints(const HatchEdge& e, double tolerance, double relative) {
  std::vector<Vec2> points;
  switch (e.type) {
    case HatchEdgeType::kLine:
      points = {e.start, e.end};
      break;
    case HatchEdgeType::kArc: {
      const double span = Radians(SpanDegrees(e.start_angle, e.end_angle));
      if (!(std::fabs(e.radius) > 0.0) || span == 0.0) break;
      // A clockwise arc from 30 to 90 degrees starts at -30 and sweeps by -60, ending at -90.
      const double start = Radians(e.ccw ? e.start_angle : -e.start_angle);
      FlattenArc(e.centre, std::fabs(e.radius), start, e.ccw ? span : -span, tolerance, &points,
                 relative);
      break;
    }
    case HatchEdgeType::kEllipse: {
      const double span_degrees = SpanDegrees(e.start_angle, e.end_angle);
      if (Length(e.major_axis) == 0.0 || !(e.ratio > 0.0) || span_degrees == 0.0) break;
      const double sign = e.ccw ? 1.0 : -1.0;
      const double from = ParameterOf(Radians(sign * e.start_angle), e.ratio);
      const double to = ParameterOf(Radians(sign * e.end_angle), e.ratio);
      double sweep = kTurn;
      if (span_degrees < 360.0) {
        // Both parameters come from atan2, so their difference can be a turn off. From 90 to 270
        // degrees at ratio 1 it is about -pi, which the added turn makes pi.
        sweep = std::fmod(sign * (to - from), kTurn);
        if (sweep <= 0.0) sweep += kTurn;
      }
      const Ellipse ellipse{Lift(e.centre), Lift(e.major_axis),
                            Lift(e.ratio * Perp(e.major_axis))};
      std::vector<Vec3> curve;
      // The small subtraction keeps rounding from adding an interval: a quotient of 3.0000000001
      // still gives 3.
      const int segments = static_cast<int>(std::ceil(sweep / Radians(kMaxChordDegrees) - 1e-9));
      FlattenCurve([&ellipse](double t) { return EllipsePoint(ellipse, t); }, from,
                   from + sign * sweep, tolerance, segments, &curve, relative);
      for (const Vec3& p : curve) points.push_back(Xy(p));
      break;
    }
    case HatchEdgeType::kSpline: {
      BSpline s = e.spline;
      bool usable = false;
      if (s.control.empty()) {
        usable = InterpolateFitPoints(e.fit, e.has_tangents ? &e.start_tangent : nullptr,
                                      e.has_tangents ? &e.end_tangent : nullptr, &s);
      }
      usable = usable || (!s.control.empty() && Repair(&s));
      if (!usable) break;
      std::vector<Vec3> curve;
      FlattenBSpline(s, tolerance, &curve, relative);
      for (const Vec3& p : curve) points.push_back(Xy(p));
      break;
    }
  }
  return points;
}

bool Near(Vec2 a, Vec2 b, double tolerance) { return Distance(a, b) <= tolerance; }

// Appends `points` to `loop`, dropping the first when it repeats the end.
void Append(const std::vector<Vec2>& points, double tolerance, std::vector<Vec2>* loop) {
  // Needs a non-empty `points`, since the first one is read at once.
  auto first = points.begin();
  if (!loop->empty() && Near(loop->back(), *first, tolerance)) ++first;
  loop->insert(loop->end(), first, points.end());
}

// Drops a last point that repeats the first; true when three points remain.
bool Close(std::vector<Vec2>* loop, double tolerance, std::size_t mark) {
  // At least two points are required so that a lone point is not compared with itself.
  if (loop->size() - mark >= 2 && Near(loop->back(), (*loop)[mark], tolerance)) loop->pop_back();
  if (loop->size() - mark >= 3) return true;
  loop->resize(mark);
  return false;
}

}  // namespace

bool HatchEdgeLoop(const std::vector<HatchEdge>& edges, double tolerance,
                   std::vector<Vec2>* out, double relative) {
  // Kept apart from `out` because edges may be put in front or the whole loop reversed, which
  // would disturb loops already there.
  std::vector<Vec2> loop;
  for (const HatchEdge& edge : edges) {
    std::vector<Vec2> points = EdgePoints(edge, tolerance, relative);
    if (points.empty()) continue;
    // Lines (0,0)-(1,0), (1,1)-(1,0) and (1,1)-(0,0) chain by reversing the second; Close then
    // drops the repeated (0,0) and leaves three points.
    if (loop.empty()) {
      loop = std::move(points);
    } else if (Near(loop.back(), points.front(), tolerance)) {
      Append(points, tolerance, &loop);
    } else if (Near(loop.back(), points.back(), tolerance)) {
      std::reverse(points.begin(), points.end());
      Append(points, tolerance, &loop);
    } else if (Near(loop.front(), points.back(), tolerance)) {
      // The edge ends where the loop begins, so the loop is appended to the edge and both keep
      // their direction.
      Append(loop, tolerance, &points);
      loop = std::move(points);
    } else if (Near(loop.front(), points.front(), tolerance)) {
      // Both begin at the same point; reversing the loop turns that point into its end.
      std::reverse(loop.begin(), loop.end());
      Append(points, tolerance, &loop);
    } else {
      loop.insert(loop.end(), points.begin(), points.end());
    }
  }
  const std::size_t mark = out->size();
  out->insert(out->end(), loop.begin(), loop.end());
  return Close(out, tolerance, mark);
}

bool HatchPolylineLoop(const std::vector<PolylineVertex>& vertices, double tolerance,
                       std::vector<Vec2>* out, double relative) {
  std::vector<PolylineVertex> path = vertices;
  while (path.size() >= 2 && path.back().point == path.front().point) path.pop_back();
  std::vector<WideVertex> chords;
  for (PolylineVertex& v : path) v.start_width = v.end_width = 0.0;
  WidePolylineChords(path, true, tolerance, &chords, relative);
  const std::size_t mark = out->size();
  for (const WideVertex& v : chords) {
    // The mark test keeps the last point of an earlier loop from swallowing the first point of
    // this one.
    if (out->size() == mark || !(out->back() == v.point)) out->push_back(v.point);
  }
  return Close(out, 0.0, mark);
}

}  // namespace orvin::geometry
