// MULTILEADER (and its other name MLEADER): each leader line as a polyline
// with its arrowhead (the closed one as a SOLID, another as an INSERT of its
// block), the text content handed to the MTEXT rule and the block content
// to the INSERT rule, as the entities they stand for.

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "geometry/angles.h"
#include "geometry/multileader.h"
#include "geometry/ocs.h"
#include "prep/rules/curve_output.h"
#include "prep/rules/registry.h"

namespace orvin::prep {

using geometry::Vec3;

namespace {

constexpr const char* kConverterDoes = "merges it into the entity before (or stops when it comes first)";

/// Upper case, for handles: they are hexadecimal, in either case.
std::string Folded(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

/// The block whose BLOCK_RECORD has `handle` (the BLOCK's owner, 330), or
/// null.
const Block* BlockOfRecord(RuleContext& context, std::string_view handle) {
  RuleState& state = context.state;
  const std::vector<Block>& blocks = context.document.blocks;
  if (state.block_records_of != blocks.size()) {
    state.block_records.clear();
    state.block_records_of = blocks.size();
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      const Entity& pairs = blocks[i].pairs;
      const std::string_view owner = pairs.TextOr(330, "", 0, pairs.NextPart(0));
      if (!owner.empty()) state.block_records.emplace(Folded(owner), i);
    }
  }
  if (handle.empty() || handle == "0") return nullptr;
  const auto found = state.block_records.find(Folded(handle));
  return found == state.block_records.end() ? nullptr : &blocks[found->second];
}

/// Whether two handles are the same, in either case.
bool SameHandle(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

/// The name of the STYLE entry of `handle`, empty when there is none.
std::string_view StyleOfHandle(const Document& document, std::string_view handle) {
  const Table* styles = document.FindTable("STYLE");
  if (styles == nullptr || handle.empty()) return {};
  for (const Entity& entry : styles->entries) {
    if (SameHandle(entry.TextOr(5, ""), handle)) return entry.TextOr(2, "");
  }
  return {};
}

void AddPoint(Entity& out, int code, Vec3 p) {
  out.AddReal(code, p.x);
  out.AddReal(code + 10, p.y);
  if (p.z != 0.0) out.AddReal(code + 20, p.z);
}

// note [multileader text]: the text is an MTEXT at the content's location
// with the context's text height (already scaled), its width scaled by the
// content scale, its alignment (171) as the attachment point, and its
// direction; the MTEXT rule writes it.
void EmitText(RuleContext& context, const Entity& entity, const geometry::Multileader& m) {
  const geometry::MleaderText& text = m.text;
  Entity mtext;
  StartLike(mtext, "MTEXT", entity);
  AddPoint(mtext, 10, text.insertion);
  mtext.AddReal(40, m.text_height > 0.0 ? m.text_height : 2.5);
  mtext.AddReal(41, std::max(0.0, text.width * m.scale));
  mtext.AddInt(71, text.attachment >= 1 && text.attachment <= 9 ? text.attachment : 1);
  if (text.line_spacing > 0.0) mtext.AddReal(44, text.line_spacing);
  if (text.direction.x != 0.0 || text.direction.y != 0.0) AddPoint(mtext, 11, text.direction);
  mtext.Add(1, text.contents, entity.first_line());
  const std::string_view style = StyleOfHandle(context.document, text.style_handle);
  if (!style.empty()) mtext.Add(7, style, entity.first_line());
  const RuleEntry* rule = context.rules.Find("MTEXT");
  if (rule != nullptr) rule->Apply(context, mtext);
}

/// An INSERT of `block` for the INSERT rule: at `at` (world coordinates),
/// turned by `degrees` about `normal`, scaled by `scale`.
void EmitInsert(RuleContext& context, const Entity& entity, const Block& block, Vec3 at,
                Vec3 normal, double degrees, Vec3 scale) {
  Entity insert;
  StartLike(insert, "INSERT", entity);
  insert.Add(2, block.name, entity.first_line());
  const bool up = geometry::IsWorldExtrusion(normal) || geometry::Length(normal) == 0.0;
  AddPoint(insert, 10, up ? at : geometry::WorldToOcs(normal, at));
  insert.AddReal(41, scale.x);
  insert.AddReal(42, scale.y);
  insert.AddReal(43, scale.z);
  insert.AddReal(50, degrees);
  if (!up) AddPoint(insert, 210, normal);
  const RuleEntry* rule = context.rules.Find("INSERT");
  if (rule != nullptr) rule->Apply(context, insert);
}

/// The arrowhead block of a leader line: its own override, else the
/// entity's; null for the closed arrow.
const Block* ArrowBlock(RuleContext& context, const geometry::Multileader& m, long index) {
  for (const geometry::MleaderArrow& arrow : m.arrows) {
    if (arrow.index == index) return BlockOfRecord(context, arrow.handle);
  }
  return BlockOfRecord(context, m.arrow_handle);
}

// note [multileader arrow block]: an arrowhead of its own block is an
// INSERT at the tip, turned to point away from the line and scaled by the
// arrow size; the line starts at the tip, as only the closed filled arrow
// covers the start of its line.
void EmitLeaderLine(RuleContext& context, const Entity& entity, const geometry::Multileader& m,
                    const geometry::MleaderLeader& leader, const geometry::MleaderLine& line) {
  std::vector<Vec3> path;
  const bool spline = m.leader_type == 2;
  const geometry::MleaderPath kind = spline     ? geometry::MleaderPath::kSpline
                                     : m.dogleg ? geometry::MleaderPath::kDogleg
                                                : geometry::MleaderPath::kStraight;
  geometry::MleaderLinePath(leader, line, kind, &path);
  if (path.size() < 2) return;
  const double size = m.arrow_size;
  if (size > 0.0) {
    const Block* block = ArrowBlock(context, m, line.index);
    if (block != nullptr) {
      const Vec3 along = path[1] - path[0];
      const double degrees = geometry::Degrees(std::atan2(along.y, along.x)) + 180.0;
      EmitInsert(context, entity, *block, path[0], {0, 0, 1}, geometry::NormalizeDegrees(degrees),
                 {size, size, size});
    } else {
      std::array<Vec3, 3> arrow;
      if (geometry::MleaderArrowhead(&path, size, &arrow)) EmitTriangle(context, entity, arrow);
    }
  }
  if (!spline) {
    EmitPoints(context, entity, Flat(path), false);
    return;
  }
  std::vector<Vec3> curve;
  if (geometry::MleaderSplineCurve(leader, path, ChordTolerance(context, SizeOf(path)), &curve,
                                   kOwnSizeFloor)) {
    EmitPoints(context, entity, Flat(curve), false);
  }
}

void MultileaderRule(RuleContext& context, const Entity& entity) {
  geometry::Multileader m;
  geometry::MultileaderReader reader(&m);
  for (std::size_t i = 1; i < entity.size(); ++i) {
    reader.Feed(entity.code(i), entity.text(i), entity.RealOr(entity.code(i), 0.0, i, i + 1));
  }
  // A content scale of about 0 shrinks everything to nothing.
  if (!m.has_context || !(std::fabs(m.scale) > 1e-9)) {
    context.report.NoteWith(Rule::kMultileaders, entity.first_line(),
                            [&] { return std::string(entity.kind()) + " without context data"; }, kConverterDoes,
                            "drops it");
    return;
  }
  context.report.NoteWith(Rule::kMultileaders, entity.first_line(), [&] { return std::string(entity.kind()); },
                          kConverterDoes,
                          "writes each leader line as a polyline with its arrowhead, and its text or block");
  if (m.text.present) {
    EmitText(context, entity, m);
  } else if (m.block.present) {
    const Block* block = BlockOfRecord(context, m.block.record_handle);
    if (block != nullptr) {
      EmitInsert(context, entity, *block, m.block.insertion, m.block.normal,
                 geometry::Degrees(m.block.rotation), m.block.scale);
    }
  }
  if (m.leader_type == 0) return;
  for (const geometry::MleaderLeader& leader : m.leaders) {
    for (const geometry::MleaderLine& line : leader.lines) EmitLeaderLine(context, entity, m, leader, line);
  }
}

}  // namespace

void RegisterMultileaderRules(RuleTable& table) {
  table.Add("MULTILEADER", MultileaderRule);
  table.Add("MLEADER", MultileaderRule);
}

}  // namespace orvin::prep
