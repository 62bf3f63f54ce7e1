#include "geometry/fill_region.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <utility>

namespace orvin::geometry {
namespace {

// note [fill grid]: the loops are put on an integer grid of 2^26 steps over
// their box before anything is decided. Every test is then an exact sign
// of an integer cross product (differences below 2^27, products below
// 2^54), so the sweep's order of edges can never contradict itself, and
// points closer than a step (repeated vertices) are one point. The pieces
// get the loops' own coordinates back: each grid point keeps the first
// vertex that fell on it.
constexpr double kGridSteps = 67108864.0;  // 2^26

struct GridPoint {
  int64_t x = 0;
  int64_t y = 0;
};
bool operator==(GridPoint a, GridPoint b) { return a.x == b.x && a.y == b.y; }

// Sweep order: by y, then by x (a horizontal edge runs from left to right).
bool Before(GridPoint a, GridPoint b) { return a.y < b.y || (a.y == b.y && a.x < b.x); }

int64_t Orient(GridPoint a, GridPoint b, GridPoint c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}
int Sign(int64_t v) { return (v > 0) - (v < 0); }

enum Side : uint8_t { kLeft, kRight };

// An edge between two event points, `lo` before `hi` in sweep order.
struct Edge {
  int lo = 0;
  int hi = 0;
  int winding = 0;  // what crossing it from left to right adds to the count
  int count = 0;    // the loop count right of it
  int span = -1;    // the span whose left boundary it is, or -1
};

// The part of a monotone piece below the sweep that is not yet cut into
// triangles: its lowest vertex, then a chain on one side whose inner
// angles are all reflex.
struct Chain {
  std::vector<int> v;
  Side side = kLeft;
};

// note [pending merge]: where two spans join at a vertex m (their
// boundaries meet from below, the area goes on above), both chains stay
// apart until the next vertex w of the joined span arrives; w then closes
// the chain on its own side with the diagonal w-m and continues the other.
struct Span {
  Chain a;
  Chain b;  // the right chain while pending
  bool pending = false;
};

struct Triangle {
  std::array<int, 3> v;
};

class Sweep {
 public:
  Sweep(std::vector<GridPoint> points, FillStyle style)
      : points_(std::move(points)), style_(style), active_(Less{this}) {}

  std::vector<Edge>& edges() { return edges_; }
  const std::vector<Triangle>& triangles() const { return triangles_; }
  const std::vector<GridPoint>& points() const { return points_; }

  // Runs the sweep over the edges; false when two edges cross.
  [[nodiscard]] bool Run();

 private:
  struct Less {
    using is_transparent = void;
    const Sweep* s;
    bool operator()(int a, int b) const { return s->EdgeBefore(a, b); }
    bool operator()(int e, GridPoint p) const { return s->SideOf(e, p) < 0; }
    bool operator()(GridPoint p, int e) const { return s->SideOf(e, p) > 0; }
  };

  int SideOf(int e, GridPoint p) const {
    return Sign(Orient(points_[edges_[e].lo], points_[edges_[e].hi], p));
  }
  bool EdgeBefore(int a, int b) const;
  bool Inside(int count) const { return IsFilled(style_, count); }
  bool Crosses(int e, int f) const;

  int NewSpan(int v) {
    int id;
    if (!free_spans_.empty()) {
      id = free_spans_.back();
      free_spans_.pop_back();
    } else {
      id = static_cast<int>(spans_.size());
      spans_.emplace_back();
    }
    Span& s = spans_[static_cast<std::size_t>(id)];
    s.a.v.assign(1, v);
    s.b.v.clear();
    s.pending = false;
    return id;
  }
  void FreeSpan(int id) { free_spans_.push_back(id); }

  void Emit(int a, int b, int c);
  void Step(Chain& c, int v, Side side);
  void Fan(Chain& c, int v);
  void AddVertex(int span, int v, Side side);
  int Split(int span, int v);  // the right part; the span keeps the left
  void Finish(int span, int v);
  void Merge(int left, int right, int v);

  std::vector<GridPoint> points_;
  FillStyle style_;
  std::vector<Edge> edges_;
  std::set<int, Less> active_;
  std::vector<std::set<int, Less>::iterator> where_;
  std::vector<Span> spans_;
  std::vector<int> free_spans_;
  std::vector<Triangle> triangles_;
};

// note [edge order]: two edges on the sweep line at once are ordered by
// where the later-starting one starts, seen from the other (edges that
// start together by their upper ends). The order needs no sweep position,
// and it holds for as long as both stay, since edges that meet only at
// points never change sides.
bool Sweep::EdgeBefore(int a, int b) const {
  if (a == b) return false;
  const Edge& ea = edges_[static_cast<std::size_t>(a)];
  const Edge& eb = edges_[static_cast<std::size_t>(b)];
  const GridPoint a0 = points_[ea.lo], a1 = points_[ea.hi];
  const GridPoint b0 = points_[eb.lo], b1 = points_[eb.hi];
  int side;
  if (ea.lo == eb.lo) {
    side = -Sign(Orient(a0, a1, b1));  // b's end left of a: b first
  } else if (Before(b0, a0)) {
    side = Sign(Orient(b0, b1, a0));
    if (side == 0) side = Sign(Orient(b0, b1, a1));
  } else {
    side = -Sign(Orient(a0, a1, b0));
    if (side == 0) side = -Sign(Orient(a0, a1, b1));
  }
  if (side != 0) return side > 0;
  return a < b;
}

bool Sweep::Crosses(int e, int f) const {
  if (e < 0 || f < 0) return false;
  const Edge& x = edges_[static_cast<std::size_t>(e)];
  const Edge& y = edges_[static_cast<std::size_t>(f)];
  if (x.lo == y.lo || x.lo == y.hi || x.hi == y.lo || x.hi == y.hi) return false;
  const GridPoint p = points_[x.lo], q = points_[x.hi];
  const GridPoint r = points_[y.lo], s = points_[y.hi];
  return Sign(Orient(p, q, r)) * Sign(Orient(p, q, s)) < 0 &&
         Sign(Orient(r, s, p)) * Sign(Orient(r, s, q)) < 0;
}

void Sweep::Emit(int a, int b, int c) {
  const int64_t o = Orient(points_[a], points_[b], points_[c]);
  if (o == 0) return;
  if (o < 0) std::swap(b, c);
  triangles_.push_back({{a, b, c}});
}

// One step of the monotone triangulation: `v` arrives on `side`.
void Sweep::Step(Chain& c, int v, Side side) {
  if (c.v.size() == 1) {
    c.v.push_back(v);
    c.side = side;
    return;
  }
  if (side != c.side) {
    for (std::size_t i = 0; i + 1 < c.v.size(); ++i) Emit(v, c.v[i], c.v[i + 1]);
    const int last = c.v.back();
    c.v.assign({last, v});
    c.side = side;
    return;
  }
  while (c.v.size() >= 2) {
    const int u1 = c.v[c.v.size() - 1];
    const int u2 = c.v[c.v.size() - 2];
    const int64_t o = Orient(points_[u2], points_[u1], points_[v]);
    if (side == kLeft ? o >= 0 : o <= 0) break;
    Emit(u2, u1, v);
    c.v.pop_back();
  }
  c.v.push_back(v);
}

void Sweep::Fan(Chain& c, int v) {
  for (std::size_t i = 0; i + 1 < c.v.size(); ++i) Emit(v, c.v[i], c.v[i + 1]);
  c.v.clear();
}

void Sweep::AddVertex(int span, int v, Side side) {
  Span& s = spans_[static_cast<std::size_t>(span)];
  if (!s.pending) {
    Step(s.a, v, side);
    return;
  }
  // note [pending merge]
  if (side == kLeft) {
    Step(s.a, v, kLeft);
    std::swap(s.a, s.b);
  } else {
    Step(s.b, v, kRight);
  }
  s.b.v.clear();
  s.pending = false;
  Step(s.a, v, side);
}

int Sweep::Split(int span, int v) {
  const int right = NewSpan(v);
  Span& s = spans_[static_cast<std::size_t>(span)];
  Span& r = spans_[static_cast<std::size_t>(right)];
  if (s.pending) {
    Step(s.a, v, kRight);
    Step(s.b, v, kLeft);
    std::swap(r.a, s.b);
    s.b.v.clear();
    s.pending = false;
    return right;
  }
  // The diagonal runs to the chain's top (the span's last vertex): the part
  // on the chain's side goes on with the chain, the other starts from both.
  const int top = s.a.v.back();
  if (s.a.v.size() == 1) {
    s.a.v.assign({top, v});
    s.a.side = kRight;
    r.a.v.assign({top, v});
    r.a.side = kLeft;
  } else if (s.a.side == kRight) {
    Step(s.a, v, kRight);
    r.a.v.assign({top, v});
    r.a.side = kLeft;
  } else {
    Step(s.a, v, kLeft);
    std::swap(r.a, s.a);
    s.a.v.assign({top, v});
    s.a.side = kRight;
  }
  return right;
}

void Sweep::Finish(int span, int v) {
  Span& s = spans_[static_cast<std::size_t>(span)];
  Fan(s.a, v);
  if (s.pending) Fan(s.b, v);
  s.pending = false;
  FreeSpan(span);
}

void Sweep::Merge(int left, int right, int v) {
  AddVertex(left, v, kRight);
  AddVertex(right, v, kLeft);
  Span& l = spans_[static_cast<std::size_t>(left)];
  Span& r = spans_[static_cast<std::size_t>(right)];
  std::swap(l.b, r.a);
  l.pending = true;
  FreeSpan(right);
}

bool Sweep::Run() {
  const int n = static_cast<int>(points_.size());
  // Edges by their lower point.
  std::vector<int> first(static_cast<std::size_t>(n) + 1, 0);
  for (const Edge& e : edges_) ++first[static_cast<std::size_t>(e.lo) + 1];
  for (int i = 0; i < n; ++i) first[static_cast<std::size_t>(i) + 1] += first[static_cast<std::size_t>(i)];
  std::vector<int> by_lo(edges_.size());
  {
    std::vector<int> fill(first.begin(), first.end() - 1);
    for (int e = 0; e < static_cast<int>(edges_.size()); ++e) {
      by_lo[static_cast<std::size_t>(fill[static_cast<std::size_t>(edges_[static_cast<std::size_t>(e)].lo)]++)] = e;
    }
  }
  where_.resize(edges_.size());
  std::vector<int> ending, starting;
  for (int i = 0; i < n; ++i) {
    const GridPoint p = points_[static_cast<std::size_t>(i)];
    auto [from, to] = active_.equal_range(p);
    ending.assign(from, to);
    starting.assign(by_lo.begin() + first[static_cast<std::size_t>(i)],
                    by_lo.begin() + first[static_cast<std::size_t>(i) + 1]);
    // An edge that passes through the point is cut there.
    for (const int e : ending) {
      Edge& edge = edges_[static_cast<std::size_t>(e)];
      if (edge.hi == i) continue;
      Edge rest = edge;
      rest.lo = i;
      edge.hi = i;
      edges_.push_back(rest);
      where_.emplace_back();
      starting.push_back(static_cast<int>(edges_.size()) - 1);
    }
    const int left = from == active_.begin() ? -1 : *std::prev(from);
    const int right = to == active_.end() ? -1 : *to;
    const int count_left = left < 0 ? 0 : edges_[static_cast<std::size_t>(left)].count;
    const bool in_left = Inside(count_left);
    const int span_left = in_left ? edges_[static_cast<std::size_t>(left)].span : -1;
    int count = count_left;
    for (std::size_t k = 0; k < ending.size(); ++k) {
      const Edge& e = edges_[static_cast<std::size_t>(ending[k])];
      count += e.winding;
      if (k + 1 < ending.size() && Inside(count) && e.span >= 0) Finish(e.span, i);
    }
    const bool in_right = Inside(count);
    int span_right = -1;
    for (const int e : ending) active_.erase(where_[static_cast<std::size_t>(e)]);
    if (ending.empty()) {
      if (in_left && span_left >= 0 && !starting.empty()) span_right = Split(span_left, i);
    } else {
      const int old_right = in_right ? edges_[static_cast<std::size_t>(ending.back())].span : -1;
      if (in_left && in_right && starting.empty() && span_left >= 0 && old_right >= 0) {
        Merge(span_left, old_right, i);
      } else {
        if (in_left && span_left >= 0) AddVertex(span_left, i, kRight);
        if (in_right && old_right >= 0) {
          AddVertex(old_right, i, kLeft);
          span_right = old_right;
        }
      }
    }
    std::sort(starting.begin(), starting.end(), [this](int a, int b) { return EdgeBefore(a, b); });
    count = count_left;
    for (std::size_t k = 0; k < starting.size(); ++k) {
      const int id = starting[k];
      count += edges_[static_cast<std::size_t>(id)].winding;
      edges_[static_cast<std::size_t>(id)].count = count;
      int span = -1;
      if (k + 1 < starting.size()) {
        if (Inside(count)) span = NewSpan(i);
      } else if (in_right) {
        span = span_right;
      }
      edges_[static_cast<std::size_t>(id)].span = span;
      where_[static_cast<std::size_t>(id)] = active_.insert(to, id);
    }
    // note [crossing edges]: two edges that cross are next to each other
    // on the sweep line at some event before the crossing.
    if (starting.empty()) {
      if (Crosses(left, right)) return false;
    } else if ((left >= 0 && Crosses(left, starting.front())) ||
               (right >= 0 && Crosses(starting.back(), right))) {
      return false;
    }
  }
  return true;
}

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
