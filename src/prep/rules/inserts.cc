// INSERT (and MINSERT, placed once) with the ATTRIBs that follow it, and
// ATTRIB on its own: attribute values become TEXT (--attribs=text), stay
// ATTRIB (note) or go (drop). The SEQEND after the ATTRIBs is dropped, since
// the converter reads SEQEND only after a POLYLINE.

#include <string>

#include "prep/rules/output_entity.h"
#include "prep/rules/registry.h"

namespace orvin::prep {
namespace {

/// The ATTRIB of [part, next) as its --attribs mode says.
void EmitAttrib(RuleContext& context, const Entity& entity, std::size_t part, std::size_t next) {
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
    context.out.Emit(out);
    return;
  }
  // As TEXT: the tag (2), prompt, flags and field length (70, 73) go; the
  // vertical alignment moves from 74 to TEXT's 73.
  context.report.Note(Rule::kAttribs, entity.line(part), "ATTRIB", "writes a note instead of its value",
                      "writes its value as TEXT");
  const bool layer = StartOutput(out, "TEXT", entity, part, next, {}, {2, 3, 70, 73, 74});
  const long vertical = entity.Find(74, part, next);
  if (vertical >= 0) out.Add(73, entity.text(static_cast<std::size_t>(vertical)));
  const int values = AddDefaults(out, 2, {{10, "0"}, {20, "0"}, {40, "2.5"}, {50, "0"}, {1, ""}});
  NoteDefaults(context, entity, part, layer, values);
  context.out.Emit(out);
}

void InsertRule(RuleContext& context, const Entity& entity) {
  const std::size_t head_end = entity.NextPart(0);
  const std::string_view name = entity.TextOr(2, "", 0, head_end);
  if (context.document.FindBlock(name) == nullptr) {
    context.report.Note(Rule::kUndefinedBlocks, entity.first_line(), "INSERT of block " + std::string(name) + ", which is not defined",
                        "places a block that does not exist", "drops the INSERT");
    return;
  }
  Entity& out = context.scratch;
  out.Clear();
  const bool minsert = entity.kind() == "MINSERT";
  // The ATTRIBs are written as entities of their own, without a SEQEND, so
  // the flag that announces them goes.
  const bool layer = minsert ? StartOutput(out, "INSERT", entity, 0, head_end, {}, {66, 70, 71, 44, 45})
                             : StartOutput(out, "INSERT", entity, 0, head_end, {}, {66});
  const int values = AddDefaults(out, 2, {{2, ""}, {10, "0"}, {20, "0"}, {41, "1"}, {50, "0"}});
  NoteDefaults(context, entity, 0, layer, values);
  context.out.Emit(out);
  for (std::size_t part = head_end; part < entity.size();) {
    const std::size_t next = entity.NextPart(part);
    if (entity.text(part) == "ATTRIB") {
      EmitAttrib(context, entity, part, next);
    } else {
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
