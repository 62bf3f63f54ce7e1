// SOLID, TRACE and 3DFACE: four corners each. A missing fourth corner
// repeats the third; a 3DFACE becomes a LINE for each visible edge, since
// the converter outlines and fills the whole face where DXF readers draw
// its edges.

#include <string>

#include "prep/rules/curve_output.h"
#include "prep/rules/output_entity.h"
#include "prep/rules/registry.h"

namespace orvin::prep {

using geometry::Vec3;

namespace {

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
  // note [fill budget]
  if (entity.kind() == "SOLID") ++context.state.solids[static_cast<int>(context.pass)];
  context.out.Emit(out);
}

// note [3dface edges]: bits 1, 2, 4 and 8 of group 70 hide the edges from
// the first corner to the second, the second to the third, the third to the
// fourth and the fourth to the first. An edge whose ends are one point
// draws nothing (a triangle's corner 4 repeats corner 3).
void FaceEdgesRule(RuleContext& context, const Entity& entity, EntityRule) {
  const long hidden = entity.IntOr(70, 0) & 15;
  Vec3 points[4];
  for (int k = 0; k < 3; ++k) points[k] = PointOf(entity, 10 + k);
  points[3] = entity.Find(13) >= 0 ? PointOf(entity, 13) : points[2];
  context.report.Note(Rule::kFaceEdges, entity.first_line(), "3DFACE",
                      "outlines and fills the whole face", "writes a LINE for each visible edge");
  for (int k = 0; k < 4; ++k) {
    if ((hidden & (1L << k)) != 0) continue;
    const Vec3 a = points[k];
    const Vec3 b = points[(k + 1) % 4];
    if (a == b) continue;
    EmitLine(context, entity, 0, entity.size(), a, b);
  }
}

}  // namespace

void RegisterFaceRules(RuleTable& table) {
  table.Add("SOLID", CornersRule);
  table.Add("TRACE", CornersRule);
  table.Add("3DFACE", CornersRule);
  table.Wrap("3DFACE", FaceEdgesRule);
}

}  // namespace orvin::prep
