#include "prep/rules/output_entity.h"

#include <algorithm>
#include <string>

namespace orvin::prep {

bool StartOutput(Entity& out, std::string_view kind, const Entity& source, std::size_t from,
                 std::size_t to, std::string_view layer, std::initializer_list<int> skip) {
  out.Add(0, kind, source.line(from));
  const long own = source.Find(8, from + 1, to);
  bool supplied = false;
  if (own >= 0 && !source.text(static_cast<std::size_t>(own)).empty()) {
    out.Add(8, source.text(static_cast<std::size_t>(own)), source.line(static_cast<std::size_t>(own)));
  } else {
    out.Add(8, layer.empty() ? std::string_view("0") : layer);
    supplied = layer.empty();
  }
  for (std::size_t i = from + 1; i < to && i < source.size(); ++i) {
    const int code = source.code(i);
    if (code == 8 || std::find(skip.begin(), skip.end(), code) != skip.end()) continue;
    out.Add(code, source.text(i), source.line(i));
  }
  return supplied;
}

int AddDefaults(Entity& out, std::size_t from, std::initializer_list<DefaultValue> defaults) {
  int added = 0;
  for (const DefaultValue& value : defaults) {
    if (out.Find(value.code, from) >= 0) continue;
    out.Add(value.code, value.text);
    ++added;
  }
  return added;
}

void NoteDefaults(RuleContext& context, const Entity& source, std::size_t part, bool layer,
                  int values) {
  if (!layer && values == 0) return;
  const std::string kind(source.text(part));
  if (layer) {
    context.report.Note(Rule::kDefaults, source.line(part), kind + " without a layer",
                        "keeps the layer of the entity before", "writes layer 0");
  }
  if (values != 0) {
    context.report.Note(Rule::kDefaults, source.line(part), kind + " with values left to their defaults",
                        "keeps the values of the entity before", "writes the defaults");
  }
}

}  // namespace orvin::prep
