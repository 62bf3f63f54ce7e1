#include "geometry/fill_region.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "geometry/fill_grid.h"
#include "geometry/fill_pairing.h"
#include "geometry/fill_sweep.h"

namespace orvin::geometry {
namespace {

using fill_detail::Before;
using fill_detail::Edge;
using fill_detail::GridPoint;
using fill_detail::Orient;
using fill_detail::PairTriangles;
using fill_detail::Sweep;

// note [fill grid]: the loops are put on an integer grid of 2^26 steps over
// their box before anything is decided. Every test is then an exact sign
// of an integer cross product (differences below 2^27, products below
// 2^54), so the sweep's order of edges can never contradict itself, and
// points closer than a step (repeated vertices) are one point. The pieces
// get the loops' own coordinates back: each grid point keeps the first
// vertex that fell on it.
constexpr double kGridSteps = 67108864.0;  // 2^26

// A loop vertex on the grid, with the coordinates it came from.
struct Corner {
  GridPoint g;
  Vec2 p;
};

// The loops on the grid: repeated points and straight or back-turning
// vertices dropped, fewer than three points dropped.
void CleanLoop(std::vector<Corner>* loop) {
  std::vector<Corner>& in = *loop;
  std::vector<Corner> out;
  out.reserve(in.size());
  auto straight = [](const Corner& a, const Corner& b, const Corner& c) {
    return Orient(a.g, b.g, c.g) == 0;
  };
  for (const Corner& p : in) {
    if (!out.empty() && out.back().g == p.g) continue;
    while (out.size() >= 2 && straight(out[out.size() - 2], out.back(), p)) out.pop_back();
    if (!out.empty() && out.back().g == p.g) continue;
    out.push_back(p);
  }
  // The seam: the end against the start, both ways round.
  std::size_t start = 0;
  bool changed = true;
  while (changed && out.size() - start >= 3) {
    changed = false;
    if (out.back().g == out[start].g) {
      out.pop_back();
      changed = true;
    } else if (straight(out[out.size() - 2], out.back(), out[start])) {
      out.pop_back();
      changed = true;
    } else if (straight(out.back(), out[start], out[start + 1])) {
      ++start;
      changed = true;
    }
  }
  in.assign(out.begin() + static_cast<long>(start), out.end());
  if (in.size() < 3) in.clear();
}

}  // namespace

FillOutcome DecomposeFill(const std::vector<std::vector<Vec2>>& loops, FillStyle style,
                          std::size_t max_pieces, std::vector<FillPiece>* out) {
  out->clear();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  double lx = kInf, ly = kInf, hx = -kInf, hy = -kInf;
  std::size_t total = 0;
  for (const auto& loop : loops) {
    for (const Vec2 p : loop) {
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return FillOutcome::kNotFinite;
      lx = std::min(lx, p.x);
      hx = std::max(hx, p.x);
      ly = std::min(ly, p.y);
      hy = std::max(hy, p.y);
    }
    total += loop.size();
  }
  const double extent = std::max(hx - lx, hy - ly);
  if (total < 3 || !(extent > 0.0) || !std::isfinite(extent)) return FillOutcome::kDone;
  const double scale = kGridSteps / extent;
  auto to_grid = [&](Vec2 p) {
    return GridPoint{static_cast<int64_t>(std::llround((p.x - lx) * scale)),
                     static_cast<int64_t>(std::llround((p.y - ly) * scale))};
  };

  // Loops on the grid, cleaned; the points of all of them in sweep order.
  std::vector<std::vector<Corner>> grid(loops.size());
  std::vector<Corner> corners;
  corners.reserve(total);
  for (std::size_t l = 0; l < loops.size(); ++l) {
    for (const Vec2 p : loops[l]) grid[l].push_back({to_grid(p), p});
    CleanLoop(&grid[l]);
    corners.insert(corners.end(), grid[l].begin(), grid[l].end());
  }
  // note [too many corners]: odd-even (and with a single loop, whatever
  // the style), every corner left after the cleaning lies on the region's
  // boundary, and each is a corner of some piece of at most four: more
  // than four per allowed piece cannot fit.
  const auto used = std::count_if(grid.begin(), grid.end(), [](const auto& g) { return !g.empty(); });
  if ((style == FillStyle::kNormal || used == 1) && corners.size() > 4 * max_pieces) {
    return FillOutcome::kTooMany;
  }
  std::stable_sort(corners.begin(), corners.end(),
                   [](const Corner& a, const Corner& b) { return Before(a.g, b.g); });
  std::vector<GridPoint> points;
  std::vector<Vec2> originals;
  for (const Corner& c : corners) {
    if (!points.empty() && points.back() == c.g) continue;
    points.push_back(c.g);
    originals.push_back(c.p);
  }
  auto index_of = [&points](GridPoint g) {
    return static_cast<int>(
        std::lower_bound(points.begin(), points.end(), g, Before) - points.begin());
  };

  Sweep sweep(points, style);
  for (const auto& loop : grid) {
    if (loop.empty()) continue;
    // The loop's direction, from twice its area.
    long double area = 0.0L;
    for (std::size_t k = 1; k + 1 < loop.size(); ++k) {
      area += static_cast<long double>(Orient(loop[0].g, loop[k].g, loop[k + 1].g));
    }
    const int sense = area < 0 ? -1 : 1;
    for (std::size_t k = 0; k < loop.size(); ++k) {
      const int a = index_of(loop[k].g);
      const int b = index_of(loop[(k + 1) % loop.size()].g);
      Edge e;
      // Counter-clockwise, the area lies left of each edge: an edge
      // running down is entered from the left.
      const bool up = a < b;
      e.lo = up ? a : b;
      e.hi = up ? b : a;
      e.winding = up ? -sense : sense;
      sweep.edges().push_back(e);
    }
  }
  if (!sweep.Run()) return FillOutcome::kCrossing;

  std::vector<std::array<int, 4>> quads;
  PairTriangles(sweep.triangles(), sweep.points(), &quads);
  if (quads.size() > max_pieces) return FillOutcome::kTooMany;
  // note [piece order]: a quadrilateral with a straight corner is written
  // as the triangle it is; each piece starts at its corner first in sweep
  // order (the lowest, then the leftmost) and goes round counter-clockwise;
  // the pieces follow each other in the sweep order of their corners. The
  // point indices are that order already.
  const std::vector<GridPoint>& at = sweep.points();
  for (auto& q : quads) {
    if (q[3] >= 0) {
      for (std::size_t k = 0; k < 4; ++k) {
        const GridPoint a = at[static_cast<std::size_t>(q[(k + 3) % 4])];
        const GridPoint b = at[static_cast<std::size_t>(q[k])];
        const GridPoint c = at[static_cast<std::size_t>(q[(k + 1) % 4])];
        if (Orient(a, b, c) != 0) continue;
        std::rotate(q.begin() + static_cast<long>(k), q.begin() + static_cast<long>(k) + 1, q.end());
        q[3] = -1;
        break;
      }
    }
    const int n = q[3] < 0 ? 3 : 4;
    const auto first = std::min_element(q.begin(), q.begin() + n);
    std::rotate(q.begin(), first, q.begin() + n);
  }
  std::sort(quads.begin(), quads.end());
  out->reserve(quads.size());
  for (const auto& q : quads) {
    FillPiece piece;
    for (const int v : q) {
      if (v < 0) continue;
      piece.corners[static_cast<std::size_t>(piece.count++)] = originals[static_cast<std::size_t>(v)];
    }
    out->push_back(piece);
  }
  return FillOutcome::kDone;
}

}  // namespace orvin::geometry
