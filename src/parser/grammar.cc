/*
 * Holds the DXF grammar as constant tables and checks them while compiling. Rules() and
 * RuleChoices() give out views of the tables in the form the LALR builder takes, and the name
 * functions turn actions and symbols into text for messages. Several nonterminals have only an
 * empty rule: reducing such a mark runs an action in the middle of a longer rule, as rule 45 sets
 * the polyline defaults after K_POLYLINE and before its value pairs. Rule numbers, enumerators and
 * name tables depend on each other's order.
 */
#include "parser/grammar.h"

#include <initializer_list>

namespace orvin::grammar {
namespace {

using enum Action;

// Builds one table entry and derives has_action and length from the arguments, so they cannot
// disagree with the action and the right side. As the table is constexpr, a right side longer than
// kMaxRuleLength writes past rhs during constant evaluation and fails to compile. Slots of rhs
// beyond length stay 0, so loops over a rule must stop at length.
constexpr Rule R(Symbol lhs, Action action, std::initializer_list<Symbol> rhs) {
  Rule rule{lhs, action != kNone, static_cast<int>(rhs.size()), {}, action};
  int i = 0;
  for (Symbol symbol : rhs) rule.rhs[i++] = symbol;
  return rule;
}

// The numbers are fixed: the trace prints them and the tests name rules by
// them. The converter dispatches on the action names. kSolidKeyword and
// kFaceKeyword only tell SOLID from 3DFACE; the text and shape marks share
// kTextBegin.
constexpr Rule kRules[kRuleCount] = {
    /* 0 */ R(accept, kNone, {dxf_file, kEndOfInput}),
    /* 1 */ R(dxf_file, kNone, {header_section, tables_section, blocks_section, entities_section, K_EOF}),
    /* 2 */ R(dxf_file, kNone, {entities_section, K_EOF}),
    /* 3 */ R(header_section, kNone, {K_SECTION, N_HEADER, header_variables, K_ENDSEC}),
    /* 4 */ R(tables_section, kNone, {K_SECTION, N_TABLES, table_list, K_ENDSEC}),
    /* 5 */ R(blocks_section, kNone, {K_SECTION, N_BLOCKS, block_list, K_ENDSEC}),
    /* 6 */ R(entities_section, kNone, {K_SECTION, N_ENTITIES, entity_list, K_ENDSEC}),
    /* 7 */ R(header_variables, kNone, {}),
    /* 8 */ R(header_variables, kNone, {header_variables, header_variable}),
    /* 9 */ R(real_values, kNone, {}),
    /* 10 */ R(real_values, kNone, {real_values, V_REAL}),
    /* 11 */ R(int_values, kNone, {}),
    /* 12 */ R(int_values, kNone, {int_values, V_INT}),
    /* 13 */ R(text_variable_mark, kNone, {}),
    /* 14 */ R(header_variable, kNone, {V_STRING, text_variable_mark, V_STRING}),
    /* 15 */ R(real_variable_mark, kNone, {}),
    /* 16 */ R(header_variable, kNone, {V_STRING, real_variable_mark, real_values}),
    /* 17 */ R(int_variable_mark, kNone, {}),
    /* 18 */ R(header_variable, kNone, {V_STRING, int_variable_mark, int_values}),
    /* 19 */ R(table_list, kNone, {}),
    /* 20 */ R(table_list, kNone, {table_list, table}),
    /* 21 */ R(table, kNone, {K_TABLE, N_LTYPE, V_INT, ltype_entries, K_ENDTAB}),
    /* 22 */ R(table, kNone, {K_TABLE, N_DWGMGR, value_pairs, K_ENDTAB}),
    /* 23 */ R(table, kLayerTable, {K_TABLE, N_LAYER, V_INT, layer_entries, K_ENDTAB}),
    /* 24 */ R(table, kNone, {K_TABLE, N_STYLE, V_INT, style_entries, K_ENDTAB}),
    /* 25 */ R(table, kNone, {K_TABLE, N_UCS, value_pairs, K_ENDTAB}),
    /* 26 */ R(table, kNone, {K_TABLE, N_VIEW, value_pairs, K_ENDTAB}),
    /* 27 */ R(table, kNone, {K_TABLE, N_VPORT, V_INT, vport_entries, K_ENDTAB}),
    /* 28 */ R(ltype_entries, kNone, {}),
    /* 29 */ R(ltype_entries, kNone, {ltype_entries, ltype_entry}),
    /* 30 */ R(ltype_entry, kNone, {K_LTYPE, V_STRING, value_pairs}),
    /* 31 */ R(style_entries, kNone, {}),
    /* 32 */ R(style_entries, kNone, {style_entries, style_entry}),
    /* 33 */ R(style_entry, kNone, {K_STYLE, V_STRING, value_pairs}),
    /* 34 */ R(vport_entries, kNone, {}),
    /* 35 */ R(vport_entries, kNone, {vport_entries, vport_entry}),
    /* 36 */ R(vport_entry, kNone, {K_VPORT, V_STRING, value_pairs}),
    /* 37 */ R(layer_entries, kNone, {}),
    /* 38 */ R(layer_entries, kNone, {layer_entries, layer_entry}),
    /* 39 */ R(layer_entry, kLayerEntry, {K_LAYER, V_STRING, value_pairs}),
    /* 40 */ R(block_list, kNone, {}),
    /* 41 */ R(block_list, kNone, {block_list, block}),
    /* 42 */ R(block_list, kNone, {block_list, block, text_int_pairs}),
    /* 43 */ R(block_begin_mark, kBlockBegin, {}),
    /* 44 */ R(block, kBlockEnd, {K_BLOCK, text_int_pairs, V_REAL, V_REAL, block_begin_mark, entity_list, K_ENDBLK}),
    /* 45 */ R(polyline_begin_mark, kPolylineBegin, {}),
    /* 46 */ R(vertices_begin_mark, kVerticesBegin, {}),
    /* 47 */ R(polyline, kPolylineEnd, {K_POLYLINE, polyline_begin_mark, value_pairs, vertices_begin_mark, vertex_list, K_SEQEND}),
    /* 48 */ R(vertex_list, kNone, {}),
    /* 49 */ R(vertex_list, kVertex, {vertex_list, K_VERTEX, value_pairs}),
    /* 50 */ R(entity_list, kNone, {}),
    /* 51 */ R(entity_list, kNone, {entity_list, entity}),
    /* 52 */ R(solid_keyword, kSolidKeyword, {K_SOLID}),
    /* 53 */ R(solid_keyword, kFaceKeyword, {K_3DFACE}),
    /* 54 */ R(line_keyword, kNone, {K_LINE}),
    /* 55 */ R(line_keyword, kNone, {K_3DLINE}),
    /* 56 */ R(entity, kNone, {polyline}),
    /* 57 */ R(entity, kNone, {polyline, V_STRING}),
    /* 58 */ R(entity, kLine, {line_keyword, value_pairs}),
    /* 59 */ R(dimension_mark, kDimensionBegin, {}),
    /* 60 */ R(entity, kDimension, {K_DIMENSION, dimension_mark, value_pairs}),
    /* 61 */ R(entity, kPoint, {K_POINT, value_pairs}),
    /* 62 */ R(entity, kCircle, {K_CIRCLE, value_pairs}),
    /* 63 */ R(entity, kArc, {K_ARC, value_pairs}),
    /* 64 */ R(text_mark, kTextBegin, {}),
    /* 65 */ R(entity, kText, {K_TEXT, text_mark, value_pairs}),
    /* 66 */ R(entity, kTrace, {K_TRACE, value_pairs}),
    /* 67 */ R(entity, kSolid, {solid_keyword, value_pairs}),
    /* 68 */ R(shape_mark, kTextBegin, {}),
    /* 69 */ R(entity, kShape, {K_SHAPE, shape_mark, value_pairs}),
    /* 70 */ R(insert_mark, kInsertBegin, {}),
    /* 71 */ R(entity, kInsert, {K_INSERT, insert_mark, value_pairs}),
    /* 72 */ R(entity, kAttdef, {K_ATTDEF, value_pairs}),
    /* 73 */ R(entity, kAttrib, {K_ATTRIB, value_pairs}),
    /* 74 */ R(value_pairs, kNone, {}),
    /* 75 */ R(value_pairs, kNone, {value_pairs, V_STRING}),
    /* 76 */ R(value_pairs, kNone, {value_pairs, V_REAL}),
    /* 77 */ R(value_pairs, kNone, {value_pairs, V_INT}),
    /* 78 */ R(text_int_pairs, kNone, {}),
    /* 79 */ R(text_int_pairs, kNone, {text_int_pairs, V_STRING}),
    /* 80 */ R(text_int_pairs, kNone, {text_int_pairs, V_INT}),
};

// note [rule choices]
// The grammar is ambiguous at two points, and the one token that follows
// decides, always for the lowest-numbered rule whose look-ahead fits:
//  - after a header variable's name, the empty marks 13, 15 and 17 compete:
//    V_STRING picks the text form (13), V_INT the integer form (17), and
//    everything else the real form (15), which is then the default;
//  - after a complete block, the empty trailing pairs (78) compete with the
//    end of the block list's item (41) on K_BLOCK and K_ENDSEC: 41 wins.
// Every other conflict is an error of the grammar and stops the build.
constexpr RuleChoice kChoices[] = {
    {3, {13, 15, 17}},
    {2, {41, 78}},
};

// Indexed by TerminalIndex: slot 0 is the end of input and slot i is token kFirstToken + i - 1, so
// the order must follow the token numbers. A name too many does not compile, but a missing one
// leaves a null pointer in the last slot, and a swapped pair goes unnoticed by the checks below.
constexpr const char* kTerminalNames[kTerminalCount] = {
    "$end",      "K_SECTION", "N_HEADER", "N_TABLES",   "N_BLOCKS",   "N_ENTITIES",
    "K_ENDSEC",  "K_EOF",     "K_TABLE",  "N_LTYPE",    "N_LAYER",    "N_STYLE",
    "N_VIEW",    "N_VPORT",   "K_ENDTAB", "N_DWGMGR",   "K_LAYER",    "K_STYLE",
    "K_LTYPE",   "K_VPORT",   "N_UCS",    "K_BLOCK",    "K_ENDBLK",   "K_LINE",
    "K_POINT",   "K_CIRCLE",  "K_ARC",    "K_TRACE",    "K_SOLID",    "K_TEXT",
    "K_SHAPE",   "K_INSERT",  "K_POLYLINE", "K_VERTEX", "K_ATTDEF",   "K_ATTRIB",
    "K_SEQEND",  "V_REAL",    "V_INT",    "V_STRING",   "K_3DLINE",   "K_3DFACE",
    "K_DIMENSION",
};

// Indexed by NonterminalIndex, in the order of the Nonterminal enumeration. Slot 0 is accept,
// spelled "$accept". A new nonterminal needs its name at the same position here as in the
// enumeration.
constexpr const char* kNonterminalNames[kNonterminalCount] = {
    "$accept",          "dxf_file",           "header_section",      "tables_section",
    "blocks_section",   "entities_section",   "header_variables",    "real_values",
    "int_values",       "text_variable_mark", "header_variable",     "real_variable_mark",
    "int_variable_mark", "table_list",        "table",               "ltype_entries",
    "ltype_entry",      "style_entries",      "style_entry",         "vport_entries",
    "vport_entry",      "layer_entries",      "layer_entry",         "block_list",
    "block_begin_mark", "block",              "polyline_begin_mark", "vertices_begin_mark",
    "polyline",         "vertex_list",        "entity_list",         "solid_keyword",
    "line_keyword",     "entity",             "dimension_mark",      "text_mark",
    "shape_mark",       "insert_mark",        "value_pairs",         "text_int_pairs",
};

// Indexed by the numeric value of Action, so an enumerator inserted in the middle needs its name
// inserted at the same place.
constexpr const char* kActionNames[kActionCount] = {
    "kNone",          "kLayerTable", "kLayerEntry",     "kBlockBegin", "kBlockEnd",
    "kPolylineBegin", "kVerticesBegin", "kPolylineEnd", "kVertex",     "kSolidKeyword",
    "kFaceKeyword",   "kLine",       "kDimensionBegin", "kDimension",  "kPoint",
    "kCircle",        "kArc",        "kTextBegin",      "kText",       "kTrace",
    "kSolid",         "kShape",      "kInsertBegin",    "kInsert",     "kAttdef",
    "kAttrib",
};

// Evaluated only by the static_assert below, so a malformed rule stops the build rather than
// misleading the table builder at run time.
constexpr bool RulesAreWellFormed() {
  for (int r = 0; r < kRuleCount; ++r) {
    const Rule& rule = kRules[r];
    // This also catches a table with fewer than kRuleCount entries: the remaining ones are
    // zero-filled, and 0 is the end of input, not a nonterminal.
    if (!IsNonterminal(rule.lhs) || rule.length > kMaxRuleLength) return false;
    // kActionCount is computed from kAttrib, so a rule that uses an enumerator added after kAttrib
    // fails here instead of indexing past kActionNames.
    if (static_cast<int>(rule.action) >= kActionCount) return false;
    if (rule.has_action != (rule.action != kNone)) return false;
    // Comparing the two truth values checks both directions: rule 0 must have accept on its left,
    // and no other rule may. The builder relies on this when it starts from rule 0 alone.
    if ((r == 0) != (rule.lhs == accept)) return false;
    for (int i = 0; i < rule.length; ++i) {
      // The gap between the last token and kFirstNonterminal belongs to neither kind, so a stray
      // number there is rejected.
      if (!IsTerminal(rule.rhs[i]) && !IsNonterminal(rule.rhs[i])) return false;
    }
  }
  return true;
}
static_assert(RulesAreWellFormed());

// Every named action belongs to some rule: an action without a rule would be a
// converter function that never runs.
constexpr bool EveryActionHasARule() {
  // Starts at 1 because kNone, value 0, means that a rule has no action.
  for (int a = 1; a < kActionCount; ++a) {
    bool used = false;
    // One rule is enough and several may share an action, as rules 64 and 68 share kTextBegin.
    for (const Rule& rule : kRules) used = used || static_cast<int>(rule.action) == a;
    if (!used) return false;
  }
  return true;
}
static_assert(EveryActionHasARule());
// Pins the nonterminals to 300 through 339. Adding one means changing this number together with
// the enumeration and kNonterminalNames.
static_assert(kNonterminalCount == 40);
// The end of input plus the 42 tokens 257 to 298 make 43. A new token has to update this count and
// kTerminalNames.
static_assert(kTerminalCount == 43);
// The builder never shifts the end of input and accepts in the state reached after the first
// symbol of rule 0, so this rule must be exactly one symbol followed by kEndOfInput.
static_assert(kRules[0].rhs[1] == kEndOfInput && kRules[0].length == 2);

}  // namespace

// The view refers to a constant with static storage, so it stays valid for the whole run and
// callers need no copy.
std::span<const Rule> Rules() { return kRules; }

std::span<const RuleChoice> RuleChoices() { return kChoices; }

const char* ActionName(Action action) {
  // Action is stored in an unsigned byte, so the index cannot be negative and the upper bound is
  // the only test needed.
  const int index = static_cast<int>(action);
  return index < kActionCount ? kActionNames[index] : "?";
}

const char* SymbolName(int symbol) {
  // The kind is tested before indexing because TerminalIndex gives -1 for a foreign number and
  // NonterminalIndex does not check its range. Numbers of neither kind, such as the -1 accessing
  // symbol of the start state, give "?".
  if (IsTerminal(symbol)) return kTerminalNames[TerminalIndex(symbol)];
  if (IsNonterminal(symbol)) return kNonterminalNames[NonterminalIndex(symbol)];
  return "?";
}

}  // namespace orvin::grammar
