// Placing blocks: the map of an INSERT from block to drawing coordinates,
// whether the converter's placement record (a point, one scale, a rotation,
// no mirror) can carry it, and, when it cannot, the block's entities put in
// the INSERT's place. Those go through the rules again and are moved by the
// full transform on their way to the sink: circles and arcs stay circles and
// arcs under a similarity and become polylines otherwise; entities on layer 0
// take the INSERT's layer, BYBLOCK colour and linetype the INSERT's; nested
// inserts compose their maps.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "geometry/affine.h"
#include "prep/document.h"
#include "prep/entity.h"
#include "prep/rule_engine.h"

namespace orvin::prep {

/// Blocks expanded one inside another at most: a block that contains itself
/// stops here.
inline constexpr int kMaxExpansionDepth = 16;

/// Entities that block expansions and MINSERT grids may write in the main
/// drawing, and in the block bodies, in each pass: a few blocks that each
/// hold many mirrored inserts of the next, or a grid of 2^31 cells, would
/// otherwise multiply without end. Every pass counts alike, so each cuts
/// at the same entity.
inline constexpr uint64_t kMaxExpandedEntities = 250'000;

/// What the expansions and grids of the pass and place of `context` wrote.
uint64_t& ExpandedCount(const RuleContext& context);

/// What the entities of an expanded block take from its INSERT.
struct Inherited {
  std::string layer = "0";
  std::string colour;    ///< the INSERT's 62; empty for BYLAYER
  std::string linetype;  ///< the INSERT's 6; empty for BYLAYER
};

/// The layer, colour and linetype of the INSERT part [from, to) of `insert`.
Inherited InheritedFrom(const Entity& insert, std::size_t from, std::size_t to);

/// The real of the first `code` pair in [from, to): `absent` when there is
/// none, 0 when it is no number (what the writer writes for it).
double RealValue(const Entity& e, int code, double absent, std::size_t from = 0,
                 std::size_t to = SIZE_MAX);

/// The base point of `block` (its header's 10, 20, 30).
geometry::Vec3 BasePoint(const Block& block);

/// note [far-out blocks]: true when six significant digits resolve 1/1000 of
/// the extent of the body of `block` at its own coordinates. The converter
/// reads those as 32-bit reals and writes six digits, so a block drawn at
/// survey coordinates comes out collapsed whatever its base point; its
/// INSERTs are expanded instead, which puts its entities where they are
/// drawn.
bool BlockResolves(RuleContext& context, const Block& block);

/// True when a placement record carries `map` exactly: it keeps the drawing
/// plane, and is a similarity without a mirror.
bool Placeable(const geometry::Affine3& map);

/// Appends the placement of `map` for a block with base point `base`: 10, 20
/// (and 30 when `with_z`) the image of the base point, 41 and 42 the scales
/// along the block's axes (42 negative when the map mirrors), 50 the rotation
/// of the block's x axis. Exact for a map that keeps the plane and keeps the
/// axes perpendicular; otherwise the nearest such placement.
void AddPlacement(Entity& out, const geometry::Affine3& map, geometry::Vec3 base, bool with_z);

/// The text of a computed real in `buffer`: 12 significant digits, 0 for
/// zero (never "-0").
std::string_view ComputedText(double value, char (&buffer)[32]);

/// Appends a computed real: 12 significant digits, so that the last bits of
/// the arithmetic (90.00000000000001) do not reach the output; the converter
/// keeps 32-bit reals.
void AddComputedReal(Entity& out, int code, double value);

/// Emits the entities of `block`'s body to `out`, each made by the rules and
/// then moved by `map`, with `inherited` applied. Drops the expansion (and
/// notes it) past kMaxExpansionDepth.
void ExpandBlock(RuleContext& context, const Block& block, const geometry::Affine3& map,
                 const Inherited& inherited, EntitySink& out);

}  // namespace orvin::prep
