// The triangles of a fill paired into convex quadrilaterals where two that
// share an edge make one (note [quadrilaterals]).
#pragma once

#include <array>
#include <vector>

#include "geometry/fill_grid.h"

namespace orvin::geometry::fill_detail {

/// The pieces that `tris` make: quadrilaterals of four point indices, and
/// the triangles left unpaired with -1 as the fourth; appended to `quads`.
void PairTriangles(const std::vector<Triangle>& tris, const std::vector<GridPoint>& points,
                   std::vector<std::array<int, 4>>* quads);

}  // namespace orvin::geometry::fill_detail
