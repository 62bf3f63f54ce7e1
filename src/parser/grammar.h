// The DXF grammar as data: rules 0 to 80 with their left side, right side and
// the converter's action for them (parser/actions.h). Terminals are the token
// numbers of scanner/tokens.h; nonterminals are numbered from 300 up in the
// order in which they first appear as a left side. Rule 0 is the start rule.
#pragma once

#include <cstdint>
#include <span>

#include "parser/actions.h"
#include "scanner/tokens.h"

namespace orvin::grammar {

/// A grammar symbol: a token number (terminal) or a Nonterminal.
using Symbol = int16_t;

/// The first nonterminal's symbol number.
inline constexpr Symbol kFirstNonterminal = 300;

/// The nonterminals; `accept` is the start symbol of rule 0 ("$accept").
enum Nonterminal : Symbol {
  accept = kFirstNonterminal,
  dxf_file,
  header_section,
  tables_section,
  blocks_section,
  entities_section,
  header_variables,
  real_values,
  int_values,
  text_variable_mark,
  header_variable,
  real_variable_mark,
  int_variable_mark,
  table_list,
  table,
  ltype_entries,
  ltype_entry,
  style_entries,
  style_entry,
  vport_entries,
  vport_entry,
  layer_entries,
  layer_entry,
  block_list,
  block_begin_mark,
  block,
  polyline_begin_mark,
  vertices_begin_mark,
  polyline,
  vertex_list,
  entity_list,
  solid_keyword,
  line_keyword,
  entity,
  dimension_mark,
  text_mark,
  shape_mark,
  insert_mark,
  value_pairs,
  text_int_pairs,
  kNonterminalEnd,
};

/// Nonterminals counting the start symbol.
inline constexpr int kNonterminalCount = kNonterminalEnd - kFirstNonterminal;
/// Rules counting rule 0.
inline constexpr int kRuleCount = 81;
/// The longest right side (rule 44, a block).
inline constexpr int kMaxRuleLength = 7;

/// One rule: `lhs` -> rhs[0] .. rhs[length - 1], then `action`.
struct Rule {
  Symbol lhs;
  /// action != Action::kNone.
  bool has_action;
  int length;
  Symbol rhs[kMaxRuleLength];
  Action action = Action::kNone;
};

/// The rules in their fixed numbering (index = rule number).
[[nodiscard]] std::span<const Rule> Rules();

/// A set of rules whose reduce-reduce conflicts are resolved to the
/// lowest-numbered rule whose look-ahead fits; see note [rule choices].
struct RuleChoice {
  int count;
  int rules[3];
};

/// The two points of choice: after a header variable's name, after a block.
[[nodiscard]] std::span<const RuleChoice> RuleChoices();

/// True for token numbers 0 and 257..298.
[[nodiscard]] constexpr bool IsTerminal(int symbol) {
  return symbol == kEndOfInput || (symbol >= kFirstToken && symbol <= kLastToken);
}
/// True for the symbols of the Nonterminal enumeration.
[[nodiscard]] constexpr bool IsNonterminal(int symbol) {
  return symbol >= kFirstNonterminal && symbol < kNonterminalEnd;
}
/// Dense index 0..42 of a terminal (end of input 0, K_SECTION 1, ...), -1 if none.
[[nodiscard]] constexpr int TerminalIndex(int symbol) {
  if (symbol == kEndOfInput) return 0;
  if (symbol >= kFirstToken && symbol <= kLastToken) return symbol - kFirstToken + 1;
  return -1;
}
/// The terminal with dense index `index`.
[[nodiscard]] constexpr Symbol TerminalAt(int index) {
  return static_cast<Symbol>(index == 0 ? 0 : index + kFirstToken - 1);
}
/// Dense index 0..39 of a nonterminal.
[[nodiscard]] constexpr int NonterminalIndex(int symbol) { return symbol - kFirstNonterminal; }

/// The enumerator's name of an action: "kNone", "kLayerTable", ...
[[nodiscard]] const char* ActionName(Action action);

/// The name of a symbol: "$end", "K_SECTION", ..., "$accept", "dxf_file", ...
[[nodiscard]] const char* SymbolName(int symbol);

}  // namespace orvin::grammar
