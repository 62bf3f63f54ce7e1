// CIRCLE, ARC, SOLID and TRACE in object coordinates (TEXT's are the text
// rules'). The converter reads every coordinate as a world one, so an entity
// with an extrusion other than (0,0,1) is brought to the world first.
// Extrusion (0,0,-1) is a mirror in x, done exactly: x negated, arc angles a
// and b become 180 - b and 180 - a. Any other extrusion goes through the
// arbitrary-axis algorithm: points are mapped (and seen from above), and
// circles and arcs, which no longer look like circles, become polylines. The
// world entity then takes the rule of its kind.

#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/angles.h"
#include "geometry/arcs.h"
#include "geometry/ocs.h"
#include "prep/rules/curve_output.h"
#include "prep/rules/registry.h"

namespace orvin::prep {

using geometry::Vec2;
using geometry::Vec3;

namespace {

/// The world form of the entity being converted.
Entity& WorldScratch(RuleContext& context) {
  Entity& world = context.state.world;
  world.Clear();
  return world;
}

bool IsExtrusion(int code) { return code == 210 || code == 220 || code == 230; }

/// The entity without its extrusion and with the x of each point code in
/// `points` negated.
const Entity& Mirrored(RuleContext& context, const Entity& entity, std::initializer_list<int> points) {
  Entity& world = WorldScratch(context);
  for (std::size_t i = 0; i < entity.size(); ++i) {
    const int code = entity.code(i);
    if (IsExtrusion(code)) continue;
    bool negate = false;
    for (const int x : points) negate = negate || code == x;
    if (negate) {
      world.AddReal(code, -entity.RealOr(code, 0.0, i, i + 1));
    } else {
      world.Add(code, entity.text(i), entity.line(i));
    }
  }
  return world;
}

/// The entity without its extrusion, the points of `points` in world
/// coordinates (x and y; an elevation 38 stands in for a missing z).
const Entity& Mapped(RuleContext& context, const Entity& entity, Vec3 extrusion, std::initializer_list<int> points) {
  Entity& world = WorldScratch(context);
  auto is_point = [&](int code) {
    for (const int x : points) {
      if (code == x || code == x + 10 || code == x + 20) return true;
    }
    return false;
  };
  for (std::size_t i = 0; i < entity.size(); ++i) {
    const int code = entity.code(i);
    if (IsExtrusion(code) || is_point(code) || code == 38) continue;
    world.Add(code, entity.text(i), entity.line(i));
  }
  const double elevation = entity.RealOr(38, 0.0);
  for (const int x : points) {
    if (entity.Find(x) < 0) continue;
    Vec3 p = PointOf(entity, x);
    if (entity.Find(x + 20) < 0) p.z = elevation;
    const Vec3 w = geometry::OcsToWorld(extrusion, p);
    world.AddReal(x, w.x);
    world.AddReal(x + 10, w.y);
  }
  return world;
}

void NoteExtrusion(RuleContext& context, const Entity& entity, bool down) {
  context.report.Note(Rule::kExtrusions, entity.first_line(),
                      std::string(entity.kind()) + " in object coordinates",
                      "reads them as world coordinates",
                      down ? "negates x (extrusion 0,0,-1)" : "maps it to the world");
}

/// Circles and arcs under a tilted extrusion: the points of the arc in its
/// plane, mapped to the world.
void EmitTiltedArc(RuleContext& context, const Entity& entity, Vec3 extrusion, double start,
                   double sweep, bool closed) {
  const Vec3 centre = PointOf(entity, 10);
  const double radius = entity.RealOr(40, 0.0);
  std::vector<Vec2> points;
  geometry::FlattenArc(geometry::Xy(centre), radius, start, sweep,
                       ChordTolerance(context, radius), &points, kOwnSizeFloor);
  if (closed && points.size() > 1) points.pop_back();
  for (Vec2& p : points) p = geometry::Xy(geometry::OcsToWorld(extrusion, geometry::Lift(p, centre.z)));
  EmitPoints(context, entity, points, closed);
}

void CircleRule(RuleContext& context, const Entity& entity, EntityRule world_rule) {
  const Vec3 extrusion = ExtrusionOf(entity);
  if (geometry::IsWorldExtrusion(extrusion)) return world_rule(context, entity);
  const bool down = geometry::IsDownExtrusion(extrusion);
  NoteExtrusion(context, entity, down);
  if (down) return world_rule(context, Mirrored(context, entity, {10}));
  EmitTiltedArc(context, entity, extrusion, 0.0, 2.0 * std::numbers::pi, true);
}

void ArcRule(RuleContext& context, const Entity& entity, EntityRule world_rule) {
  const Vec3 extrusion = ExtrusionOf(entity);
  if (geometry::IsWorldExtrusion(extrusion)) return world_rule(context, entity);
  const bool down = geometry::IsDownExtrusion(extrusion);
  NoteExtrusion(context, entity, down);
  const double start = entity.RealOr(50, 0.0);
  const double end = entity.RealOr(51, 0.0);
  if (down) {
    // In place, so that each x stays before its y.
    Entity& world = WorldScratch(context);
    for (std::size_t i = 0; i < entity.size(); ++i) {
      const int code = entity.code(i);
      if (IsExtrusion(code)) continue;
      if (code == 10) {
        world.AddReal(10, -entity.RealOr(10, 0.0, i, i + 1));
      } else if (code == 50 || code == 51) {
        world.AddReal(code, geometry::NormalizeDegrees(180.0 - (code == 50 ? end : start)));
      } else {
        world.Add(code, entity.text(i), entity.line(i));
      }
    }
    return world_rule(context, world);
  }
  double sweep = geometry::NormalizeDegrees(end - start);
  if (sweep == 0.0) sweep = 360.0;
  EmitTiltedArc(context, entity, extrusion, geometry::Radians(start), geometry::Radians(sweep),
                false);
}

void CornersRule(RuleContext& context, const Entity& entity, EntityRule world_rule) {
  const Vec3 extrusion = ExtrusionOf(entity);
  if (geometry::IsWorldExtrusion(extrusion)) return world_rule(context, entity);
  const bool down = geometry::IsDownExtrusion(extrusion);
  NoteExtrusion(context, entity, down);
  world_rule(context, down ? Mirrored(context, entity, {10, 11, 12, 13})
                                    : Mapped(context, entity, extrusion, {10, 11, 12, 13}));
}

}  // namespace

void RegisterExtrusionRules(RuleTable& table) {
  table.Wrap("CIRCLE", CircleRule);
  table.Wrap("ARC", ArcRule);
  table.Wrap("SOLID", CornersRule);
  table.Wrap("TRACE", CornersRule);
}

}  // namespace orvin::prep
