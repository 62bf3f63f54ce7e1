// The LALR(1) construction of the parse tables, run at build time by the
// table generator and directly by the tests. Plain phases in sequence:
// nullable and FIRST sets, the LR(0) states, the look-aheads by propagation,
// and the actions with the two permitted rule choices and default reductions.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "parser/grammar.h"

namespace orvin::lalr {

/// A set of terminals by dense terminal index.
using TerminalSet = std::bitset<kTerminalCount>;

/// An LR(0) item: a rule with the dot before rhs[dot].
struct Item {
  int rule;
  int dot;
};

/// One state of the automaton with its items, look-aheads and actions.
struct State {
  /// The kernel items first, then the closure items.
  std::vector<Item> items;
  /// Look-aheads of each item (same index as `items`).
  std::vector<TerminalSet> lookaheads;
  int kernel_count = 0;
  /// The symbol shifted or reduced to enter the state (-1 for state 0).
  int accessing_symbol = -1;
  /// Target state per terminal index, -1 for none.
  std::array<int16_t, kTerminalCount> shift{};
  /// Target state per nonterminal index, -1 for none.
  std::array<int16_t, grammar::kNonterminalCount> go_to{};
  /// The rule reduced on each terminal after the rule choices, -1 for none.
  std::array<int16_t, kTerminalCount> reduce{};
  /// The reduction taken on the most terminals (ties to the lower rule), -1 if none.
  int default_reduction = -1;
  /// Distinct rules in `reduce`.
  int reduction_count = 0;
  bool has_shifts = false;
};

/// A reduce-reduce conflict resolved by one of the grammar's rule choices.
struct ResolvedChoice {
  int state;
  int terminal;  ///< dense terminal index
  std::vector<int> candidates;
  int chosen;
};

/// The finished automaton.
struct Automaton {
  std::vector<State> states;
  /// The state reached with dxf_file on the stack: accepts on the end of input.
  int accept_state = -1;
  std::vector<ResolvedChoice> choices;
};

/// Builds the LALR(1) automaton; false with `error` set on any conflict
/// outside the permitted choices.
[[nodiscard]] bool BuildAutomaton(std::span<const grammar::Rule> rules,
                                  std::span<const grammar::RuleChoice> choices,
                                  Automaton* automaton, std::string* error);

/// The deepest stack of states the automaton allows: the states on the longest
/// path of shifts and gotos from state 0, counting state 0. Every path from
/// state 0 is a viable prefix, so some input reaches that depth. False with
/// `error` set when a path returns to a state (no bound then).
[[nodiscard]] bool DeepestStack(const Automaton& automaton, int* depth, std::string* error);

/// "lhs -> a b . c" for an item.
[[nodiscard]] std::string FormatItem(std::span<const grammar::Rule> rules, const Item& item);

}  // namespace orvin::lalr
