// The dimensions: drawn by a block of their own, each becomes an INSERT of
// it (--dimensions=block, the default) or stays as it is with the values the
// converter reads made explicit (keep).

#include <string>

#include "geometry/ocs.h"
#include "prep/rules/expansion.h"
#include "prep/rules/output_entity.h"
#include "prep/rules/registry.h"

namespace orvin::prep {
namespace {

using geometry::Vec3;

// The converter reads the type in 70 and, by type, the points 10, 13, 14, 15.
void KeptDimension(RuleContext& context, const Entity& entity) {
  Entity& out = context.scratch;
  out.Clear();
  const bool layer = StartOutput(out, "DIMENSION", entity, 0, entity.size());
  const int values = AddDefaults(out, 2, {{70, "0"}, {10, "0"}, {20, "0"}, {13, "0"}, {23, "0"}, {14, "0"},
                                          {24, "0"}, {15, "0"}, {25, "0"}});
  NoteDefaults(context, entity, 0, layer, values);
  context.out.Emit(out);
}

// note [dimension blocks]: what a dimension shows is drawn in its block (the
// anonymous *Dn), whose entities stand at their drawing coordinates; the
// block goes in unscaled and unturned, its base point on itself, moved by
// the entity's 12 (the offset of a copied dimension) when it has one.
void DimensionRule(RuleContext& context, const Entity& entity) {
  if (context.options.dimensions == DimensionMode::kKeep && entity.kind() == "DIMENSION") {
    KeptDimension(context, entity);
    return;
  }
  const std::string_view name = entity.TextOr(2, "");
  const Block* block = context.document.FindBlock(name);
  if (block == nullptr) {
    context.report.Note(Rule::kDimensions, entity.first_line(),
                        std::string(entity.kind()) + " without a block",
                        "draws some types from their points", "drops it: there is nothing to draw");
    return;
  }
  context.report.Note(Rule::kDimensions, entity.first_line(), std::string(entity.kind()),
                      "draws only angular, diameter and radius ones, from their points",
                      "writes an INSERT of its block");
  Vec3 offset;
  if (entity.Find(12) >= 0) {
    const Vec3 extrusion{entity.RealOr(210, 0.0), entity.RealOr(220, 0.0), entity.RealOr(230, 1.0)};
    offset = geometry::OcsToWorld(extrusion, {entity.RealOr(12, 0.0), entity.RealOr(22, 0.0),
                                              entity.RealOr(32, 0.0)});
  }
  const Vec3 base = BasePoint(*block);
  Entity& out = context.scratch;
  out.Clear();
  const std::string_view layer = entity.TextOr(8, "");
  out.Add(0, "INSERT", entity.first_line());
  out.Add(8, layer.empty() ? std::string_view("0") : layer);
  for (const int code : {6, 62}) {
    const long i = entity.Find(code);
    if (i >= 0) out.Add(code, entity.text(static_cast<std::size_t>(i)));
  }
  out.Add(2, name);
  AddComputedReal(out, 10, base.x + offset.x);
  AddComputedReal(out, 20, base.y + offset.y);
  out.Add(41, "1");
  out.Add(50, "0");
  context.out.Emit(out);
}

}  // namespace

void RegisterDimensionRules(RuleTable& table) {
  table.Add("DIMENSION", DimensionRule);
  table.Add("ARC_DIMENSION", DimensionRule);
  table.Add("LARGE_RADIAL_DIMENSION", DimensionRule);
}

}  // namespace orvin::prep
