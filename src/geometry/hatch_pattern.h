// The lines of a hatch pattern inside the area that closed loops enclose:
// each family of parallel lines laid over the loops' box, cut where it
// leaves the area (by the same hatch style as a solid fill) and broken into
// its dashes, gaps and dots.
#pragma once

#include <cstddef>
#include <vector>

#include "geometry/fill_region.h"
#include "geometry/vec.h"

namespace orvin::geometry {

/// One family of a pattern, as a HATCH stores it (scale and angle applied).
struct PatternLine {
  double angle = 0.0;           ///< group 53, degrees
  Vec2 base;                    ///< groups 43, 44: a point of line 0, where its dashes start
  Vec2 offset;                  ///< groups 45, 46: from one line to the next
  std::vector<double> dashes;   ///< groups 49: dash > 0, gap < 0, dot 0; none: unbroken
};

/// One piece of a pattern line; `a` == `b` for a dot.
struct PatternDash {
  Vec2 a;
  Vec2 b;
};

/// How the pattern came out.
enum class PatternOutcome {
  kDone,       ///< every dash is written (none when no line meets the area)
  kTooMany,    ///< the pattern needs more dashes than allowed
  kNotFinite,  ///< a coordinate or value is no finite number, or the lines cannot be
               ///< numbered from a base point that far out (note [far pattern origin])
};

/// note [pattern lines]: line k of a family runs through base + k x offset
/// in the family's direction, and its dash sequence starts there and
/// repeats both ways. A line is cut where it crosses the loops, counted as
/// in note [fill rule]; a line through a vertex counts the vertex once (an
/// edge holds its lower end, not its upper one, across the line), and an
/// edge along a line does not cut it. A family whose lines are 0 apart,
/// or whose dashes are all gaps, draws nothing. The work and the output
/// are bounded by `max_dashes`; `out` is replaced.
[[nodiscard]] PatternOutcome PatternDashes(const std::vector<std::vector<Vec2>>& loops,
                                           FillStyle style, const std::vector<PatternLine>& lines,
                                           std::size_t max_dashes, std::vector<PatternDash>* out);

}  // namespace orvin::geometry
