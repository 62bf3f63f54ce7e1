// Text: TEXT, SHAPE and ATTDEF are read as they are, with the values the
// converter reads made explicit; an MTEXT becomes one TEXT per line.

#include <cmath>
#include <string>
#include <vector>

#include "geometry/angles.h"
#include "geometry/mtext.h"
#include "prep/rules/curve_output.h"
#include "prep/rules/output_entity.h"
#include "prep/rules/registry.h"

namespace orvin::prep {

using geometry::Vec2;
using geometry::Vec3;

namespace {

/// Angle of `v` in degrees, in [0, 360).
double AngleOf(Vec3 v) { return geometry::NormalizeDegrees(geometry::Degrees(std::atan2(v.y, v.x))); }

// note [text height]: DXF readers take 2.5 for a TEXT without its height.
void TextRule(RuleContext& context, const Entity& entity) {
  EmitWithDefaults(context, entity, {{10, "0"}, {20, "0"}, {40, "2.5"}, {50, "0"}, {1, ""}});
}

void ShapeRule(RuleContext& context, const Entity& entity) {
  EmitWithDefaults(context, entity, {{10, "0"}, {20, "0"}, {40, "1"}, {50, "0"}});
}

void AttdefRule(RuleContext& context, const Entity& entity) {
  EmitWithDefaults(context, entity, {});
}

// note [mtext estimate]: lines are wrapped and aligned by an estimated
// character width of 0.7 x the text height.
void MtextRule(RuleContext& context, const Entity& entity) {
  std::string contents;
  for (std::size_t i = 1; i < entity.size(); ++i) {
    if (entity.code(i) == 3 || entity.code(i) == 1) contents.append(entity.text(i));
  }
  geometry::MtextFrame frame;
  const Vec3 insertion = PointOf(entity, 10);
  frame.insertion = geometry::Xy(insertion);
  frame.height = entity.RealOr(40, 2.5);
  frame.attachment = static_cast<int>(entity.IntOr(71, 1));
  frame.line_spacing = entity.RealOr(44, 1.0);
  frame.char_width = 0.7 * frame.height;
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
  const long style = entity.Find(7);
  Entity& out = context.scratch;
  for (std::size_t k = 0; k < lines.size() && k < origins.size(); ++k) {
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

}  // namespace

void RegisterTextRules(RuleTable& table) {
  table.Add("TEXT", TextRule);
  table.Add("SHAPE", ShapeRule);
  table.Add("ATTDEF", AttdefRule);
  table.Add("MTEXT", MtextRule);
}

}  // namespace orvin::prep
