#include "prep/rule_engine.h"

#include <algorithm>
#include <cmath>

#include "prep/read/lenient_reader.h"
#include "prep/rules/registry.h"

namespace orvin::prep {

void RuleTable::Add(std::string_view kind, EntityRule rule) {
  const auto it = std::lower_bound(rules_.begin(), rules_.end(), kind,
                                   [](const auto& entry, std::string_view k) { return entry.first < k; });
  if (it != rules_.end() && it->first == kind) {
    it->second = rule;
  } else {
    rules_.insert(it, {std::string(kind), rule});
  }
}

EntityRule RuleTable::Find(std::string_view kind) const {
  const auto it = std::lower_bound(rules_.begin(), rules_.end(), kind,
                                   [](const auto& entry, std::string_view k) { return entry.first < k; });
  return it != rules_.end() && it->first == kind ? it->second : nullptr;
}

const RuleTable& AllRules() {
  static const RuleTable table = [] {
    RuleTable t;
    RegisterAllRules(t);
    return t;
  }();
  return table;
}

namespace {

/// Codes of point coordinates: an entity whose coordinate is no number is dropped.
bool IsCoordinate(int code) { return code >= 10 && code <= 37; }

}  // namespace

void ProcessEntity(RuleContext& context, const Entity& entity) {
  Report& report = context.report;
  const std::string_view kind = entity.kind();
  const std::size_t head_end = entity.NextPart(0);
  if (!context.options.keep_paper_space && entity.IntOr(67, 0, 0, head_end) == 1) {
    report.Note(Rule::kPaperSpace, entity.first_line(), "paper-space " + std::string(kind),
                "draws it in the model", "drops it (--keep-paper-space keeps it)");
    return;
  }
  if (entity.IntOr(60, 0, 0, head_end) == 1) {
    report.Note(Rule::kInvisible, entity.first_line(), "invisible " + std::string(kind),
                "draws it", "drops it");
    return;
  }
  bool dropped_codes = false;
  for (std::size_t i = 0; i < entity.size(); ++i) {
    const int code = entity.code(i);
    if (IsCoordinate(code)) {
      double value;
      if (!ParseReal(entity.text(i), &value) || !std::isfinite(value)) {
        report.Note(Rule::kNotNumbers, entity.line(i), std::string(kind) + " coordinate " +
                    std::string(entity.text(i)), "echoes the line and keeps a stale value",
                    "drops the entity");
        return;
      }
    } else if (code == 5 || (code >= 80 && code != 999)) {
      dropped_codes = true;
    }
  }
  if (dropped_codes && report.counting()) {
    report.Note(Rule::kGroupCodes, entity.first_line(), std::string(kind) + " with group codes the converter does not know",
                "echoes their lines and may read a value line as a code",
                "drops those pairs");
  }
  const EntityRule rule = context.rules.Find(kind);
  if (rule == nullptr) {
    report.Note(Rule::kUnknownEntities, entity.first_line(), "entity " + std::string(kind),
                "merges it into the entity before (or stops when it comes first)", "drops it");
    return;
  }
  rule(context, entity);
}

void EntityAssembler::Feed(int code, std::string_view text, uint64_t line) {
  if (code == 0) {
    in_group_ = false;
    bool joins = false;
    if (compound_ == Compound::kPolyline) {
      joins = text == "VERTEX" || text == "SEQEND";
    } else if (compound_ == Compound::kInsert) {
      joins = text == "ATTRIB" || text == "SEQEND";
    }
    if (!joins || seqend_seen_) {
      if (!entity_.empty()) ProcessEntity(context_, entity_);
      entity_.Clear();
      compound_ = Compound::kNone;
      if (text == "POLYLINE") compound_ = Compound::kPolyline;
      if (text == "INSERT" || text == "MINSERT") compound_ = Compound::kInsert;
    }
    seqend_seen_ = compound_ != Compound::kNone && text == "SEQEND";
    entity_.Add(code, text, line);
    return;
  }
  if (entity_.empty()) return;  // pairs before the first entity
  // 102 {...} groups and extended data carry nothing the output keeps.
  if (code == 102) {
    in_group_ = !text.empty() && text[0] == '{';
    return;
  }
  if (in_group_ || code >= 1000) return;
  entity_.Add(code, text, line);
}

void EntityAssembler::Finish() {
  if (!entity_.empty()) ProcessEntity(context_, entity_);
  entity_.Clear();
  compound_ = Compound::kNone;
  in_group_ = false;
  seqend_seen_ = false;
}

}  // namespace orvin::prep
