/*
 * Builds output entities by putting the kind and a single layer pair ahead of the source pairs,
 * then appending defaults for codes that are absent. EmitWithDefaults runs the whole sequence in
 * the shared scratch entity: start, defaults, notes, emit. Rules that assemble several parts in
 * one entity call the earlier steps themselves, part by part.
 */
#include "prep/rules/output_entity.h"

#include <algorithm>
#include <string>

namespace orvin::prep {

namespace {

/// StartOutput for a whole entity kept under its own kind: one bulk copy,
/// then the layer put in place.
bool StartWhole(Entity& out, const Entity& source, std::string_view layer) {
  out.CopyFrom(source);
  // Index 0 holds the kind, so 0 can stand for no layer found yet.
  std::size_t own = 0;
  for (std::size_t i = 1; i < out.size();) {
    if (out.code(i) != 8) {
      ++i;
    } else if (own == 0) {
      own = i++;
    } else {
      // The next pair moves into i, so i must not advance here.
      out.ErasePair(i);
    }
  }
  // An empty first layer counts as none, even if a later one, already erased, had text.
  if (own != 0 && !out.text(own).empty()) {
    out.MovePair(own, 1);
    return false;
  }
  if (own != 0) out.ErasePair(own);
  out.InsertPair(1, 8, layer.empty() ? std::string_view("0") : layer);
  return layer.empty();
}

}  // namespace

bool StartOutput(Entity& out, std::string_view kind, const Entity& source, std::size_t from,
                 std::size_t to, std::string_view layer, std::initializer_list<int> skip) {
  // StartWhole puts the layer at index 1 of out, so it fits only an empty out; further parts are
  // appended pair by pair below.
  if (out.empty() && from == 0 && to >= source.size() && skip.size() == 0 && kind == source.kind()) {
    return StartWhole(out, source, layer);
  }
  out.Add(0, kind, source.line(from));
  const long own = source.Find(8, from + 1, to);
  bool supplied = false;
  if (own >= 0 && !source.text(static_cast<std::size_t>(own)).empty()) {
    out.Add(8, source.text(static_cast<std::size_t>(own)), source.line(static_cast<std::size_t>(own)));
  } else {
    out.Add(8, layer.empty() ? std::string_view("0") : layer);
    // A layer passed by the caller does not count as supplied, only the fallback 0 does.
    supplied = layer.empty();
  }
  for (std::size_t i = from + 1; i < to && i < source.size(); ++i) {
    const int code = source.code(i);
    if (code == 8 || std::find(skip.begin(), skip.end(), code) != skip.end()) continue;
    out.AddFrom(source, i);
  }
  return supplied;
}

int AddDefaults(Entity& out, std::size_t from, std::initializer_list<DefaultValue> defaults) {
  int added = 0;
  for (const DefaultValue& value : defaults) {
    // Presence alone counts: a LINE with 10, 20 and 11 gets just 21, and the result is 1.
    if (out.Find(value.code, from) >= 0) continue;
    out.Add(value.code, value.text);
    ++added;
  }
  return added;
}

void NoteDefaults(RuleContext& context, const Entity& source, std::size_t part, bool layer,
                  int values) {
  if (!layer && values == 0) return;
  const std::string_view kind = source.text(part);
  if (layer) {
    context.report.NoteWith(Rule::kDefaults, source.line(part),
                            [&] { return std::string(kind) + " without a layer"; },
                            "keeps the layer of the entity before", "writes layer 0");
  }
  if (values != 0) {
    context.report.NoteWith(Rule::kDefaults, source.line(part),
                            [&] { return std::string(kind) + " with values left to their defaults"; },
                            "keeps the values of the entity before", "writes the defaults");
  }
}

void EmitWithDefaults(RuleContext& context, const Entity& entity,
                      std::initializer_list<DefaultValue> defaults) {
  // entity must not be this scratch, which is cleared before entity is read.
  Entity& out = context.scratch;
  out.Clear();
  const bool layer = StartOutput(out, entity.kind(), entity, 0, entity.size());
  const int values = AddDefaults(out, 2, defaults);
  NoteDefaults(context, entity, 0, layer, values);
  context.out.Emit(out);
}

}  // namespace orvin::prep
