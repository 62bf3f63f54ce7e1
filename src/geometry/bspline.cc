#include "geometry/bspline.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "geometry/flatten.h"

namespace orvin::geometry {
namespace {

int ControlCount(const BSpline& s) { return static_cast<int>(s.control.size()); }

// The span k with knots[k] <= u < knots[k + 1], within [degree, count - 1].
int FindSpan(const std::vector<double>& knots, int degree, int count, double u) {
  if (u >= knots[static_cast<std::size_t>(count)]) {
    int k = count - 1;
    while (k > degree && knots[static_cast<std::size_t>(k)] >= u) --k;
    return k;
  }
  if (u <= knots[static_cast<std::size_t>(degree)]) {
    int k = degree;
    while (k + 1 < count && knots[static_cast<std::size_t>(k + 1)] <= u) ++k;
    return k;
  }
  const auto first = knots.begin() + degree;
  const auto last = knots.begin() + count + 1;
  const auto it = std::upper_bound(first, last, u);
  return static_cast<int>(it - knots.begin()) - 1;
}

// The degree + 1 basis functions that are nonzero on `span`, at `u`.
void BasisFunctions(const std::vector<double>& knots, int span, double u, int degree,
                    std::vector<double>* n) {
  const auto p = static_cast<std::size_t>(degree);
  const auto i = static_cast<std::size_t>(span);
  n->assign(p + 1, 0.0);
  std::vector<double> left(p + 1, 0.0);
  std::vector<double> right(p + 1, 0.0);
  (*n)[0] = 1.0;
  for (std::size_t j = 1; j <= p; ++j) {
    left[j] = u - knots[i + 1 - j];
    right[j] = knots[i + j] - u;
    double saved = 0.0;
    for (std::size_t r = 0; r < j; ++r) {
      const double denominator = right[r + 1] + left[j - r];
      const double temp = denominator == 0.0 ? 0.0 : (*n)[r] / denominator;
      (*n)[r] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    (*n)[j] = saved;
  }
}

// One row of a banded system: its nonzero entries in columns [first, ...).
struct SparseRow {
  int first = 0;
  std::vector<double> values;
};

// Solves the square system of `rows` for three right-hand sides at once by
// Gaussian elimination with partial pivoting inside the band. False when it
// is singular.
bool SolveBanded(const std::vector<SparseRow>& rows, std::vector<Vec3> rhs,
                 std::vector<Vec3>* solution) {
  const int n = static_cast<int>(rows.size());
  int lower = 0;
  int upper = 0;
  for (int i = 0; i < n; ++i) {
    const SparseRow& row = rows[static_cast<std::size_t>(i)];
    const int last = row.first + static_cast<int>(row.values.size()) - 1;
    lower = std::max(lower, i - row.first);
    upper = std::max(upper, last - i);
  }
  // Row i holds columns [i - lower, i + upper + lower]: pivoting fills in up
  // to `lower` places to the right.
  const int width = 2 * lower + upper + 1;
  std::vector<double> band(static_cast<std::size_t>(n) * static_cast<std::size_t>(width), 0.0);
  auto at = [&](int i, int j) -> double& {
    return band[static_cast<std::size_t>(i) * static_cast<std::size_t>(width) +
                static_cast<std::size_t>(j - i + lower)];
  };
  for (int i = 0; i < n; ++i) {
    const SparseRow& row = rows[static_cast<std::size_t>(i)];
    for (std::size_t k = 0; k < row.values.size(); ++k) {
      at(i, row.first + static_cast<int>(k)) = row.values[k];
    }
  }
  for (int k = 0; k < n; ++k) {
    const int last_row = std::min(n - 1, k + lower);
    const int last_col = std::min(n - 1, k + lower + upper);
    int pivot = k;
    for (int r = k + 1; r <= last_row; ++r) {
      if (std::fabs(at(r, k)) > std::fabs(at(pivot, k))) pivot = r;
    }
    if (at(pivot, k) == 0.0) return false;
    if (pivot != k) {
      for (int j = k; j <= last_col; ++j) std::swap(at(k, j), at(pivot, j));
      std::swap(rhs[static_cast<std::size_t>(k)], rhs[static_cast<std::size_t>(pivot)]);
    }
    for (int r = k + 1; r <= last_row; ++r) {
      const double factor = at(r, k) / at(k, k);
      if (factor == 0.0) continue;
      for (int j = k; j <= last_col; ++j) at(r, j) -= factor * at(k, j);
      rhs[static_cast<std::size_t>(r)] =
          rhs[static_cast<std::size_t>(r)] - factor * rhs[static_cast<std::size_t>(k)];
    }
  }
  solution->assign(static_cast<std::size_t>(n), Vec3{});
  for (int i = n - 1; i >= 0; --i) {
    Vec3 sum = rhs[static_cast<std::size_t>(i)];
    const int last_col = std::min(n - 1, i + lower + upper);
    for (int j = i + 1; j <= last_col; ++j) {
      sum = sum - at(i, j) * (*solution)[static_cast<std::size_t>(j)];
    }
    (*solution)[static_cast<std::size_t>(i)] = (1.0 / at(i, i)) * sum;
  }
  return true;
}

// note [estimated end tangents]: the five-point (Akima) tangent estimate
// extends the differences q(k) = p(k) - p(k - 1) linearly past each end; there
// its two cross-product weights are always equal, so the end tangents reduce
// to (3 q(1) - q(2)) / 2 and (3 q(n-1) - q(n-2)) / 2. Needs three or more points.
void EstimateEndTangents(const std::vector<Vec3>& p, Vec3* start, Vec3* end) {
  const std::size_t n = p.size();
  *start = 1.5 * (p[1] - p[0]) - 0.5 * (p[2] - p[1]);
  *end = 1.5 * (p[n - 1] - p[n - 2]) - 0.5 * (p[n - 2] - p[n - 3]);
}

}  // namespace

std::vector<double> ClampedUniformKnots(int degree, int control_count) {
  std::vector<double> knots;
  const int inner = control_count - degree - 1;
  for (int i = 0; i <= degree; ++i) knots.push_back(0.0);
  for (int i = 1; i <= inner; ++i) knots.push_back(static_cast<double>(i) / (inner + 1));
  for (int i = 0; i <= degree; ++i) knots.push_back(1.0);
  return knots;
}

bool Repair(BSpline* s) {
  const int count = ControlCount(*s);
  if (s->degree < 1 || count < s->degree + 1) return false;
  bool knots_ok = s->knots.size() == static_cast<std::size_t>(count + s->degree + 1) &&
                  std::is_sorted(s->knots.begin(), s->knots.end()) &&
                  s->knots[static_cast<std::size_t>(s->degree)] <
                      s->knots[static_cast<std::size_t>(count)];
  for (double k : s->knots) knots_ok = knots_ok && std::isfinite(k);
  if (!knots_ok) s->knots = ClampedUniformKnots(s->degree, count);
  bool weights_ok = s->weights.size() == static_cast<std::size_t>(count);
  for (double w : s->weights) weights_ok = weights_ok && w > 0.0 && std::isfinite(w);
  if (!weights_ok) s->weights.clear();
  return true;
}

double DomainStart(const BSpline& s) { return s.knots[static_cast<std::size_t>(s.degree)]; }

double DomainEnd(const BSpline& s) { return s.knots[s.control.size()]; }

Vec3 Evaluate(const BSpline& s, double u) {
  const int p = s.degree;
  const int count = ControlCount(s);
  u = std::clamp(u, DomainStart(s), DomainEnd(s));
  const int k = FindSpan(s.knots, p, count, u);
  // Homogeneous de Boor points: (w x, w y, w z, w).
  struct H {
    Vec3 v;
    double w;
  };
  H d[32];
  std::vector<H> heap;
  H* points = d;
  if (p + 1 > 32) {
    heap.resize(static_cast<std::size_t>(p + 1));
    points = heap.data();
  }
  for (int j = 0; j <= p; ++j) {
    const auto index = static_cast<std::size_t>(k - p + j);
    const double w = s.weights.empty() ? 1.0 : s.weights[index];
    points[j] = {w * s.control[index], w};
  }
  for (int r = 1; r <= p; ++r) {
    for (int j = p; j >= r; --j) {
      const auto i = static_cast<std::size_t>(k - p + j);
      const double lo = s.knots[i];
      const double hi = s.knots[i + static_cast<std::size_t>(p - r + 1)];
      const double alpha = hi == lo ? 0.0 : (u - lo) / (hi - lo);
      points[j] = {(1.0 - alpha) * points[j - 1].v + alpha * points[j].v,
                   (1.0 - alpha) * points[j - 1].w + alpha * points[j].w};
    }
  }
  return (1.0 / points[p].w) * points[p].v;
}

void FlattenBSpline(const BSpline& s, double tolerance, std::vector<Vec3>* out,
                    double relative) {
  const int p = s.degree;
  const int count = ControlCount(s);
  // note [spline budget]: the halvings of each span are bounded so that the
  // whole curve stays within kMaxSplinePoints points (4 intervals a span,
  // each halved at most `depth` times, and at least twice), however many
  // spans it has. A span's own
  // size is judged on points of the curve, which wild control points can
  // keep small while the span swings far out; without the bound such a span
  // alone could take 4 x 2^16 points. A curve drawn within the tolerance
  // needs a handful of halvings per span and never meets the bound.
  int spans = 0;
  for (int k = p; k < count; ++k) {
    if (s.knots[static_cast<std::size_t>(k + 1)] > s.knots[static_cast<std::size_t>(k)]) ++spans;
  }
  int depth = kMaxFlattenDepth;
  while (depth > 2 && 4.0 * spans * std::ldexp(1.0, depth) > kMaxSplinePoints) --depth;
  bool first = true;
  for (int k = p; k < count; ++k) {
    const double a = s.knots[static_cast<std::size_t>(k)];
    const double b = s.knots[static_cast<std::size_t>(k + 1)];
    if (!(b > a)) continue;
    const std::size_t mark = out->size();
    FlattenCurve([&s](double u) { return Evaluate(s, u); }, a, b, tolerance, 4, out, relative,
                 depth);
    // Each span after the first starts where the previous one ended.
    if (!first) out->erase(out->begin() + static_cast<std::ptrdiff_t>(mark));
    first = false;
  }
}

bool InterpolateFitPoints(const std::vector<Vec3>& fit, const Vec3* start_tangent,
                          const Vec3* end_tangent, BSpline* out) {
  std::vector<Vec3> points;
  for (const Vec3& f : fit) {
    if (points.empty() || !(points.back() == f)) points.push_back(f);
  }
  if (points.size() < 2) return false;
  const int m = static_cast<int>(points.size()) - 1;
  // Chord-length parameters.
  std::vector<double> t(points.size(), 0.0);
  double total = 0.0;
  for (int i = 1; i <= m; ++i) {
    total += Distance(points[static_cast<std::size_t>(i - 1)], points[static_cast<std::size_t>(i)]);
    t[static_cast<std::size_t>(i)] = total;
  }
  if (!(total > 0.0) || !std::isfinite(total)) return false;
  for (double& v : t) v /= total;
  t.back() = 1.0;

  Vec3 d0 = points[1] - points[0];
  Vec3 dm = points[static_cast<std::size_t>(m)] - points[static_cast<std::size_t>(m - 1)];
  if (m >= 2) EstimateEndTangents(points, &d0, &dm);
  if (start_tangent != nullptr && Length(*start_tangent) > 0.0) d0 = *start_tangent;
  if (end_tangent != nullptr && Length(*end_tangent) > 0.0) dm = *end_tangent;
  d0 = total * Normalized(d0);
  dm = total * Normalized(dm);

  constexpr int p = 3;
  const int count = m + 3;
  out->degree = p;
  out->weights.clear();
  out->knots.assign(p + 1, 0.0);
  for (int i = 1; i < m; ++i) out->knots.push_back(t[static_cast<std::size_t>(i)]);
  for (int i = 0; i <= p; ++i) out->knots.push_back(1.0);

  std::vector<SparseRow> rows;
  std::vector<Vec3> rhs;
  std::vector<double> basis;
  auto AddPoint = [&](int i) {
    const double u = t[static_cast<std::size_t>(i)];
    const int span = FindSpan(out->knots, p, count, u);
    BasisFunctions(out->knots, span, u, p, &basis);
    rows.push_back({span - p, basis});
    rhs.push_back(points[static_cast<std::size_t>(i)]);
  };
  AddPoint(0);
  rows.push_back({0, {-1.0, 1.0}});
  rhs.push_back((out->knots[p + 1] / p) * d0);
  for (int i = 1; i < m; ++i) AddPoint(i);
  rows.push_back({count - 2, {-1.0, 1.0}});
  rhs.push_back(((1.0 - out->knots[out->knots.size() - p - 2]) / p) * dm);
  AddPoint(m);
  if (!SolveBanded(rows, rhs, &out->control)) return false;
  return true;
}

}  // namespace orvin::geometry
