#include "geometry/flatten.h"

#include <algorithm>

namespace orvin::geometry {
namespace {

struct Flattener {
  CurveFunction curve;
  const void* context;
  double tolerance;
  std::vector<Vec3>* out;

  bool Close(Vec3 p, Vec3 a, Vec3 b) const { return DistanceToSegment(p, a, b) <= tolerance; }

  // Interval [a, b] with its end points and middle point known.
  void Refine(double a, Vec3 pa, double b, Vec3 pb, Vec3 pm, int depth) {
    const double m = 0.5 * (a + b);
    const Vec3 q1 = curve(context, 0.5 * (a + m));
    const Vec3 q3 = curve(context, 0.5 * (m + b));
    if (depth >= kMaxFlattenDepth ||
        (Close(pm, pa, pb) && Close(q1, pa, pb) && Close(q3, pa, pb))) {
      out->push_back(pb);
      return;
    }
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
                  double tolerance, int initial_segments, std::vector<Vec3>* out) {
  Flattener flattener{curve, context, tolerance, out};
  const int n = std::max(1, initial_segments);
  Vec3 previous = curve(context, t0);
  out->push_back(previous);
  for (int i = 0; i < n; ++i) {
    const double a = t0 + (t1 - t0) * (static_cast<double>(i) / n);
    const double b = i + 1 == n ? t1 : t0 + (t1 - t0) * (static_cast<double>(i + 1) / n);
    const Vec3 pb = curve(context, b);
    flattener.Refine(a, previous, b, pb, curve(context, 0.5 * (a + b)), 0);
    previous = pb;
  }
}

}  // namespace orvin::geometry
