// LEADER: its path as a polyline (a spline path flattened, the hook line
// added), its arrowhead a SOLID, sized by the header's dimension variables.

#include <array>
#include <cctype>
#include <string_view>
#include <vector>

#include "geometry/leader.h"
#include "prep/rules/curve_output.h"
#include "prep/rules/registry.h"

namespace orvin::prep {

using geometry::Vec3;

namespace {

/// A real header variable, `fallback` when the drawing has none.
double HeaderReal(const Document& document, std::string_view name, double fallback) {
  for (const Entity& variable : document.header) {
    const std::string_view own = variable.text(0);
    if (own.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < own.size() && same; ++i) {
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
  if (!(scale > 0.0)) scale = 1.0;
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
  if (entity.IntOr(71, 1) == 0 || !geometry::LeaderArrowhead(vertices, size, &arrow)) return;
  EmitTriangle(context, entity, arrow);
}

}  // namespace

void RegisterLeaderRules(RuleTable& table) { table.Add("LEADER", LeaderRule); }

}  // namespace orvin::prep
