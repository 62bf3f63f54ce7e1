/*
 * Turns computed geometry back into entities that can be written: StartLike copies the look of the
 * source, the Emit functions add coordinates and hand the result to the context's sink. EmitPoints
 * and EmitLine build in the run's shared `made` entity, while EmitTriangle builds in the context's
 * scratch. The other functions read points and extrusions out of an entity's pairs, or measure
 * points to settle how finely a curve is cut.
 */
#include "prep/rules/curve_output.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace orvin::prep {

using geometry::Vec2;
using geometry::Vec3;

namespace {

/// The entity that EmitPoints and EmitLine fill: apart from the context's
/// scratch, which may hold the source they read.
Entity& Made(RuleContext& context) {
  Entity& made = context.state.made;
  made.Clear();
  return made;
}

}  // namespace

// With no tolerance given and an extent of 1000, the result is 0.2; with no extent, a curve of
// size 50 gets 0.01. The floor keeps the result above zero even when size and extent are both 0
// (1e-9).
double ChordTolerance(const RuleContext& context, double size) {
  size = std::fabs(size);
  const double floor = size > 0.0 ? size * 1e-9 : 1e-9;
  if (context.options.chord_tolerance > 0.0) return std::max(context.options.chord_tolerance, floor);
  // Reached only without a given tolerance, so a run with one doesn't mark the extents as read
  // here.
  const Extents& e = context.UsedExtents();
  const double extent = e.empty ? 0.0 : std::max(e.max_x - e.min_x, e.max_y - e.min_y);
  const double tolerance = (extent > 0.0 ? extent : size) / 5000.0;
  return std::max(tolerance, floor);
}

Vec3 ExtrusionOf(const Entity& entity, std::size_t from, std::size_t to) {
  return {entity.RealOr(210, 0.0, from, to), entity.RealOr(220, 0.0, from, to),
          entity.RealOr(230, 1.0, from, to)};
}

Vec3 PointOf(const Entity& entity, int x, std::size_t from, std::size_t to) {
  return {entity.RealOr(x, 0.0, from, to), entity.RealOr(x + 10, 0.0, from, to),
          entity.RealOr(x + 20, 0.0, from, to)};
}

// The layer is written as the second pair, where EmitPoints picks it up by index. An empty layer
// name counts as missing, while an absent linetype or colour stays absent.
void StartLike(Entity& out, std::string_view kind, const Entity& source, std::size_t from,
               std::size_t to) {
  out.Add(0, kind, source.line(from));
  const std::string_view layer = source.TextOr(8, "", from, to);
  out.Add(8, layer.empty() ? std::string_view("0") : layer);
  for (const int code : {6, 62}) {
    const long i = source.Find(code, from, to);
    if (i >= 0) out.Add(code, source.text(static_cast<std::size_t>(i)));
  }
}

void AddPolylineHead(Entity& out, bool closed) {
  out.Add(66, "1");
  out.Add(10, "0");
  out.Add(20, "0");
  out.AddInt(70, closed ? 1 : 0);
  out.Add(40, "0");
  out.Add(41, "0");
}

void AddSeqend(Entity& out, std::string_view layer) {
  out.Add(0, "SEQEND");
  out.Add(8, layer);
}

double SizeOf(const std::vector<Vec3>& points) {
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

std::vector<Vec2> Flat(const std::vector<Vec3>& points) {
  std::vector<Vec2> out;
  out.reserve(points.size());
  for (const Vec3& p : points) out.push_back(geometry::Xy(p));
  return out;
}

// Pairs before the first `x` are skipped, so back() has a point to fill. 10=1, 20=2, 10=5 gives
// (1,2,0) and (5,0,0).
std::vector<Vec3> PointList(const Entity& entity, int x) {
  std::vector<Vec3> points;
  for (std::size_t i = 1; i < entity.size(); ++i) {
    const int code = entity.code(i);
    if (code != x && points.empty()) continue;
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

void EmitPoints(RuleContext& context, const Entity& source, const std::vector<Vec2>& points,
                bool closed) {
  if (points.size() < 2) return;
  const std::size_t head_end = source.NextPart(0);
  Entity& out = Made(context);
  StartLike(out, "POLYLINE", source, 0, head_end);
  // Copied, because `out` keeps growing while each vertex and the SEQEND take the name.
  const std::string layer(out.text(1));
  AddPolylineHead(out, closed);
  for (const Vec2& p : points) {
    out.Add(0, "VERTEX");
    out.Add(8, layer);
    out.AddReal(10, p.x);
    out.AddReal(20, p.y);
    out.Add(40, "0");
    out.Add(41, "0");
  }
  AddSeqend(out, layer);
  context.out.Emit(out);
}

void EmitLine(RuleContext& context, const Entity& source, std::size_t from, std::size_t to, Vec3 a,
              Vec3 b) {
  Entity& out = Made(context);
  StartLike(out, "LINE", source, from, to);
  // Both ends get a z or neither does.
  const bool flat = a.z == 0.0 && b.z == 0.0;
  out.AddReal(10, a.x);
  out.AddReal(20, a.y);
  if (!flat) out.AddReal(30, a.z);
  out.AddReal(11, b.x);
  out.AddReal(21, b.y);
  if (!flat) out.AddReal(31, b.z);
  context.out.Emit(out);
}

// `source` must not be the context's scratch, which is cleared before the look is read. For k = 3
// the third corner goes out again as codes 13 and 23.
void EmitTriangle(RuleContext& context, const Entity& source, const std::array<Vec3, 3>& corners) {
  Entity& out = context.scratch;
  out.Clear();
  StartLike(out, "SOLID", source);
  for (int k = 0; k < 4; ++k) {
    const Vec3 corner = corners[static_cast<std::size_t>(std::min(k, 2))];
    out.AddReal(10 + k, corner.x);
    out.AddReal(20 + k, corner.y);
  }
  ++context.state.solids[static_cast<int>(context.pass)];  // note [fill budget]
  context.out.Emit(out);
}

}  // namespace orvin::prep
