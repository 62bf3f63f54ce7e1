/*
 * Walks the points in sweep order, cutting the filled area into spans and emitting triangles as
 * the spans grow. At each point, Run takes the edges that meet it out of the active set, hands the
 * point to Split, Merge, AddVertex or Finish, then inserts the edges that start there with new
 * counts and span ids. Those four feed chains through Step and Fan, which pass triangles to Emit.
 * A span is reached through the active edge on its left. The caller fills edges() before Run and
 * reads triangles() once it has returned true.
 */
#include "geometry/fill_sweep.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace orvin::geometry::fill_detail {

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
    // A start that lies on the other edge decides nothing, so the upper end is tried: with b from
    // (0,0) to (0,4) and a from (0,2) to (1,3), the second test gives -4 and b comes first.
    if (side == 0) side = Sign(Orient(b0, b1, a1));
  } else {
    side = -Sign(Orient(a0, a1, b0));
    if (side == 0) side = -Sign(Orient(a0, a1, b1));
  }
  if (side != 0) return side > 0;
  // Edges along one line still tie; the index separates them, because the set would keep only one
  // of two equivalent keys.
  return a < b;
}

bool Sweep::Crosses(int e, int f) const {
  if (e < 0 || f < 0) return false;
  const Edge& x = edges_[static_cast<std::size_t>(e)];
  const Edge& y = edges_[static_cast<std::size_t>(f)];
  // Only a proper crossing counts. Edges that share an end return here, and an end that merely
  // touches the other edge gives a zero sign below.
  if (x.lo == y.lo || x.lo == y.hi || x.hi == y.lo || x.hi == y.hi) return false;
  const GridPoint p = points_[x.lo], q = points_[x.hi];
  const GridPoint r = points_[y.lo], s = points_[y.hi];
  return Sign(Orient(p, q, r)) * Sign(Orient(p, q, s)) < 0 &&
         Sign(Orient(r, s, p)) * Sign(Orient(r, s, q)) < 0;
}

void Sweep::Emit(int a, int b, int c) {
  const int64_t o = Orient(points_[a], points_[b], points_[c]);
  // Flat triples are dropped, and the swap makes the rest counter-clockwise, so callers may pass
  // the corners in either order.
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
    // A vertex on the opposite side sees the whole chain, so the fan uses it up; only the last
    // vertex and v still border open area. The chain must not be empty here.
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
    // The area lies right of a left chain, so only a right turn is cut off: (0,0), (-1,1), (0,2)
    // gives -2 and makes a triangle. Straight corners stay in the chain.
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
    // The left chain ends at the merge vertex on its right side, so v fans it out completely. The
    // swap brings the right chain into a and leaves the used one in b to be cleared.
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
  // These references are taken after NewSpan, which may reallocate spans_.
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
    // A right-hand chain borders the part left of the diagonal, so the kept span continues it. A
    // left-hand chain belongs to the new part, hence the swap in the other branch.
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
  // Both calls come first because they settle any earlier pending merge, which empties l.b for the
  // right chain.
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
  // Counts become start offsets: lower points 0, 0, 2 among three points give 0, 2, 2, 3, so point
  // 1 has an empty range.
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
      // The upper part keeps the winding and joins `starting` directly, since by_lo is already
      // built. Its count and span are set again below.
      Edge rest = edge;
      rest.lo = i;
      edge.hi = i;
      edges_.push_back(rest);
      where_.emplace_back();
      starting.push_back(static_cast<int>(edges_.size()) - 1);
    }
    // The neighbours are read before the erasing below, which invalidates `from` but not `to`.
    const int left = from == active_.begin() ? -1 : *std::prev(from);
    const int right = to == active_.end() ? -1 : *to;
    const int count_left = left < 0 ? 0 : edges_[static_cast<std::size_t>(left)].count;
    const bool in_left = Inside(count_left);
    const int span_left = in_left ? edges_[static_cast<std::size_t>(left)].span : -1;
    int count = count_left;
    for (std::size_t k = 0; k < ending.size(); ++k) {
      const Edge& e = edges_[static_cast<std::size_t>(ending[k])];
      count += e.winding;
      // The gap between two neighbouring ending edges closes at this point; the area right of the
      // last one may go on.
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
        // The joined span keeps the left id, which the active edge `left` still holds.
        Merge(span_left, old_right, i);
      } else {
        if (in_left && span_left >= 0) AddVertex(span_left, i, kRight);
        if (in_right && old_right >= 0) {
          AddVertex(old_right, i, kLeft);
          span_right = old_right;
        }
      }
    }
    // All of these start at this point, so their upper ends order them from left to right, as the
    // running count needs.
    std::sort(starting.begin(), starting.end(), [this](int a, int b) { return EdgeBefore(a, b); });
    count = count_left;
    for (std::size_t k = 0; k < starting.size(); ++k) {
      const int id = starting[k];
      count += edges_[static_cast<std::size_t>(id)].winding;
      edges_[static_cast<std::size_t>(id)].count = count;
      int span = -1;
      // Each filled gap between starting edges opens a span; the last edge takes over the area
      // already on the right. At a square's lowest corner, windings +1 and -1 give counts 1 and 0,
      // so one span opens.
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

}  // namespace orvin::geometry::fill_detail
