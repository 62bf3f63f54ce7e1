/*
 * Approximates a parametric curve by points, halving parameter intervals until sampled points lie
 * close enough to the chord or the depth runs out. FlattenCurve samples the ends of the first
 * intervals, may raise the tolerance from their box, then drops all but the first point and lets
 * Flattener refine the intervals in order. Each finished interval appends just its end point, so
 * neighbours share a point without repeating it.
 */
#include "geometry/flatten.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace orvin::geometry {
namespace {

struct Flattener {
  CurveFunction curve;
  const void* context;
  double tolerance;
  int max_depth;
  std::vector<Vec3>* out;

  bool Close(Vec3 p, Vec3 a, Vec3 b) const { return DistanceToSegment(p, a, b) <= tolerance; }

  // Interval [a, b] with its end points and middle point known.
  void Refine(double a, Vec3 pa, double b, Vec3 pb, Vec3 pm, int depth) {
    const double m = 0.5 * (a + b);
    const Vec3 q1 = curve(context, 0.5 * (a + m));
    const Vec3 q3 = curve(context, 0.5 * (m + b));
    // The quarter points are tested too because a curve that crosses its chord at the middle, as
    // an S shape does, would pass a test of the middle alone.
    if (depth >= max_depth ||
        (Close(pm, pa, pb) && Close(q1, pa, pb) && Close(q3, pa, pb))) {
      out->push_back(pb);
      return;
    }
    // The quarter points become the middles of the halves, so each call evaluates the curve only
    // twice; the left half goes first to keep the points in curve order.
    Refine(a, pa, m, pm, q1, depth + 1);
    Refine(m, pm, b, pb, q3, depth + 1);
  }
};

}  // namespace

double DistanceToSegment(Vec3 p, Vec3 a, Vec3 b) {
  const Vec3 ab = b - a;
  const double length2 = Dot(ab, ab);
  if (length2 == 0.0) return Distance(p, a);
  const double t = std::clamp(Dot(p - a, ab) / length2, 0.0, 1.0);
  return Distance(p, a + t * ab);
}

void FlattenCurve(CurveFunction curve, const void* context, double t0, double t1,
                  double tolerance, int initial_segments, std::vector<Vec3>* out,
                  double relative, int max_depth) {
  const int n = std::max(1, initial_segments);
  const auto at = [&](int i) {
    return i == n ? t1 : t0 + (t1 - t0) * (static_cast<double>(i) / n);
  };
  // The ends of the first intervals are written whatever the tolerance:
  // their box is the curve's own size (note [own size]).
  const std::size_t first = out->size();
  for (int i = 0; i <= n; ++i) out->push_back(curve(context, at(i)));
  if (relative > 0.0) {
    double lx = (*out)[first].x, hx = lx, ly = (*out)[first].y, hy = ly;
    for (std::size_t k = first; k < out->size(); ++k) {
      lx = std::min(lx, (*out)[k].x);
      hx = std::max(hx, (*out)[k].x);
      ly = std::min(ly, (*out)[k].y);
      hy = std::max(hy, (*out)[k].y);
    }
    const double size = std::max(hx - lx, hy - ly);
    if (std::isfinite(size)) tolerance = std::max(tolerance, relative * size);
  }
  thread_local std::vector<Vec3> ends;  // the curve functions never flatten
  // Copied out because Refine appends to the same vector, which is cut back to the first point
  // next.
  ends.assign(out->begin() + static_cast<std::ptrdiff_t>(first), out->end());
  out->resize(first + 1);
  Flattener flattener{curve, context, tolerance, std::min(max_depth, kMaxFlattenDepth), out};
  for (int i = 0; i < n; ++i) {
    const double a = at(i);
    const double b = at(i + 1);
    flattener.Refine(a, ends[static_cast<std::size_t>(i)], b, ends[static_cast<std::size_t>(i) + 1],
                     curve(context, 0.5 * (a + b)), 0);
  }
}

}  // namespace orvin::geometry
