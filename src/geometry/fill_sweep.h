// The plane sweep of a fill: over the loops' edges on the grid, in sweep
// order of their points, it keeps the loop count on each side of every edge
// and cuts the filled area into y-monotone spans, which it triangulates as
// they grow. It finds edges that cross and stops there.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "geometry/fill_grid.h"
#include "geometry/fill_region.h"

namespace orvin::geometry::fill_detail {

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

/// The sweep over one region's edges; the points are in sweep order and
/// every edge runs from an earlier point to a later one.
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

}  // namespace orvin::geometry::fill_detail
