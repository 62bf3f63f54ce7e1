// LEADER geometry: the path through its vertices (straight, or the cubic
// spline that readers draw through them) with an optional hook line, and
// the outline of the closed arrowhead at its first vertex.
#pragma once

#include <array>
#include <vector>

#include "geometry/vec.h"

namespace orvin::geometry {

/// Appends the leader's path: the vertices themselves, or with `spline` the
/// cubic through them whose end tangents point along the first and the last
/// segment, flattened within `tolerance`. Consecutive repeated vertices are
/// dropped. False when fewer than two distinct vertices remain. `relative`:
/// note [own size].
[[nodiscard]] bool LeaderPath(const std::vector<Vec3>& vertices, bool spline, double tolerance,
                              std::vector<Vec3>* out, double relative = 0.0);

/// Appends the hook line's end to `vertices`: the last vertex moved by
/// `length` along `horizontal` (group 211), against it when `reversed`
/// (group 74 = 1). Nothing when the length is not positive or the direction
/// is zero. The length that readers use is the dimension gap times the
/// dimension scale plus the text width (group 41).
void AppendHookLine(Vec3 horizontal, bool reversed, double length, std::vector<Vec3>* vertices);

/// note [leader arrow]: the closed arrowhead as a triangle: its tip on the
/// first vertex, pointing away from the next vertex that differs from it in
/// x and y, `size` long and size / 3 wide at its back (the standard closed
/// arrow block scaled by the arrow size); counter-clockwise, tip first, at
/// the tip's z. False when no vertex gives a direction or the size is not
/// positive.
[[nodiscard]] bool LeaderArrowhead(const std::vector<Vec3>& vertices, double size,
                                   std::array<Vec3, 3>* triangle);

}  // namespace orvin::geometry
