// Entities of release 13 and later that the converter does not know, drawn
// with the ones it does: an ELLIPSE as a CIRCLE or ARC when it is round and
// flat, else a polyline; a SPLINE as a polyline from its control points (or,
// without them, from the cubic through its fit points); an MTEXT as one
// TEXT per line; a HATCH as the closed polylines of its boundary paths; a
// LEADER as a polyline with its arrowhead a SOLID. Curves are flattened
// within the chord tolerance.

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "geometry/angles.h"
#include "geometry/bspline.h"
#include "geometry/ellipse.h"
#include "geometry/hatch_loop.h"
#include "geometry/leader.h"
#include "geometry/mtext.h"
#include "geometry/ocs.h"
#include "prep/rules/curve_output.h"
#include "prep/rules/registry.h"

namespace orvin::prep {

using geometry::Vec2;
using geometry::Vec3;

namespace {

// In radians, the unit of an ELLIPSE's parameters in 41 and 42; the angles written to code 50 and
// 51 are in degrees and must be converted.
constexpr double kTurn = 2.0 * std::numbers::pi;

/// The larger side of the box around `points` in x and y.
double SizeOf(const std::vector<Vec3>& points) {
  // The first point seeds the box below, so an empty list has to leave here; splines without
  // control points do reach this.
  if (points.empty()) return 0.0;
  double lx = points[0].x, hx = lx, ly = points[0].y, hy = ly;
  for (const Vec3& p : points) {
    lx = std::min(lx, p.x);
    hx = std::max(hx, p.x);
    ly = std::min(ly, p.y);
    hy = std::max(hy, p.y);
  }
  return std::max(hx - lx, hy - ly);
}

// Drops z, so a curve with depth is drawn as seen from above.
std::vector<Vec2> Flat(const std::vector<Vec3>& points) {
  std::vector<Vec2> out;
  out.reserve(points.size());
  for (const Vec3& p : points) out.push_back(geometry::Xy(p));
  return out;
}

/// Angle of `v` in degrees, in [0, 360).
double AngleOf(Vec3 v) { return geometry::NormalizeDegrees(geometry::Degrees(std::atan2(v.y, v.x))); }

void EllipseRule(RuleContext& context, const Entity& entity) {
  const Vec3 centre = PointOf(entity, 10);
  const Vec3 major = PointOf(entity, 11);
  const Vec3 extrusion = ExtrusionOf(entity);
  const double ratio = entity.RealOr(40, 1.0);
  const double start = entity.RealOr(41, 0.0);
  const double end = entity.RealOr(42, kTurn);
  const geometry::Ellipse ellipse = geometry::MakeEllipse(centre, major, extrusion, ratio);
  const double radius = geometry::Length(major);
  // The small allowance keeps a whole ellipse closed when its parameters were rounded in the file.
  const bool full = geometry::EllipseSweep(start, end) >= kTurn - 1e-9;
  const bool up = geometry::IsWorldExtrusion(extrusion);
  // A major axis with any z would lose length when flattened to x and y, so it is compared with
  // exactly 0 and not within a tolerance.
  const bool round = std::fabs(ratio - 1.0) < 1e-9 && radius > 0.0 && major.z == 0.0;
  // Only a plane parallel to the world's xy plane keeps a circle round when seen from above; a
  // round ellipse in a tilted plane goes on to the polyline below.
  if (round && (up || geometry::IsDownExtrusion(extrusion))) {
    context.report.Note(Rule::kEllipses, entity.first_line(), "round ELLIPSE",
                        "merges it into the entity before (or stops when it comes first)",
                        full ? "writes a CIRCLE" : "writes an ARC");
    Entity& out = context.scratch;
    out.Clear();
    StartLike(out, full ? "CIRCLE" : "ARC", entity);
    out.AddReal(10, centre.x);
    out.AddReal(20, centre.y);
    if (centre.z != 0.0) out.AddReal(30, centre.z);
    out.AddReal(40, radius);
    if (!full) {
      // Parameters of a circle are angles from the major axis; seen from
      // below they run clockwise, and the arc's ends swap.
      const double axis = AngleOf(major);
      const double a = geometry::Degrees(start);
      const double b = geometry::Degrees(end);
      // With the major axis at 30 degrees and parameters 0 to a quarter turn, the arc runs from 30
      // to 120 seen from above. Seen from below with the axis at 0, it runs from 0 - 90,
      // normalized to 270, to 0. ARC is drawn counterclockwise, hence the swapped ends.
      out.AddReal(50, geometry::NormalizeDegrees(up ? axis + a : axis - b));
      out.AddReal(51, geometry::NormalizeDegrees(up ? axis + b : axis - a));
    }
    context.out.Emit(out);
    return;
  }
  context.report.Note(Rule::kEllipses, entity.first_line(), "ELLIPSE",
                      "merges it into the entity before (or stops when it comes first)",
                      "writes a polyline within the chord tolerance");
  std::vector<Vec3> points;
  geometry::FlattenEllipse(ellipse, start, end, ChordTolerance(context, radius), &points,
                           kOwnSizeFloor);
  // The last point of a full sweep repeats the first, and the closed polyline already joins them;
  // leaving it would add a segment of no length.
  if (full && points.size() > 1) points.pop_back();
  EmitPoints(context, entity, Flat(points), full);
}

/// The points of codes x, x + 10, x + 20 in order: each x starts one.
std::vector<Vec3> PointList(const Entity& entity, int x) {
  std::vector<Vec3> points;
  for (std::size_t i = 1; i < entity.size(); ++i) {
    const int code = entity.code(i);
    // Pairs ahead of the first x have no point to belong to, and back() on the empty list below
    // would be undefined.
    if (code != x && points.empty()) continue;
    // The code repeats in the entity, so the range is narrowed to this one pair. The pairs 10=1,
    // 20=2, 10=3 give (1, 2, 0) and (3, 0, 0): a y or z that is missing stays 0.
    const double value = entity.RealOr(code, 0.0, i, i + 1);
    if (code == x) {
      points.push_back(Vec3{value, 0.0, 0.0});
    } else if (code == x + 10) {
      points.back().y = value;
    } else if (code == x + 20) {
      points.back().z = value;
    }
  }
  return points;
}

void SplineRule(RuleContext& context, const Entity& entity) {
  geometry::BSpline spline;
  spline.degree = static_cast<int>(entity.IntOr(71, 3));
  spline.control = PointList(entity, 10);
  // Knots and weights are lists under one repeated code, gathered in file order; Repair gets them
  // as they were read.
  for (std::size_t i = 1; i < entity.size(); ++i) {
    if (entity.code(i) == 40) spline.knots.push_back(entity.RealOr(40, 0.0, i, i + 1));
    if (entity.code(i) == 41) spline.weights.push_back(entity.RealOr(41, 0.0, i, i + 1));
  }
  // Repair is reached only with control points and may change the spline in place, so flattening
  // has to come after it.
  bool usable = !spline.control.empty() && geometry::Repair(&spline);
  double size = SizeOf(spline.control);
  // Control points win when both kinds are present; fit points are looked at only when there are
  // none.
  if (spline.control.empty()) {
    const std::vector<Vec3> fit = PointList(entity, 11);
    const Vec3 start_tangent = PointOf(entity, 12);
    const Vec3 end_tangent = PointOf(entity, 13);
    // PointOf returns a vector even for a code that is absent, so presence is asked for separately
    // and a null pointer stands for no tangent.
    const bool has_start = entity.Find(12) >= 0;
    const bool has_end = entity.Find(13) >= 0;
    usable = geometry::InterpolateFitPoints(fit, has_start ? &start_tangent : nullptr,
                                            has_end ? &end_tangent : nullptr, &spline);
    // The control points were empty, so the size that sets the chord tolerance has to come from
    // the fit points instead.
    size = SizeOf(fit);
  }
  if (!usable) {
    context.report.Note(Rule::kSplines, entity.first_line(), "SPLINE without a usable curve",
                        "merges it into the entity before (or stops when it comes first)",
                        "drops it");
    return;
  }
  context.report.Note(Rule::kSplines, entity.first_line(), "SPLINE",
                      "merges it into the entity before (or stops when it comes first)",
                      "writes a polyline within the chord tolerance");
  std::vector<Vec3> points;
  geometry::FlattenBSpline(spline, ChordTolerance(context, size), &points, kOwnSizeFloor);
  EmitPoints(context, entity, Flat(points), false);
}

// note [mtext estimate]: lines are wrapped and aligned by an estimated
// character width of 0.7 x the text height.
void MtextRule(RuleContext& context, const Entity& entity) {
  std::string contents;
  for (std::size_t i = 1; i < entity.size(); ++i) {
    // Long contents are split over several 3 pairs with the rest in 1. The pieces are joined with
    // nothing between them, since a split can fall inside a word or a formatting code.
    if (entity.code(i) == 3 || entity.code(i) == 1) contents.append(entity.text(i));
  }
  geometry::MtextFrame frame;
  const Vec3 insertion = PointOf(entity, 10);
  frame.insertion = geometry::Xy(insertion);
  frame.height = entity.RealOr(40, 2.5);
  frame.attachment = static_cast<int>(entity.IntOr(71, 1));
  frame.line_spacing = entity.RealOr(44, 1.0);
  // For the default height of 2.5 this is 1.75 for each character.
  frame.char_width = 0.7 * frame.height;
  // A direction vector in 11 takes precedence over the angle in 50.
  if (entity.Find(11) >= 0) {
    frame.rotation = AngleOf(PointOf(entity, 11));
  } else {
    frame.rotation = entity.RealOr(50, 0.0);
  }
  const std::vector<std::string> lines =
      geometry::MtextLines(contents, entity.RealOr(41, 0.0), frame.char_width);
  const std::vector<Vec2> origins = geometry::MtextLineOrigins(lines, frame);
  context.report.Note(Rule::kMtext, entity.first_line(), "MTEXT",
                      "merges it into the entity before (or stops when it comes first)",
                      "writes a TEXT per line, formatting stripped");
  // Negative when the MTEXT names no style; the TEXTs then carry no 7 either.
  const long style = entity.Find(7);
  Entity& out = context.scratch;
  for (std::size_t k = 0; k < lines.size() && k < origins.size(); ++k) {
    // The scratch entity is shared and still holds the line before, so each TEXT starts from an
    // empty one.
    out.Clear();
    StartLike(out, "TEXT", entity);
    out.AddReal(10, origins[k].x);
    out.AddReal(20, origins[k].y);
    out.AddReal(40, frame.height);
    out.AddReal(50, frame.rotation);
    out.Add(1, lines[k]);
    if (style >= 0) out.Add(7, entity.text(static_cast<std::size_t>(style)));
    context.out.Emit(out);
  }
}

/// Reads the pairs of a HATCH's boundary in their order: each value is
/// taken when the next pair has its code, else its default stands.
class PairCursor {
 public:
  // `at` may lie past the end: At is then false, and reads return their defaults.
  PairCursor(const Entity& entity, std::size_t at) : entity_(entity), at_(at) {}
  [[nodiscard]] bool At(int code) const { return at_ < entity_.size() && entity_.code(at_) == code; }
  [[nodiscard]] bool Done() const { return at_ >= entity_.size(); }
  // A match uses up exactly one pair and a miss none, so an optional code that is absent does not
  // put the reads after it out of step. The calls must therefore follow the order of the pairs in
  // the file.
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
    // The search includes the current pair, so a cursor already on `code` stays there. When
    // nothing is found the cursor does not move.
    const long found = entity_.Find(code, at_);
    if (found < 0) return false;
    at_ = static_cast<std::size_t>(found);
    return true;
  }

 private:
  // Borrowed, so the entity must outlive the cursor.
  const Entity& entity_;
  std::size_t at_;
};

void ReadSplineEdge(PairCursor& in, geometry::HatchEdge* edge) {
  // The flags and counts in 74, 95 and 96 are read just to step over them; the lists below run for
  // as long as their code repeats, whatever the counts say.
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
  // Weights of an edge not marked rational are read all the same, to bring the cursor to the pair
  // after them, and then dropped.
  if (!rational) edge->spline.weights.clear();
  (void)in.Int(97, 0);
  while (in.At(11)) {
    const double x = in.Real(11, 0.0);
    // The y is read inside the braces, which evaluate from left to right, after x has been taken
    // on the line above.
    edge->fit.push_back(Vec3{x, in.Real(21, 0.0), 0.0});
  }
  if (in.At(12)) {
    edge->start_tangent = Vec3{in.Real(12, 0.0), in.Real(22, 0.0), 0.0};
    edge->end_tangent = Vec3{in.Real(13, 0.0), in.Real(23, 0.0), 0.0};
    edge->has_tangents = true;
  }
}

// `size` only grows, over the edges of one path, and HatchRule takes the path's chord tolerance
// from it. Each case must read its codes in file order, since the cursor looks at the next pair
// alone.
void ReadEdge(PairCursor& in, geometry::HatchEdge* edge, double* size) {
  switch (edge->type) {
    case geometry::HatchEdgeType::kLine:
      // Braces guarantee that x is read before y. A call with parentheses may evaluate its
      // arguments in either order, and the cursor would then miss the x.
      edge->start = Vec2{in.Real(10, 0.0), in.Real(20, 0.0)};
      edge->end = Vec2{in.Real(11, 0.0), in.Real(21, 0.0)};
      *size = std::max({*size, std::fabs(edge->start.x), std::fabs(edge->start.y)});
      break;
    case geometry::HatchEdgeType::kArc:
      edge->centre = Vec2{in.Real(10, 0.0), in.Real(20, 0.0)};
      edge->radius = in.Real(40, 0.0);
      edge->start_angle = in.Real(50, 0.0);
      // With both angles missing the edge is a whole circle, and a missing 73 below makes it
      // counterclockwise.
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

// note [hatch paths]: after 91 (the number of paths) each path starts with
// its 92 flags; bit 2 makes it a polyline path (72 has bulges, 73 closed,
// 93 vertices, then 10, 20 and maybe 42 each), else 93 edges follow, each
// starting with its 72 type. The source objects (97, 330) end a path.
void HatchRule(RuleContext& context, const Entity& entity) {
  const long paths_at = entity.Find(91);
  const long path_count = paths_at >= 0 ? entity.IntOr(91, 0) : 0;
  // Elevation and extrusion are looked for only ahead of 91, so that pairs of the boundary data
  // are not taken for them.
  const std::size_t head_end = paths_at >= 0 ? static_cast<std::size_t>(paths_at) : entity.size();
  const double elevation = entity.RealOr(30, 0.0, 0, head_end);
  const Vec3 extrusion = ExtrusionOf(entity, 0, head_end);
  const bool world = geometry::IsWorldExtrusion(extrusion);
  context.report.Note(Rule::kHatches, entity.first_line(), "HATCH",
                      "merges it into the entity before (or stops when it comes first)",
                      "writes each boundary path as a closed polyline");
  // Starts just after 91. Without a 91 this is past the end, but the path count is then 0 and
  // nothing is read.
  PairCursor in(entity, head_end + 1);
  std::vector<geometry::HatchEdge> edges;
  std::vector<geometry::PolylineVertex> vertices;
  std::vector<Vec2> loop;
  // SkipTo passes over whatever the path before left unread, such as its source objects or edges
  // given up on. It also ends the loop when there are fewer paths than 91 says.
  for (long path = 0; path < path_count && in.SkipTo(92); ++path) {
    const long flags = in.Int(92, 0);
    double size = 0.0;
    loop.clear();
    bool ok = false;
    // Flags of 7 are 4 + 2 + 1 and so mean a polyline path; flags of 5 mean edges.
    if ((flags & 2) != 0) {
      (void)in.Int(72, 0);
      (void)in.Int(73, 1);
      (void)in.Int(93, 0);
      vertices.clear();
      // The vertices run for as long as a 10 comes next. A vertex without a 42 gets bulge 0, a
      // straight segment, and the cursor stays in step for the next 10.
      while (in.At(10)) {
        geometry::PolylineVertex v;
        v.point = Vec2{in.Real(10, 0.0), in.Real(20, 0.0)};
        v.bulge = in.Real(42, 0.0);
        size = std::max({size, std::fabs(v.point.x), std::fabs(v.point.y)});
        vertices.push_back(v);
      }
      ok = geometry::HatchPolylineLoop(vertices, ChordTolerance(context, size), &loop,
                                       kOwnSizeFloor);
    } else {
      const long edge_count = in.Int(93, 0);
      edges.clear();
      for (long k = 0; k < edge_count && in.At(72); ++k) {
        geometry::HatchEdge edge;
        const long type = in.Int(72, 1);
        // An unknown type has no known list of codes to read, and must not reach the cast below.
        // The edges read so far are still tried as a loop.
        if (type < 1 || type > 4) break;
        edge.type = static_cast<geometry::HatchEdgeType>(type);
        ReadEdge(in, &edge, &size);
        edges.push_back(std::move(edge));
      }
      ok = geometry::HatchEdgeLoop(edges, ChordTolerance(context, size), &loop, kOwnSizeFloor);
    }
    // A path that gives no loop is left out alone; the paths after it are still drawn.
    if (!ok) continue;
    // Boundary points are flat ones in the hatch's own plane, so the elevation is put back as z
    // before they are mapped. The chord tolerance was already applied in that plane.
    if (!world) {
      for (Vec2& p : loop) {
        p = geometry::Xy(geometry::OcsToWorld(extrusion, geometry::Lift(p, elevation)));
      }
    }
    EmitPoints(context, entity, loop, true);
  }
}

/// A real header variable, `fallback` when the drawing has none.
double HeaderReal(const Document& document, std::string_view name, double fallback) {
  for (const Entity& variable : document.header) {
    // A header variable keeps its name in pair 0 and its value in pair 1, under a code that
    // differs by variable; hence the value is read by whatever code it has.
    const std::string_view own = variable.text(0);
    if (own.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < own.size() && same; ++i) {
      // Only the drawing's spelling is raised to upper case, so `name` must be passed in capitals.
      // The cast matters because toupper is undefined for negative characters.
      same = std::toupper(static_cast<unsigned char>(own[i])) == name[i];
    }
    if (same && variable.size() > 1) return variable.RealOr(variable.code(1), fallback, 1, 2);
  }
  return fallback;
}

// note [leader size]: the arrowhead is $DIMASZ x $DIMSCALE long (0.18 and 1
// when the header has none; a scale of 0 counts as 1), the hook line
// $DIMGAP x $DIMSCALE plus the text width (41) long.
void LeaderRule(RuleContext& context, const Entity& entity) {
  std::vector<Vec3> vertices = PointList(entity, 10);
  double scale = HeaderReal(context.document, "$DIMSCALE", 1.0);
  // Written as a negation so that a NaN is caught along with zero and negative scales.
  if (!(scale > 0.0)) scale = 1.0;
  // The hook line has to be added before the path is made, to be part of it. With no header values
  // and a text width of 2 it is 0.09 + 2 = 2.09 long.
  if (entity.IntOr(75, 0) == 1) {
    const double gap = HeaderReal(context.document, "$DIMGAP", 0.09) * scale;
    geometry::AppendHookLine(PointOf(entity, 211), entity.IntOr(74, 0) == 1,
                             gap + entity.RealOr(41, 0.0), &vertices);
  }
  std::vector<Vec3> path;
  if (!geometry::LeaderPath(vertices, entity.IntOr(72, 0) == 1,
                            ChordTolerance(context, SizeOf(vertices)), &path, kOwnSizeFloor)) {
    context.report.Note(Rule::kLeaders, entity.first_line(), "LEADER without a path",
                        "merges it into the entity before (or stops when it comes first)",
                        "drops it");
    return;
  }
  context.report.Note(Rule::kLeaders, entity.first_line(), "LEADER",
                      "merges it into the entity before (or stops when it comes first)",
                      "writes a polyline and a SOLID arrowhead");
  EmitPoints(context, entity, Flat(path), false);
  std::array<Vec3, 3> arrow;
  const double size = HeaderReal(context.document, "$DIMASZ", 0.18) * scale;
  // A missing 71 counts as an arrowhead wanted. Without one the polyline, already written, stands
  // alone. The head is set from the leader's vertices and not from the flattened path.
  if (entity.IntOr(71, 1) == 0 || !geometry::LeaderArrowhead(vertices, size, &arrow)) return;
  Entity& out = context.scratch;
  out.Clear();
  StartLike(out, "SOLID", entity);
  // A SOLID has four corners, in codes 10 to 13 and 20 to 23; the fourth repeats the third to make
  // a triangle.
  for (int k = 0; k < 4; ++k) {
    const Vec3 corner = arrow[static_cast<std::size_t>(std::min(k, 2))];
    out.AddReal(10 + k, corner.x);
    out.AddReal(20 + k, corner.y);
  }
  context.out.Emit(out);
}

}  // namespace

// The rules keep nothing between calls and each has a kind of its own, so the order of these adds
// does not matter.
void RegisterModernRules(RuleTable& table) {
  table.Add("ELLIPSE", EllipseRule);
  table.Add("SPLINE", SplineRule);
  table.Add("MTEXT", MtextRule);
  table.Add("HATCH", HatchRule);
  table.Add("LEADER", LeaderRule);
  table.WantExtents();
}

}  // namespace orvin::prep
