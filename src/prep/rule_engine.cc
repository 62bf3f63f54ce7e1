#include "prep/rule_engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "prep/read/lenient_reader.h"
#include "prep/value_text.h"
#include "prep/rules/registry.h"

namespace orvin::prep {

RuleEntry& RuleTable::EntryOf(std::string_view kind) {
  const auto it = rules_.find(kind);
  if (it != rules_.end()) return it->second;
  return rules_.emplace(std::string(kind), RuleEntry{}).first->second;
}

void RuleTable::Add(std::string_view kind, EntityRule rule) {
  RuleEntry& entry = EntryOf(kind);
  assert(entry.rule == nullptr && "one rule per kind");
  entry.rule = rule;
}

void RuleTable::Wrap(std::string_view kind, WrappingRule rule) {
  RuleEntry& entry = EntryOf(kind);
  assert(entry.wrapper == nullptr && "one wrapping rule per kind");
  entry.wrapper = rule;
}

const RuleEntry* RuleTable::Find(std::string_view kind) const {
  const auto it = rules_.find(kind);
  return it == rules_.end() ? nullptr : &it->second;
}

std::vector<std::string> RuleTable::Kinds() const {
  std::vector<std::string> kinds;
  kinds.reserve(rules_.size());
  for (const auto& [kind, entry] : rules_) kinds.push_back(kind);
  std::sort(kinds.begin(), kinds.end());
  return kinds;
}

const RuleTable& AllRules() {
  static const RuleTable table = [] {
    RuleTable t;
    RegisterAllRules(t);
    for (const std::string& kind : t.Kinds()) {
      assert(t.Find(kind)->rule != nullptr && "a wrapped kind has its own rule");
      (void)kind;
    }
    return t;
  }();
  return table;
}

namespace {

/// Codes of point coordinates: an entity whose coordinate is no number is dropped.
bool IsCoordinate(int code) { return code >= 10 && code <= 37; }

/// An integer pair's text that the writer writes as a number.
bool IsNumber(std::string_view text) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // One to five digits cannot overflow a long, so "70" is accepted here, while "-1", an empty text
  // or a longer one goes to ParseInt.
  if (!text.empty() && text.size() < 6 && std::all_of(text.begin(), text.end(), digit)) return true;
  long value;
  return ParseInt(text, &value);
}

}  // namespace

namespace {

/// What the checks every entity gets found in it.
struct EntityChecks {
  long paper_space = 0;
  long invisible = 0;
  bool dropped_codes = false;
  std::size_t not_number = 0;      // the first coordinate that is no number
  bool other_not_numbers = false;  // other reals or integers that are none
};

EntityChecks Check(const Entity& entity) {
  EntityChecks checks;
  const std::size_t head_end = entity.NextPart(0);
  for (std::size_t i = 1; i < entity.size(); ++i) {
    const int code = entity.code(i);
    if (code < 10) {
      if (code == 5) checks.dropped_codes = true;  // handles
      continue;
    }
    if (code < 60) {
      double value;
      if (!entity.clean_real(i) && !QuickReal(entity.text(i), &value)) {
        if (!IsCoordinate(code)) {
          checks.other_not_numbers = true;
        } else if (checks.not_number == 0) {
          checks.not_number = i;
        }
      }
    } else if (code < 80) {
      if (!IsNumber(entity.text(i))) checks.other_not_numbers = true;
      if (i < head_end && code == 67 && checks.paper_space == 0) (void)ParseInt(entity.text(i), &checks.paper_space);
      if (i < head_end && code == 60 && checks.invisible == 0) (void)ParseInt(entity.text(i), &checks.invisible);
    } else if (code != 999 && code < 1000) {
      checks.dropped_codes = true;
    }
  }
  return checks;
}

/// Notes an entity that the checks drop; true then.
bool Dropped(RuleContext& context, const Entity& entity, const EntityChecks& checks) {
  Report& report = context.report;
  const std::string_view kind = entity.kind();
  if (!context.options.keep_paper_space && checks.paper_space == 1) {
    report.NoteWith(Rule::kPaperSpace, entity.first_line(), [&] { return "paper-space " + std::string(kind); },
                    "draws it in the model", "drops it (--keep-paper-space keeps it)");
    return true;
  }
  if (checks.invisible == 1) {
    report.NoteWith(Rule::kInvisible, entity.first_line(), [&] { return "invisible " + std::string(kind); },
                    "draws it", "drops it");
    return true;
  }
  if (checks.not_number != 0) {
    const std::size_t at = checks.not_number;
    report.NoteWith(Rule::kNotNumbers, entity.line(at),
                    [&] { return std::string(kind) + " coordinate " + std::string(entity.text(at)); },
                    "echoes the line and keeps a stale value", "drops the entity");
    return true;
  }
  return false;
}

// The writer writes a value that is no number as 0, so the rule reads it as
// 0 too: a rule that took its default instead (an empty end width read as
// the start width) would write what a second pass reads otherwise.
void ApplyZeroed(RuleContext& context, const RuleEntry& rule, const Entity& entity) {
  Entity zeroed;
  zeroed.CopyFrom(entity);
  for (std::size_t i = 1; i < zeroed.size(); ++i) {
    const int code = zeroed.code(i);
    double value;
    if ((code >= 10 && code < 60 && !zeroed.clean_real(i) && !QuickReal(zeroed.text(i), &value)) ||
        (code >= 60 && code < 80 && !IsNumber(zeroed.text(i)))) {
      zeroed.SetText(i, "0");
    }
  }
  rule.Apply(context, zeroed);
}

}  // namespace

void ProcessEntity(RuleContext& context, const Entity& entity) {
  const EntityChecks checks = Check(entity);
  if (Dropped(context, entity, checks)) return;
  const std::string_view kind = entity.kind();
  if (checks.dropped_codes) {
    context.report.NoteWith(Rule::kGroupCodes, entity.first_line(),
                            [&] { return std::string(kind) + " with group codes the converter does not know"; },
                            "echoes their lines and may read a value line as a code", "drops those pairs");
  }
  const RuleEntry* rule = context.rules.Find(kind);
  if (rule == nullptr) {
    context.report.Note(Rule::kUnknownEntities, entity.first_line(), "entity " + std::string(kind),
                        "merges it into the entity before (or stops when it comes first)", "drops it");
    return;
  }
  if (checks.other_not_numbers) {
    ApplyZeroed(context, *rule, entity);
    return;
  }
  rule->Apply(context, entity);
}

void EntityAssembler::Feed(int code, std::string_view text, uint64_t line, const PairFacts* facts) {
  if (code == 0) {
    in_group_ = false;
    bool joins = false;
    if (compound_ == Compound::kPolyline) {
      joins = text == "VERTEX" || text == "SEQEND";
    } else if (compound_ == Compound::kInsert) {
      joins = text == "ATTRIB" || text == "SEQEND";
    }
    if (!joins || seqend_seen_) {
      if (!entity_.empty()) Process();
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
  // note [mtext xdata]: but an MTEXT of releases 2000 to 2013 keeps its
  // columns there; the rule reads them, and writes none of it.
  if (code == 102) {
    in_group_ = !text.empty() && text[0] == '{';
    return;
  }
  if (in_group_ || (code >= 1000 && entity_.kind() != "MTEXT")) return;
  if (facts != nullptr) {
    entity_.Add(code, text, line, *facts);
  } else {
    entity_.Add(code, text, line);
  }
}

void EntityAssembler::Process() {
  if (context_.filter != nullptr) {
    context_.filter->Process(context_, entity_);
  } else {
    ProcessEntity(context_, entity_);
  }
}

void EntityAssembler::Finish() {
  if (!entity_.empty()) Process();
  entity_.Clear();
  compound_ = Compound::kNone;
  in_group_ = false;
  seqend_seen_ = false;
}

}  // namespace orvin::prep
