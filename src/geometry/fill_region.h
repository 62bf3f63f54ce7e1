// The area that closed loops enclose under a hatch style, cut into convex
// pieces of at most four corners for writing as filled quadrilaterals. One
// plane sweep makes y-monotone pieces and triangulates them as it goes;
// adjacent triangles whose union is convex are then paired into
// quadrilaterals. O(n log n) in the number of loop vertices.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "geometry/vec.h"

namespace orvin::geometry {

/// How nested loops fill, as group 75 of a HATCH numbers it.
enum class FillStyle {
  kNormal = 0,  ///< odd-even: an island in a hole is filled again
  kOuter = 1,   ///< only the outermost area: inside one loop, none deeper
  kIgnore = 2,  ///< everything inside the outermost loops
};

/// Whether a point that lies in `count` loops is filled (note [fill rule]).
[[nodiscard]] constexpr bool IsFilled(FillStyle style, int count) {
  switch (style) {
    case FillStyle::kNormal:
      return count % 2 != 0;
    case FillStyle::kOuter:
      return count == 1;
    case FillStyle::kIgnore:
      return count >= 1;
  }
  return false;
}

/// A convex piece: three or four corners, counter-clockwise.
struct FillPiece {
  std::array<Vec2, 4> corners;
  int count = 0;
};

/// Why a region was not cut.
enum class FillOutcome {
  kDone,       ///< the pieces cover the region (none for an empty one)
  kTooMany,    ///< more pieces than allowed
  kCrossing,   ///< two boundary edges cross; the region is not defined well enough
  kNotFinite,  ///< a coordinate is no finite number
};

/// note [fill rule]: the region is decided by counting loops, not by their
/// direction: each loop is taken counter-clockwise, and a point lies in as
/// many loops as the count says. kNormal fills odd counts, kOuter a count of
/// one, kIgnore any count above zero. Loops that touch at a point or along
/// an edge, repeated and collinear vertices and either orientation are all
/// handled; edges that cross are reported as kCrossing. `max_pieces` bounds
/// the output; `out` is replaced.
[[nodiscard]] FillOutcome DecomposeFill(const std::vector<std::vector<Vec2>>& loops,
                                        FillStyle style, std::size_t max_pieces,
                                        std::vector<FillPiece>* out);

}  // namespace orvin::geometry
