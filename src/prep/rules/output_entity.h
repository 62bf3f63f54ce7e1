// Helpers that rules share to build an output entity: its keyword and layer
// first, the source pairs after them, and the values the converter reads
// made explicit where the source left them to their defaults.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "prep/entity.h"
#include "prep/rule_engine.h"

namespace orvin::prep {

/// A value made explicit when the entity lacks its code.
struct DefaultValue {
  int code;
  const char* text;
};

/// Starts `out` as 0/`kind` and 8/layer of the part [from, to) of `source`
/// ("0" when it has none, or `layer` when given), then its other pairs but
/// those of `skip` codes; true when the layer had to be supplied.
bool StartOutput(Entity& out, std::string_view kind, const Entity& source, std::size_t from,
                 std::size_t to, std::string_view layer = {}, std::initializer_list<int> skip = {});

/// Appends each default whose code the pairs of `out` from `from` on lack;
/// the number appended.
int AddDefaults(Entity& out, std::size_t from, std::initializer_list<DefaultValue> defaults);

/// Notes the defaults that an entity needed.
void NoteDefaults(RuleContext& context, const Entity& source, std::size_t part, bool layer,
                  int values);

/// Emits the entity as it is, its layer first, with each of `defaults` it
/// lacks appended and noted: the output of the kinds the converter reads as
/// they are.
void EmitWithDefaults(RuleContext& context, const Entity& entity,
                      std::initializer_list<DefaultValue> defaults);

}  // namespace orvin::prep
