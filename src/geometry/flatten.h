// Adaptive flattening of a parametric curve: intervals are halved until the
// middle and quarter points of each lie within the tolerance of its chord.
// Used for ellipses and B-splines, whose curvature varies along the curve.
#pragma once

#include <vector>

#include "geometry/vec.h"

namespace orvin::geometry {

/// A curve point at parameter `t`, with the curve's own data in `context`.
using CurveFunction = Vec3 (*)(const void* context, double t);

/// Halvings of one initial interval at most.
inline constexpr int kMaxFlattenDepth = 16;

/// Appends the curve's points from `t0` to `t1`, both included: the range is
/// first cut into `initial_segments` equal intervals, then each interval is
/// halved until its middle and quarter points lie within `tolerance` of the
/// chord (or `max_depth`, at most kMaxFlattenDepth, is reached). `relative`:
/// note [own size], of the x-y box of the ends of the first intervals.
void FlattenCurve(CurveFunction curve, const void* context, double t0, double t1,
                  double tolerance, int initial_segments, std::vector<Vec3>* out,
                  double relative = 0.0, int max_depth = kMaxFlattenDepth);

/// FlattenCurve for any callable `Vec3 f(double)`.
template <typename F>
void FlattenCurve(const F& f, double t0, double t1, double tolerance, int initial_segments,
                  std::vector<Vec3>* out, double relative = 0.0,
                  int max_depth = kMaxFlattenDepth) {
  FlattenCurve([](const void* c, double t) { return (*static_cast<const F*>(c))(t); }, &f, t0,
               t1, tolerance, initial_segments, out, relative, max_depth);
}

/// Distance from `p` to the segment from `a` to `b`.
double DistanceToSegment(Vec3 p, Vec3 a, Vec3 b);

}  // namespace orvin::geometry
