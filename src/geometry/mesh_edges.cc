/*
 * Turns three ways of listing mesh faces into line segments without repeats. Each entry function
 * walks its own layout, checks or limits the indices, and feeds an EdgeSet, which replaces every
 * vertex by the first one at the same place. AppendUnique comes last and writes the kept edges in
 * the order they were added. It compares only the edges of its own set, not those already in
 * `out`.
 */
#include "geometry/mesh_edges.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <tuple>
#include <utility>

namespace orvin::geometry {
namespace {

// For each vertex the index of the first vertex with the same coordinates.
std::vector<std::size_t> FirstOfEqual(const std::vector<Vec3>& vertices) {
  std::vector<std::size_t> order(vertices.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // The index breaks ties, so equal vertices stand side by side with the lowest index in front.
  auto key = [&vertices](std::size_t i) {
    const Vec3& v = vertices[i];
    return std::make_tuple(v.x, v.y, v.z, i);
  };
  std::sort(order.begin(), order.end(),
            [&key](std::size_t a, std::size_t b) { return key(a) < key(b); });
  std::vector<std::size_t> first(vertices.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    const std::size_t i = order[k];
    // The answer is handed along a run of equals: if vertices 2, 5 and 7 coincide, 5 takes 2 from
    // its neighbour and 7 takes 2 from 5. This relies on visiting them in sorted order.
    first[i] = k > 0 && vertices[order[k - 1]] == vertices[i] ? first[order[k - 1]] : i;
  }
  return first;
}

// Collects edges in their order of appearance and keeps the first of each
// unordered pair.
class EdgeSet {
 public:
  explicit EdgeSet(const std::vector<Vec3>& vertices) : first_(FirstOfEqual(vertices)) {}

  // Both indices must lie within the vertex list; they are not checked here, so callers do it
  // first.
  void Add(std::size_t a, std::size_t b) {
    a = first_[a];
    b = first_[b];
    if (a != b) edges_.push_back({a, b});
  }

  void AppendUnique(std::vector<MeshEdge>* out) {
    std::vector<std::size_t> order(edges_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Ordering the ends makes (5, 2) and (2, 5) neighbours, and the position `k` puts the earlier
    // one first, which is the one kept, with its own direction.
    auto key = [this](std::size_t k) {
      const MeshEdge& e = edges_[k];
      return std::make_tuple(std::min(e.from, e.to), std::max(e.from, e.to), k);
    };
    std::sort(order.begin(), order.end(),
              [&key](std::size_t a, std::size_t b) { return key(a) < key(b); });
    // Flags are stored by original position, so the sort does not disturb the output order.
    std::vector<bool> keep(edges_.size(), false);
    for (std::size_t k = 0; k < order.size(); ++k) {
      keep[order[k]] = k == 0 || std::get<0>(key(order[k])) != std::get<0>(key(order[k - 1])) ||
                       std::get<1>(key(order[k])) != std::get<1>(key(order[k - 1]));
    }
    for (std::size_t k = 0; k < edges_.size(); ++k) {
      if (keep[k]) out->push_back(edges_[k]);
    }
  }

 private:
  std::vector<std::size_t> first_;
  std::vector<MeshEdge> edges_;
};

}  // namespace

void PolyfaceEdges(const std::vector<Vec3>& vertices, const std::vector<PolyfaceFace>& faces,
                   std::vector<MeshEdge>* out) {
  EdgeSet edges(vertices);
  const auto count = static_cast<int64_t>(vertices.size());
  for (const PolyfaceFace& face : faces) {
    int32_t corners[4];
    int k = 0;
    for (int32_t index : face.index) {
      if (index != 0) corners[k++] = index;
    }
    // For {1, -2, 3, 0} the corners are 1, -2, 3: edges 1-2 and 3-1 are added, 2-3 is hidden. A
    // face of two corners yields its edge in both directions, and the set keeps one.
    for (int c = 0; k >= 2 && c < k; ++c) {
      const int64_t a = corners[c];
      // The sign of the end corner belongs to the next edge, so it is dropped here. Widening comes
      // before `abs` because the lowest 32-bit value has no positive counterpart in 32 bits.
      const int64_t b = std::abs(static_cast<int64_t>(corners[(c + 1) % k]));
      if (a < 0 || a > count || b > count) continue;
      edges.Add(static_cast<std::size_t>(a - 1), static_cast<std::size_t>(b - 1));
    }
  }
  edges.AppendUnique(out);
}

void GridMeshEdges(const std::vector<Vec3>& vertices, int m, int n, bool m_closed,
                   bool n_closed, std::vector<MeshEdge>* out) {
  if (m < 1 || n < 1) return;
  const auto columns = static_cast<std::size_t>(n);
  // Only full rows count, which keeps every index below in range: 10 vertices in columns of 4 give
  // 2 rows, and the last 2 vertices go unused.
  const std::size_t rows = std::min(static_cast<std::size_t>(m), vertices.size() / columns);
  // A mesh short of rows is not closed across the rows it lacks.
  const bool wrap_rows = m_closed && rows == static_cast<std::size_t>(m);
  EdgeSet edges(vertices);
  for (std::size_t i = 0; i < rows; ++i) {
    for (std::size_t j = 0; j < columns; ++j) {
      const std::size_t here = i * columns + j;
      // With a single closed column the edge leads back to its own vertex, and Add drops it.
      if (j + 1 < columns || n_closed) edges.Add(here, i * columns + (j + 1) % columns);
      if (i + 1 < rows || wrap_rows) edges.Add(here, ((i + 1) % rows) * columns + j);
    }
  }
  edges.AppendUnique(out);
}

void FaceListEdges(const std::vector<Vec3>& vertices, const std::vector<int64_t>& face_list,
                   std::vector<MeshEdge>* out) {
  EdgeSet edges(vertices);
  const auto count = static_cast<int64_t>(vertices.size());
  auto valid = [count](int64_t index) { return index >= 0 && index < count; };
  std::size_t at = 0;
  while (at < face_list.size()) {
    const int64_t corners = face_list[at++];
    // Compared with what is left of the list rather than by adding to `at`, which could overflow.
    // The first test has already removed negative counts, so the cast keeps the value.
    if (corners < 2 || static_cast<uint64_t>(corners) > face_list.size() - at) break;
    const auto n = static_cast<std::size_t>(corners);
    for (std::size_t c = 0; c < n; ++c) {
      const int64_t a = face_list[at + c];
      const int64_t b = face_list[at + (c + 1) % n];
      if (valid(a) && valid(b)) edges.Add(static_cast<std::size_t>(a), static_cast<std::size_t>(b));
    }
    at += n;
  }
  edges.AppendUnique(out);
}

}  // namespace orvin::geometry
