// What the curve, mesh and extrusion rules share: the chord tolerance of the
// drawing, an entity's extrusion, point lists, and the accepted entities that
// stand for a curve (a POLYLINE through points, a LINE) or an arrowhead (a
// SOLID) with the look of their source.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "geometry/vec.h"
#include "prep/entity.h"
#include "prep/rule_engine.h"

namespace orvin::prep {

/// note [chord tolerance]: --chord-tolerance when given, else 1/5000 of the
/// extent (the larger side) of the main drawing's geometry. While the
/// extents are still being gathered, or when they are a single point, the
/// curve's own `size` stands in for the extent, and no tolerance goes below
/// size / 10^9. The flattening then keeps it no finer than kOwnSizeFloor of
/// each curve's own size.
double ChordTolerance(const RuleContext& context, double size);

/// The floor, relative to a curve's own size, that the rules give the
/// flattening functions (note [own size]): no curve is cut finer than 1/5000
/// of itself, whatever the tolerance. The extents, and so the tolerance of
/// 1/5000 of them, hold each curve of the drawing once they are complete,
/// but not while the first pass gathers them, nor for curves in blocks.
inline constexpr double kOwnSizeFloor = 1.0 / 5000.0;

/// The extrusion of the part [from, to) of `entity` (210, 220, 230), (0,0,1)
/// when absent.
geometry::Vec3 ExtrusionOf(const Entity& entity, std::size_t from = 0, std::size_t to = SIZE_MAX);

/// The point of codes `x`, x + 10, x + 20 in [from, to), 0 where absent.
geometry::Vec3 PointOf(const Entity& entity, int x, std::size_t from = 0, std::size_t to = SIZE_MAX);

/// Starts `out` as 0/`kind` with the layer (8), linetype (6) and colour
/// (62) of the part [from, to) of `source`; layer 0 when it has none.
void StartLike(Entity& out, std::string_view kind, const Entity& source, std::size_t from = 0,
               std::size_t to = SIZE_MAX);

/// Appends what a POLYLINE made by a rule has after its look: the
/// vertices-follow flag, a zero elevation point, the flags (closed or
/// open) and zero default widths.
void AddPolylineHead(Entity& out, bool closed);

/// Appends the SEQEND of a polyline on `layer`.
void AddSeqend(Entity& out, std::string_view layer);

/// The larger side of the box around `points` in x and y.
double SizeOf(const std::vector<geometry::Vec3>& points);

/// The points in x and y.
std::vector<geometry::Vec2> Flat(const std::vector<geometry::Vec3>& points);

/// The points of codes x, x + 10, x + 20 in order: each x starts one.
std::vector<geometry::Vec3> PointList(const Entity& entity, int x);

/// Emits a POLYLINE through `points` (closed when `closed`) with the look of
/// `source`'s first part; nothing for fewer than two points.
void EmitPoints(RuleContext& context, const Entity& source, const std::vector<geometry::Vec2>& points,
                bool closed);

/// Emits a LINE from `a` to `b` with the look of the part [from, to) of `source`.
void EmitLine(RuleContext& context, const Entity& source, std::size_t from, std::size_t to,
              geometry::Vec3 a, geometry::Vec3 b);

/// Emits a SOLID of the triangle `corners` (the third corner twice) in x and
/// y, with the look of `source`, through the context's scratch; it counts
/// against the drawing's SOLID numbers (note [fill budget]).
void EmitTriangle(RuleContext& context, const Entity& source, const std::array<geometry::Vec3, 3>& corners);

}  // namespace orvin::prep
