// HATCH: each boundary path becomes a closed polyline, its curves flattened
// within the chord tolerance; the pattern and the fill are not drawn.

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/hatch_loop.h"
#include "geometry/ocs.h"
#include "prep/rules/curve_output.h"
#include "prep/rules/registry.h"

namespace orvin::prep {

using geometry::Vec2;
using geometry::Vec3;

namespace {

/// Reads the pairs of a HATCH's boundary in their order: each value is
/// taken when the next pair has its code, else its default stands.
class PairCursor {
 public:
  PairCursor(const Entity& entity, std::size_t at) : entity_(entity), at_(at) {}
  [[nodiscard]] bool At(int code) const { return at_ < entity_.size() && entity_.code(at_) == code; }
  [[nodiscard]] bool Done() const { return at_ >= entity_.size(); }
  double Real(int code, double fallback) {
    if (!At(code)) return fallback;
    const std::size_t i = at_++;
    return entity_.RealOr(code, fallback, i, i + 1);
  }
  long Int(int code, long fallback) {
    if (!At(code)) return fallback;
    const std::size_t i = at_++;
    return entity_.IntOr(code, fallback, i, i + 1);
  }
  /// Moves to the next pair of `code`; false when there is none.
  bool SkipTo(int code) {
    const long found = entity_.Find(code, at_);
    if (found < 0) return false;
    at_ = static_cast<std::size_t>(found);
    return true;
  }

 private:
  const Entity& entity_;
  std::size_t at_;
};

void ReadSplineEdge(PairCursor& in, geometry::HatchEdge* edge) {
  edge->spline.degree = static_cast<int>(in.Int(94, 3));
  const bool rational = in.Int(73, 0) != 0;
  (void)in.Int(74, 0);
  (void)in.Int(95, 0);
  (void)in.Int(96, 0);
  while (in.At(40)) edge->spline.knots.push_back(in.Real(40, 0.0));
  // Weights follow each control point, or all come after the last one.
  while (in.At(10)) {
    const double x = in.Real(10, 0.0);
    const double y = in.Real(20, 0.0);
    edge->spline.control.push_back(Vec3{x, y, 0.0});
    if (in.At(42)) edge->spline.weights.push_back(in.Real(42, 1.0));
  }
  while (in.At(42)) edge->spline.weights.push_back(in.Real(42, 1.0));
  if (!rational) edge->spline.weights.clear();
  (void)in.Int(97, 0);
  while (in.At(11)) {
    const double x = in.Real(11, 0.0);
    edge->fit.push_back(Vec3{x, in.Real(21, 0.0), 0.0});
  }
  if (in.At(12)) {
    edge->start_tangent = Vec3{in.Real(12, 0.0), in.Real(22, 0.0), 0.0};
    edge->end_tangent = Vec3{in.Real(13, 0.0), in.Real(23, 0.0), 0.0};
    edge->has_tangents = true;
  }
}

void ReadEdge(PairCursor& in, geometry::HatchEdge* edge, double* size) {
  switch (edge->type) {
    case geometry::HatchEdgeType::kLine:
      edge->start = Vec2{in.Real(10, 0.0), in.Real(20, 0.0)};
      edge->end = Vec2{in.Real(11, 0.0), in.Real(21, 0.0)};
      *size = std::max({*size, std::fabs(edge->start.x), std::fabs(edge->start.y)});
      break;
    case geometry::HatchEdgeType::kArc:
      edge->centre = Vec2{in.Real(10, 0.0), in.Real(20, 0.0)};
      edge->radius = in.Real(40, 0.0);
      edge->start_angle = in.Real(50, 0.0);
      edge->end_angle = in.Real(51, 360.0);
      edge->ccw = in.Int(73, 1) != 0;
      *size = std::max(*size, edge->radius);
      break;
    case geometry::HatchEdgeType::kEllipse:
      edge->centre = Vec2{in.Real(10, 0.0), in.Real(20, 0.0)};
      edge->major_axis = Vec2{in.Real(11, 0.0), in.Real(21, 0.0)};
      edge->ratio = in.Real(40, 1.0);
      edge->start_angle = in.Real(50, 0.0);
      edge->end_angle = in.Real(51, 360.0);
      edge->ccw = in.Int(73, 1) != 0;
      *size = std::max(*size, geometry::Length(edge->major_axis));
      break;
    case geometry::HatchEdgeType::kSpline:
      ReadSplineEdge(in, edge);
      *size = std::max({*size, SizeOf(edge->spline.control), SizeOf(edge->fit)});
      break;
  }
}

/// A polyline path (after its 92 flags): 72 has bulges, 73 closed, 93
/// vertices, then 10, 20 and maybe 42 each.
bool ReadPolylinePath(RuleContext& context, PairCursor& in, std::vector<Vec2>* loop) {
  (void)in.Int(72, 0);
  (void)in.Int(73, 1);
  (void)in.Int(93, 0);
  std::vector<geometry::PolylineVertex> vertices;
  double size = 0.0;
  while (in.At(10)) {
    geometry::PolylineVertex v;
    v.point = Vec2{in.Real(10, 0.0), in.Real(20, 0.0)};
    v.bulge = in.Real(42, 0.0);
    size = std::max({size, std::fabs(v.point.x), std::fabs(v.point.y)});
    vertices.push_back(v);
  }
  return geometry::HatchPolylineLoop(vertices, ChordTolerance(context, size), loop, kOwnSizeFloor);
}

/// An edge path (after its 92 flags): 93 edges, each starting with its 72 type.
bool ReadEdgePath(RuleContext& context, PairCursor& in, std::vector<Vec2>* loop) {
  const long edge_count = in.Int(93, 0);
  std::vector<geometry::HatchEdge> edges;
  double size = 0.0;
  for (long k = 0; k < edge_count && in.At(72); ++k) {
    geometry::HatchEdge edge;
    const long type = in.Int(72, 1);
    if (type < 1 || type > 4) break;
    edge.type = static_cast<geometry::HatchEdgeType>(type);
    ReadEdge(in, &edge, &size);
    edges.push_back(std::move(edge));
  }
  return geometry::HatchEdgeLoop(edges, ChordTolerance(context, size), loop, kOwnSizeFloor);
}

// note [hatch paths]: after 91 (the number of paths) each path starts with
// its 92 flags; bit 2 makes it a polyline path, else an edge path. The
// source objects (97, 330) end a path.
void HatchRule(RuleContext& context, const Entity& entity) {
  const long paths_at = entity.Find(91);
  const long path_count = paths_at >= 0 ? entity.IntOr(91, 0) : 0;
  const std::size_t head_end = paths_at >= 0 ? static_cast<std::size_t>(paths_at) : entity.size();
  const double elevation = entity.RealOr(30, 0.0, 0, head_end);
  const Vec3 extrusion = ExtrusionOf(entity, 0, head_end);
  const bool world = geometry::IsWorldExtrusion(extrusion);
  context.report.Note(Rule::kHatches, entity.first_line(), "HATCH",
                      "merges it into the entity before (or stops when it comes first)",
                      "writes each boundary path as a closed polyline");
  PairCursor in(entity, head_end + 1);
  std::vector<Vec2> loop;
  for (long path = 0; path < path_count && in.SkipTo(92); ++path) {
    const long flags = in.Int(92, 0);
    loop.clear();
    const bool ok = (flags & 2) != 0 ? ReadPolylinePath(context, in, &loop) : ReadEdgePath(context, in, &loop);
    if (!ok) continue;
    if (!world) {
      for (Vec2& p : loop) {
        p = geometry::Xy(geometry::OcsToWorld(extrusion, geometry::Lift(p, elevation)));
      }
    }
    EmitPoints(context, entity, loop, true);
  }
}

}  // namespace

void RegisterHatchRules(RuleTable& table) { table.Add("HATCH", HatchRule); }

}  // namespace orvin::prep
