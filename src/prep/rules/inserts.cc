// INSERT and MINSERT with the ATTRIBs that follow them, and ATTRIB on its own.
//
// The converter's placement record carries a point, one scale and a
// rotation. A MINSERT (or an INSERT with row and column counts) becomes one
// INSERT per cell of its grid; a negative scale the same in x and y is a half
// turn at the positive scale; an extrusion other than +z is applied. An
// INSERT whose map the record cannot carry (mirrored, scaled differently in
// x and y, tilted out of the plane) is replaced by its block's entities under
// the map (--explode=nonuniform, the default; never or always), and so is
// one of a block drawn too far from the origin for six digits (note
// [far-out blocks]). An INSERT of a block that is not defined is dropped.
//
// Attribute values become TEXT (--attribs=text), stay ATTRIB (note) or go
// (drop). The SEQEND after the ATTRIBs is dropped, since the converter reads
// SEQEND only after a POLYLINE.

#include <algorithm>
#include <string>

#include "geometry/affine.h"
#include "geometry/ocs.h"
#include "prep/rules/expansion.h"
#include "prep/rules/output_entity.h"
#include "prep/rules/registry.h"

namespace orvin::prep {
namespace {

using geometry::Affine3;
using geometry::Vec2;
using geometry::Vec3;

/// Moves the point of code `x_code` in [from, to) of `out` by `offset`.
void MovePoint(Entity& out, int x_code, std::size_t from, Vec2 offset) {
  const long x = out.Find(x_code, from);
  const long y = out.Find(x_code + 10, from);
  if (x < 0 || y < 0) return;
  Entity moved;
  AddComputedReal(moved, x_code, out.RealOr(x_code, 0.0, from) + offset.x);
  AddComputedReal(moved, x_code + 10, out.RealOr(x_code + 10, 0.0, from) + offset.y);
  out.SetText(static_cast<std::size_t>(x), moved.text(0));
  out.SetText(static_cast<std::size_t>(y), moved.text(1));
}

/// The ATTRIB of [part, next) as its --attribs mode says, moved by `offset`
/// (the place of its MINSERT cell).
void EmitAttrib(RuleContext& context, const Entity& entity, std::size_t part, std::size_t next,
                Vec2 offset = {}) {
  const AttribMode mode = context.options.attribs;
  Entity& out = context.scratch;
  out.Clear();
  if (mode == AttribMode::kDrop || (mode == AttribMode::kText && (entity.IntOr(70, 0, part, next) & 1) != 0)) {
    context.report.Note(Rule::kAttribs, entity.line(part), "ATTRIB", "writes a note for it",
                        mode == AttribMode::kDrop ? "drops it (--attribs=drop)" : "drops it (invisible)");
    return;
  }
  if (mode == AttribMode::kNote) {
    const bool layer = StartOutput(out, "ATTRIB", entity, part, next);
    NoteDefaults(context, entity, part, layer, 0);
  } else {
    // As TEXT: the tag (2), prompt, flags and field length (70, 73) go; the
    // vertical alignment moves from 74 to TEXT's 73.
    context.report.Note(Rule::kAttribs, entity.line(part), "ATTRIB", "writes a note instead of its value",
                        "writes its value as TEXT");
    const bool layer = StartOutput(out, "TEXT", entity, part, next, {}, {2, 3, 67, 70, 73, 74});
    // The TEXT stands in the space of its INSERT: an ATTRIB's own 67 of
    // paper space under an INSERT of the model made a TEXT that a second
    // pass dropped.
    const long space = entity.Find(67, 0, entity.NextPart(0));
    if (space >= 0) out.Add(67, entity.text(static_cast<std::size_t>(space)));
    const long vertical = entity.Find(74, part, next);
    if (vertical >= 0) out.Add(73, entity.text(static_cast<std::size_t>(vertical)));
    const int values = AddDefaults(out, 2, {{10, "0"}, {20, "0"}, {40, "2.5"}, {50, "0"}, {1, ""}});
    NoteDefaults(context, entity, part, layer, values);
  }
  if (offset.x != 0.0 || offset.y != 0.0) {
    MovePoint(out, 10, 1, offset);
    MovePoint(out, 11, 1, offset);
  }
  if (mode == AttribMode::kNote) return context.out.Emit(out);
  // The TEXT rule places it by its justification.
  Entity& text = context.state.text;
  text.CopyFrom(out);
  context.rules.Find("TEXT")->Apply(context, text);
}

/// The values of an INSERT's placement.
struct InsertValues {
  Vec3 point;
  Vec3 extrusion;
  double x_scale, y_scale, z_scale, rotation;
  long columns, rows;  ///< each at least 1
  /// The cells of the grid, in wide arithmetic (UINT64_MAX when more).
  [[nodiscard]] uint64_t cells() const {
    const auto c = static_cast<uint64_t>(columns);
    const auto r = static_cast<uint64_t>(rows);
    return c > UINT64_MAX / r ? UINT64_MAX : c * r;
  }
  double column_spacing, row_spacing;
};

// A value that is no number counts as 0, as the writer writes it.
InsertValues ReadInsert(const Entity& e, std::size_t end) {
  InsertValues v;
  v.point = {RealValue(e, 10, 0.0, 0, end), RealValue(e, 20, 0.0, 0, end), RealValue(e, 30, 0.0, 0, end)};
  v.extrusion = {RealValue(e, 210, 0.0, 0, end), RealValue(e, 220, 0.0, 0, end),
                 RealValue(e, 230, 1.0, 0, end)};
  v.x_scale = RealValue(e, 41, 1.0, 0, end);
  v.y_scale = RealValue(e, 42, 1.0, 0, end);
  v.z_scale = RealValue(e, 43, 1.0, 0, end);
  v.rotation = RealValue(e, 50, 0.0, 0, end);
  v.column_spacing = RealValue(e, 44, 0.0, 0, end);
  v.row_spacing = RealValue(e, 45, 0.0, 0, end);
  // A zero spacing puts every cell of its direction in one place: one cell.
  v.columns = v.column_spacing == 0.0 ? 1 : std::max(1L, e.IntOr(70, 1, 0, end));
  v.rows = v.row_spacing == 0.0 ? 1 : std::max(1L, e.IntOr(71, 1, 0, end));
  return v;
}

/// What every cell of one INSERT shares.
struct InsertPlan {
  const Block* block;
  std::size_t head_end;
  InsertValues values;
  bool as_written;  // the source's own values stay as they are written
  bool far_out;     // six digits do not resolve the block (note [far-out blocks])
  Vec3 base;
  Affine3 ocs;
  geometry::Affine2 turn;
};

/// What the cells of an INSERT became.
struct InsertOutcome {
  bool expanded = false;      // a cell's block was put in its place
  bool approximated = false;  // a cell was placed as near as the record can
};

/// The INSERT record of the cell at `cell` (row or column not 0: `moved`).
void EmitCellInsert(RuleContext& context, const Entity& entity, const InsertPlan& plan,
                    const Affine3& map, Vec3 cell, bool moved) {
  const std::size_t head_end = plan.head_end;
  Entity& out = context.scratch;
  out.Clear();
  // The grid is written out and the ATTRIBs follow without a SEQEND, so the
  // counts, spacings and the flag that announces them go.
  bool layer;
  if (plan.as_written) {
    layer = moved ? StartOutput(out, "INSERT", entity, 0, head_end, {}, {66, 70, 71, 44, 45, 10, 20})
                  : StartOutput(out, "INSERT", entity, 0, head_end, {}, {66, 70, 71, 44, 45});
    if (moved) {
      AddComputedReal(out, 10, cell.x);
      AddComputedReal(out, 20, cell.y);
    }
  } else {
    layer = StartOutput(out, "INSERT", entity, 0, head_end, {},
                        {66, 70, 71, 44, 45, 10, 20, 30, 41, 42, 43, 50, 210, 220, 230});
    AddPlacement(out, map, plan.base, entity.Find(30, 0, head_end) >= 0);
  }
  const int values = AddDefaults(out, 2, {{2, ""}, {10, "0"}, {20, "0"}, {41, "1"}, {50, "0"}});
  if (!moved) NoteDefaults(context, entity, 0, layer, values);
  context.out.Emit(out);
}

/// One cell of the grid: the block placed or put in its place, then the ATTRIBs.
void PlaceCell(RuleContext& context, const Entity& entity, const InsertPlan& plan, long row,
               long column, InsertOutcome* outcome) {
  const InsertValues& v = plan.values;
  // The grid lies along the rotated block axes and is not scaled.
  const Vec2 offset = geometry::ApplyLinear(
      plan.turn, {static_cast<double>(column) * v.column_spacing, static_cast<double>(row) * v.row_spacing});
  const Vec3 cell = v.point + geometry::Lift(offset);
  const Affine3 map = geometry::Compose(
      plan.ocs, geometry::InsertMap(cell, plan.base, v.x_scale, v.y_scale, v.z_scale, v.rotation));
  const bool placeable = Placeable(map);
  const ExplodeMode mode = context.measuring ? ExplodeMode::kNever : context.options.explode;
  if (mode == ExplodeMode::kAlways || (mode == ExplodeMode::kNonuniform && (!placeable || plan.far_out))) {
    outcome->expanded = true;
    ExpandBlock(context, *plan.block, map, InheritedFrom(entity, 0, plan.head_end), context.out);
  } else {
    outcome->approximated = outcome->approximated || !placeable;
    EmitCellInsert(context, entity, plan, map, cell, row != 0 || column != 0);
  }
  for (std::size_t part = plan.head_end; part < entity.size();) {
    const std::size_t next = entity.NextPart(part);
    if (entity.text(part) == "ATTRIB") EmitAttrib(context, entity, part, next, offset);
    part = next;
  }
}

// note [grid bound]: the cells of a grid count against the bound of what
// expansions write (each cell its INSERT and ATTRIBs), so that a MINSERT of
// 2^31 cells in a drawing of 200 bytes writes no more than a nest of
// mirrored inserts would; the cells past the bound are dropped, and named.
void PlaceGrid(RuleContext& context, const Entity& entity, const InsertPlan& plan,
               InsertOutcome* outcome) {
  uint64_t per_cell = 1;
  for (std::size_t part = plan.head_end; part < entity.size(); part = entity.NextPart(part)) {
    if (entity.text(part) == "ATTRIB") ++per_cell;
  }
  const InsertValues& v = plan.values;
  for (long row = 0; row < v.rows; ++row) {
    for (long column = 0; column < v.columns; ++column) {
      uint64_t& written = ExpandedCount(context);
      if (written >= kMaxExpandedEntities) {
        const uint64_t done = static_cast<uint64_t>(row) * static_cast<uint64_t>(v.columns) +
                              static_cast<uint64_t>(column);
        context.report.Note(Rule::kInserts, entity.first_line(),
                            "MINSERT cells " + std::to_string(done + 1) + " to " + std::to_string(v.cells()) +
                                " of " + std::to_string(v.rows) + " rows and " + std::to_string(v.columns) +
                                " columns",
                            "places the block once",
                            "drops them: expansions and grids write 250000 entities at most");
        return;
      }
      written += per_cell;
      PlaceCell(context, entity, plan, row, column, outcome);
    }
  }
}

void NoteOutcome(RuleContext& context, uint64_t line, const InsertPlan& plan, InsertOutcome outcome) {
  if (outcome.expanded && plan.far_out) {
    context.report.Note(Rule::kInserts, line, "INSERT of a block drawn too far from the origin for six digits",
                        "writes the block's coordinates with six significant digits",
                        "writes the block's entities in its place");
  } else if (outcome.expanded) {
    context.report.Note(Rule::kInserts, line, "INSERT that is mirrored, scaled unevenly or tilted",
                        "places the block unmirrored at its x scale",
                        "writes the block's entities in its place");
  } else if (outcome.approximated) {
    context.report.Note(Rule::kInserts, line, "INSERT that is mirrored, scaled unevenly or tilted",
                        "places the block unmirrored at its x scale",
                        "places it the same way (--explode=never)");
  } else if (!plan.as_written) {
    context.report.Note(Rule::kInserts, line, "INSERT with a negative scale or a downward extrusion",
                        "places the block at the scale and point as written",
                        "writes the same placement with a positive scale in world coordinates");
  }
}

void InsertRule(RuleContext& context, const Entity& entity) {
  const std::size_t head_end = entity.NextPart(0);
  const std::string_view name = entity.TextOr(2, "", 0, head_end);
  const Block* block = context.document.FindBlock(name);
  if (block == nullptr) {
    context.report.Note(Rule::kUndefinedBlocks, entity.first_line(), "INSERT of block " + std::string(name) + ", which is not defined",
                        "places a block that does not exist", "drops the INSERT");
    return;
  }
  const InsertValues v = ReadInsert(entity, head_end);
  const uint64_t line = entity.first_line();
  if (v.cells() > 1) {
    context.report.Note(Rule::kInserts, line, "MINSERT of " + std::to_string(v.rows) + " rows and " +
                        std::to_string(v.columns) + " columns", "places the block once",
                        "writes an INSERT for each cell");
  }
  const bool world = geometry::IsWorldExtrusion(v.extrusion);
  const InsertPlan plan{block, head_end, v, world && v.x_scale > 0.0 && v.x_scale == v.y_scale,
                        !context.measuring && !BlockResolves(context, *block), BasePoint(*block),
                        geometry::OcsToWorld(v.extrusion), geometry::Rotation(v.rotation)};
  InsertOutcome outcome;
  if (v.cells() == 1) {
    PlaceCell(context, entity, plan, 0, 0, &outcome);
  } else if (context.measuring) {
    for (const long row : {0L, v.rows - 1}) {
      for (const long column : {0L, v.columns - 1}) PlaceCell(context, entity, plan, row, column, &outcome);
    }
  } else {
    PlaceGrid(context, entity, plan, &outcome);
  }
  NoteOutcome(context, line, plan, outcome);
  for (std::size_t part = head_end; part < entity.size();) {
    const std::size_t next = entity.NextPart(part);
    if (entity.text(part) != "ATTRIB") {
      context.report.Note(Rule::kSeqend, entity.line(part), "SEQEND after the ATTRIBs of an INSERT",
                          "stops with a syntax error", "drops it");
    }
    part = next;
  }
}

void AttribRule(RuleContext& context, const Entity& entity) {
  EmitAttrib(context, entity, 0, entity.NextPart(0));
}

}  // namespace

void RegisterInsertRules(RuleTable& table) {
  table.Add("INSERT", InsertRule);
  table.Add("MINSERT", InsertRule);
  table.Add("ATTRIB", AttribRule);
}

}  // namespace orvin::prep
