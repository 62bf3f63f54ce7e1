// HATCH: each boundary path becomes a closed polyline, its curves flattened
// within the chord tolerance; a solid fill also becomes convex SOLID pieces
// of the area the paths enclose, a pattern its LINEs (and POINTs for its
// dots) cut to that area. MPOLYGON: its boundary paths, read the same way.

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/fill_region.h"
#include "geometry/hatch_loop.h"
#include "geometry/hatch_pattern.h"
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
  [[nodiscard]] std::size_t at() const { return at_; }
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

// note [fill budget]: the converter numbers the SOLID files of a drawing
// with a 16-bit counter, so the drawing's SOLIDs (its own, LEADER
// arrowheads) and the pieces of its fills stay within 32,767 together.
// The analysis counts the drawing's own; only the pass that writes knows
// them all, so it takes each fill, in the order of writing, while the
// pieces so far and the drawing's own still fit, and tells of a fill it
// refuses itself (the report counts in the analysis only). Writing a fill
// reads the extents, so such a drawing is always written by that pass.
constexpr uint64_t kSolidFiles = 32767;
// The LINEs and POINTs of all hatch patterns of one drawing.
constexpr uint64_t kDrawingPatternLines = 2000000;

/// What follows the boundary paths: the style, the pattern's name and its lines.
struct HatchLook {
  bool solid = false;
  geometry::FillStyle style = geometry::FillStyle::kNormal;
  std::string_view name;
  long line_count = 0;
  std::vector<geometry::PatternLine> lines;
};

void ReadLook(const Entity& entity, std::size_t head_end, std::size_t paths_end, HatchLook* look) {
  look->solid = entity.IntOr(70, 0, 0, head_end) == 1;
  look->name = entity.TextOr(2, "", 0, head_end);
  const long style = entity.IntOr(75, 0, paths_end);
  look->style = style == 1   ? geometry::FillStyle::kOuter
                : style == 2 ? geometry::FillStyle::kIgnore
                             : geometry::FillStyle::kNormal;
  PairCursor in(entity, paths_end);
  if (!in.SkipTo(78)) return;
  look->line_count = in.Int(78, 0);
  for (long k = 0; k < look->line_count && in.SkipTo(53); ++k) {
    geometry::PatternLine line;
    line.angle = in.Real(53, 0.0);
    line.base = Vec2{in.Real(43, 0.0), in.Real(44, 0.0)};
    line.offset = Vec2{in.Real(45, 0.0), in.Real(46, 0.0)};
    const long dashes = in.Int(79, 0);
    for (long d = 0; d < dashes && in.At(49); ++d) line.dashes.push_back(in.Real(49, 0.0));
    look->lines.push_back(std::move(line));
  }
}

/// Brings points of the hatch's object coordinates to the world.
struct Placement {
  Vec3 extrusion;
  double elevation = 0.0;
  bool world = true;
  [[nodiscard]] Vec2 operator()(Vec2 p) const {
    if (world) return p;
    return geometry::Xy(geometry::OcsToWorld(extrusion, geometry::Lift(p, elevation)));
  }
};

void AddPoint(Entity& out, int x, Vec2 p) {
  out.AddReal(x, p.x);
  out.AddReal(x + 10, p.y);
}

// note [solid corners]: a SOLID's corners go in the order in which its
// area is swept, two at a time, so its outline runs 1, 2, 4, 3; the
// converter draws it that way too. A piece going round a, b, c, d is
// written a, b, d, c; a triangle a, b, c as a, b, c, c.
void EmitPieces(RuleContext& context, const std::vector<geometry::FillPiece>& pieces,
                const Placement& place) {
  Entity& out = context.state.hatch_part;
  for (const geometry::FillPiece& piece : pieces) {
    out.Clear();
    StartLike(out, "SOLID", context.state.hatch_head);
    const bool quad = piece.count == 4;
    constexpr std::size_t kQuad[4] = {0, 1, 3, 2};
    constexpr std::size_t kTriangle[4] = {0, 1, 2, 2};
    for (int k = 0; k < 4; ++k) {
      const std::size_t corner = (quad ? kQuad : kTriangle)[k];
      AddPoint(out, 10 + k, place(piece.corners[corner]));
    }
    context.out.Emit(out);
  }
}

void EmitDashes(RuleContext& context, const std::vector<geometry::PatternDash>& dashes,
                const Placement& place) {
  Entity& out = context.state.hatch_part;
  for (const geometry::PatternDash& dash : dashes) {
    out.Clear();
    const Vec2 a = place(dash.a);
    const Vec2 b = place(dash.b);
    const bool dot = dash.a == dash.b;
    StartLike(out, dot ? "POINT" : "LINE", context.state.hatch_head);
    AddPoint(out, 10, a);
    if (!dot) AddPoint(out, 11, b);
    context.out.Emit(out);
  }
}

constexpr const char* kConverterDoes = "merges it into the entity before (or stops when it comes first)";

/// Why a fill or a pattern stays an outline, for --explain.
void NoteOutline(RuleContext& context, const Entity& entity, const char* why) {
  context.report.NoteWith(
      Rule::kHatchOutlines, entity.first_line(),
      [&] { return std::string(entity.kind()) + " " + why; }, kConverterDoes,
      "keeps its boundary paths as closed polylines only");
}

/// The SOLID pieces of the fill, or none with a note.
bool FillPieces(RuleContext& context, const Entity& entity, const std::vector<std::vector<Vec2>>& loops,
                const HatchLook& look, std::vector<geometry::FillPiece>* pieces) {
  const int pass = static_cast<int>(context.pass);
  const geometry::FillOutcome outcome =
      geometry::DecomposeFill(loops, look.style, context.options.fill_pieces, pieces);
  if (outcome == geometry::FillOutcome::kTooMany) {
    NoteOutline(context, entity, "solid fill that needs more SOLIDs than --fill-pieces allows");
    return false;
  }
  if (outcome != geometry::FillOutcome::kDone) {
    NoteOutline(context, entity, "solid fill whose boundary edges cross");
    return false;
  }
  // note [fill budget]
  (void)context.UsedExtents();
  RuleState& state = context.state;
  const uint64_t own = state.solids[static_cast<int>(Pass::kAnalysis)];
  if (context.pass == Pass::kWrite && own + state.fill_pieces[pass] + pieces->size() > kSolidFiles) {
    const bool counting = context.report.counting();
    context.report.set_counting(true);
    NoteOutline(context, entity, "solid fill past the 32,767 SOLIDs that orvin can number");
    context.report.set_counting(counting);
    pieces->clear();
    return false;
  }
  state.fill_pieces[pass] += pieces->size();
  return true;
}

/// The LINEs and POINTs of the pattern, or none with a note.
bool PatternDashes(RuleContext& context, const Entity& entity, const std::vector<std::vector<Vec2>>& loops,
                   const HatchLook& look, std::vector<geometry::PatternDash>* dashes) {
  RuleState& state = context.state;
  const int pass = static_cast<int>(context.pass);
  const uint64_t left = kDrawingPatternLines - std::min(kDrawingPatternLines, state.pattern_lines[pass]);
  const std::size_t bound = std::min<std::size_t>(context.options.pattern_lines, left);
  const geometry::PatternOutcome outcome =
      geometry::PatternDashes(loops, look.style, look.lines, bound, dashes);
  if (outcome != geometry::PatternOutcome::kDone) {
    NoteOutline(context, entity,
                bound < context.options.pattern_lines
                    ? "pattern past the 2,000,000 pattern lines of a drawing"
                    : "pattern that needs more lines than --pattern-lines allows (or is no number)");
    dashes->clear();
    return false;
  }
  (void)context.UsedExtents();
  state.pattern_lines[pass] += dashes->size();
  return true;
}

// note [hatch paths]: after 91 (the number of paths) each path starts with
// its 92 flags; bit 2 makes it a polyline path, else an edge path. The
// source objects (97, 330) end a path; the style (75) and the pattern
// (78 lines, each from 53) follow the last.
void HatchRule(RuleContext& context, const Entity& entity) {
  const long paths_at = entity.Find(91);
  const long path_count = paths_at >= 0 ? entity.IntOr(91, 0) : 0;
  const std::size_t head_end = paths_at >= 0 ? static_cast<std::size_t>(paths_at) : entity.size();
  Placement place;
  place.elevation = entity.RealOr(30, 0.0, 0, head_end);
  place.extrusion = ExtrusionOf(entity, 0, head_end);
  place.world = geometry::IsWorldExtrusion(place.extrusion);
  // The outlines and pieces take the look of the head alone: searching the
  // whole entity for each would cost its size again for every path.
  Entity& head = context.state.hatch_head;
  head.Clear();
  head.AddRange(entity, 0, head_end);
  PairCursor in(entity, head_end + 1);
  std::vector<std::vector<Vec2>> loops;
  std::vector<Vec2> loop;
  for (long path = 0; path < path_count && in.SkipTo(92); ++path) {
    const long flags = in.Int(92, 0);
    loop.clear();
    const bool ok = (flags & 2) != 0 ? ReadPolylinePath(context, in, &loop) : ReadEdgePath(context, in, &loop);
    if (ok) loops.push_back(loop);
  }
  HatchLook look;
  ReadLook(entity, head_end, in.at(), &look);
  const bool mpolygon = entity.kind() == "MPOLYGON";
  std::vector<geometry::FillPiece> pieces;
  std::vector<geometry::PatternDash> dashes;
  bool drawn = false;
  const char* does = "writes each boundary path as a closed polyline";
  if (look.solid && mpolygon) {
    NoteOutline(context, entity, "solid fill");
  } else if (look.solid) {
    drawn = FillPieces(context, entity, loops, look, &pieces);
    if (drawn) does = "writes its boundary paths as closed polylines and its fill as SOLIDs";
  } else if (!look.lines.empty()) {
    drawn = PatternDashes(context, entity, loops, look, &dashes);
    if (drawn) does = "writes its boundary paths as closed polylines and its pattern as LINEs";
  } else if (!look.name.empty()) {
    NoteOutline(context, entity, "pattern named without its lines");
  }
  if (drawn && !context.options.hatch_outline) {
    does = look.solid ? "writes its fill as SOLIDs" : "writes its pattern as LINEs";
  }
  context.report.Note(Rule::kHatches, entity.first_line(), entity.kind(), kConverterDoes, does);
  if (!drawn || context.options.hatch_outline) {
    for (std::vector<Vec2>& points : loops) {
      for (Vec2& p : points) p = place(p);
      EmitPoints(context, head, points, true);
    }
  }
  EmitPieces(context, pieces, place);
  EmitDashes(context, dashes, place);
}

}  // namespace

void RegisterHatchRules(RuleTable& table) {
  table.Add("HATCH", HatchRule);
  table.Add("MPOLYGON", HatchRule);
}

}  // namespace orvin::prep
