// The entities that the converter reads as they are: each keeps its pairs,
// gets its layer first, and every value the converter reads for it made
// explicit, since the converter keeps the last value read for an omitted pair.

#include <string>

#include "prep/rules/output_entity.h"
#include "prep/rules/registry.h"

namespace orvin::prep {
namespace {

/// Copies the entity and appends `defaults`; emits it.
void EmitWithDefaults(RuleContext& context, const Entity& entity,
                      std::initializer_list<DefaultValue> defaults) {
  Entity& out = context.scratch;
  out.Clear();
  const bool layer = StartOutput(out, entity.kind(), entity, 0, entity.size());
  const int values = AddDefaults(out, 2, defaults);
  NoteDefaults(context, entity, 0, layer, values);
  context.out.Emit(out);
}

void LineRule(RuleContext& context, const Entity& entity) {
  EmitWithDefaults(context, entity, {{10, "0"}, {20, "0"}, {11, "0"}, {21, "0"}});
}

void PointRule(RuleContext& context, const Entity& entity) {
  EmitWithDefaults(context, entity, {{10, "0"}, {20, "0"}});
}

void CircleRule(RuleContext& context, const Entity& entity) {
  EmitWithDefaults(context, entity, {{10, "0"}, {20, "0"}, {40, "0"}});
}

void ArcRule(RuleContext& context, const Entity& entity) {
  EmitWithDefaults(context, entity, {{10, "0"}, {20, "0"}, {40, "0"}, {50, "0"}, {51, "0"}});
}

// note [text height]: DXF readers take 2.5 for a TEXT without its height.
void TextRule(RuleContext& context, const Entity& entity) {
  EmitWithDefaults(context, entity, {{10, "0"}, {20, "0"}, {40, "2.5"}, {50, "0"}, {1, ""}});
}

// A SOLID, TRACE or 3DFACE without its fourth corner repeats the third.
void CornersRule(RuleContext& context, const Entity& entity) {
  Entity& out = context.scratch;
  out.Clear();
  const bool layer = StartOutput(out, entity.kind(), entity, 0, entity.size());
  int values = AddDefaults(out, 2, {{10, "0"}, {20, "0"}, {11, "0"}, {21, "0"}, {12, "0"}, {22, "0"}});
  for (int axis = 0; axis < 3; ++axis) {
    const int third = 12 + 10 * axis;
    const int fourth = 13 + 10 * axis;
    if (out.Find(fourth, 2) >= 0) continue;
    const long i = out.Find(third, 2);
    if (i < 0 && axis == 2) continue;  // no z at all
    const std::string copy(i >= 0 ? out.text(static_cast<std::size_t>(i)) : std::string_view("0"));
    out.Add(fourth, copy);
    ++values;
  }
  NoteDefaults(context, entity, 0, layer, values);
  context.out.Emit(out);
}

void ShapeRule(RuleContext& context, const Entity& entity) {
  EmitWithDefaults(context, entity, {{10, "0"}, {20, "0"}, {40, "1"}, {50, "0"}});
}

void AttdefRule(RuleContext& context, const Entity& entity) {
  EmitWithDefaults(context, entity, {});
}

}  // namespace

void RegisterBasicRules(RuleTable& table) {
  table.Add("LINE", LineRule);
  table.Add("3DLINE", LineRule);
  table.Add("POINT", PointRule);
  table.Add("CIRCLE", CircleRule);
  table.Add("ARC", ArcRule);
  table.Add("TEXT", TextRule);
  table.Add("SOLID", CornersRule);
  table.Add("TRACE", CornersRule);
  table.Add("3DFACE", CornersRule);
  table.Add("SHAPE", ShapeRule);
  table.Add("ATTDEF", AttdefRule);
}

}  // namespace orvin::prep
