// The integer grid that a fill is decided on: exact orientation tests on
// grid points and the sweep order of points (note [fill grid]). Shared by
// the fill decomposition's sweep, its pairing of triangles and its driver.
#pragma once

#include <array>
#include <cstdint>

namespace orvin::geometry::fill_detail {

/// A loop vertex on the grid.
struct GridPoint {
  int64_t x = 0;
  int64_t y = 0;
};
inline bool operator==(GridPoint a, GridPoint b) { return a.x == b.x && a.y == b.y; }

/// Sweep order: by y, then by x (a horizontal edge runs from left to right).
inline bool Before(GridPoint a, GridPoint b) { return a.y < b.y || (a.y == b.y && a.x < b.x); }

/// Twice the signed area of a, b, c: above zero when they turn left.
inline int64_t Orient(GridPoint a, GridPoint b, GridPoint c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}
inline int Sign(int64_t v) { return (v > 0) - (v < 0); }

/// A triangle of the decomposition: three point indices, counter-clockwise.
struct Triangle {
  std::array<int, 3> v;
};

}  // namespace orvin::geometry::fill_detail
