#include "geometry/fill_pairing.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace orvin::geometry::fill_detail {

// note [quadrilaterals]: triangles that share an edge and together make a
// convex quadrilateral are paired, those with a single possible partner
// first (on a tree of triangles, as one polygon's are, taking a leaf's only
// partner is never worse); what is left stays a triangle.
void PairTriangles(const std::vector<Triangle>& tris, const std::vector<GridPoint>& points,
                   std::vector<std::array<int, 4>>* quads) {
  const std::size_t n = tris.size();
  // Each edge of each triangle, keyed by its points in ascending order.
  struct TriangleSide {
    uint64_t key;
    uint32_t tri;
    uint8_t slot;
  };
  std::vector<TriangleSide> sides;
  sides.reserve(3 * n);
  for (std::size_t t = 0; t < n; ++t) {
    for (uint8_t k = 0; k < 3; ++k) {
      const auto a = static_cast<uint64_t>(tris[t].v[k]);
      const auto b = static_cast<uint64_t>(tris[t].v[(k + 1) % 3]);
      sides.push_back({std::min(a, b) << 32 | std::max(a, b), static_cast<uint32_t>(t), k});
    }
  }
  std::sort(sides.begin(), sides.end(),
            [](const TriangleSide& x, const TriangleSide& y) { return x.key < y.key; });
  // Candidate pairs: (other triangle, the quadrilateral's corners).
  struct Candidate {
    uint32_t a, b;
    std::array<int, 4> quad;
  };
  std::vector<Candidate> candidates;
  for (std::size_t i = 0; i + 1 < sides.size(); ++i) {
    if (sides[i].key != sides[i + 1].key) continue;
    if (i + 2 < sides.size() && sides[i + 2].key == sides[i].key) continue;
    const TriangleSide& x = sides[i];
    const TriangleSide& y = sides[i + 1];
    if (x.tri == y.tri) continue;
    // x's triangle runs a, b, c; y's runs b, a, d.
    const int a = tris[x.tri].v[x.slot];
    const int b = tris[x.tri].v[(x.slot + 1) % 3];
    const int c = tris[x.tri].v[(x.slot + 2) % 3];
    const int d = tris[y.tri].v[(y.slot + 2) % 3];
    if (tris[y.tri].v[y.slot] != b) continue;  // both run the edge the same way
    if (Orient(points[static_cast<std::size_t>(c)], points[static_cast<std::size_t>(a)],
               points[static_cast<std::size_t>(d)]) < 0 ||
        Orient(points[static_cast<std::size_t>(d)], points[static_cast<std::size_t>(b)],
               points[static_cast<std::size_t>(c)]) < 0) {
      continue;
    }
    candidates.push_back({x.tri, y.tri, {a, d, b, c}});
    i += 1;
  }
  // Candidates of each triangle.
  std::vector<uint32_t> first(n + 1, 0);
  for (const Candidate& c : candidates) {
    ++first[c.a + 1];
    ++first[c.b + 1];
  }
  for (std::size_t t = 0; t < n; ++t) first[t + 1] += first[t];
  std::vector<uint32_t> of(2 * candidates.size());
  {
    std::vector<uint32_t> fill(first.begin(), first.end() - 1);
    for (uint32_t k = 0; k < candidates.size(); ++k) {
      of[fill[candidates[k].a]++] = k;
      of[fill[candidates[k].b]++] = k;
    }
  }
  std::vector<uint32_t> degree(n);
  for (std::size_t t = 0; t < n; ++t) degree[t] = first[t + 1] - first[t];
  std::vector<bool> used(n, false);
  std::vector<uint32_t> leaves;
  for (uint32_t t = 0; t < n; ++t) {
    if (degree[t] == 1) leaves.push_back(t);
  }
  auto take = [&](uint32_t t) {
    for (uint32_t k = first[t]; k < first[t + 1]; ++k) {
      const Candidate& c = candidates[of[k]];
      const uint32_t other = c.a == t ? c.b : c.a;
      if (used[other]) continue;
      used[t] = used[other] = true;
      quads->push_back(c.quad);
      // The partners of both lose a candidate.
      for (const uint32_t gone : {t, other}) {
        for (uint32_t j = first[gone]; j < first[gone + 1]; ++j) {
          const Candidate& d = candidates[of[j]];
          const uint32_t next = d.a == gone ? d.b : d.a;
          if (used[next]) continue;
          if (--degree[next] == 1) leaves.push_back(next);
        }
      }
      return;
    }
  };
  uint32_t scan = 0;
  for (;;) {
    if (!leaves.empty()) {
      const uint32_t t = leaves.back();
      leaves.pop_back();
      if (!used[t]) take(t);
      continue;
    }
    while (scan < n && (used[scan] || degree[scan] == 0)) ++scan;
    if (scan >= n) break;
    take(scan);
    if (!used[scan]) degree[scan] = 0;
  }
  for (std::size_t t = 0; t < n; ++t) {
    if (!used[t]) quads->push_back({tris[t].v[0], tris[t].v[1], tris[t].v[2], -1});
  }
}

}  // namespace orvin::geometry::fill_detail
