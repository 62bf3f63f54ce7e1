/*
 * Builds LALR(1) parse tables from a rule list and measures how deep the state stack can grow.
 * BuildAutomaton clears the result and runs a Builder, whose phases fill the same Automaton in
 * turn: FIRST sets, then LR(0) states, then look-aheads, then reductions and conflicts. Each phase
 * reads what the earlier ones left, so the order is fixed. DeepestStack works on a finished
 * automaton and treats its transitions as a graph. FormatItem gives the readable form of an item.
 */
#include "parser/lalr.h"

#include <algorithm>
#include <map>
#include <utility>

namespace orvin::lalr {
namespace {

using grammar::IsNonterminal;
using grammar::IsTerminal;
using grammar::kNonterminalCount;
using grammar::NonterminalIndex;
using grammar::Rule;
using grammar::RuleChoice;
using grammar::Symbol;
using grammar::SymbolName;
using grammar::TerminalIndex;

/// Working data shared by the phases.
class Builder {
 public:
  // The spans and the reference are borrowed, so the rule tables and the automaton must outlive
  // the builder.
  Builder(std::span<const Rule> rules, std::span<const RuleChoice> choices, Automaton& automaton)
      : rules_(rules), choices_(choices), automaton_(automaton) {}

  // Only the last phase can fail. When it does, the automaton keeps the states and the reductions
  // filled in so far, so a caller must not parse with it.
  [[nodiscard]] bool Run(std::string* error) {
    ComputeNullableAndFirst();
    BuildLr0States();
    ComputeLookaheads();
    return BuildActions(error);
  }

 private:
  /// Symbol after the dot, or -1 when the item is complete.
  int NextSymbol(const Item& item) const {
    const Rule& rule = rules_[item.rule];
    return item.dot < rule.length ? rule.rhs[item.dot] : -1;
  }

  // Phase 1: which nonterminals derive the empty string, and FIRST sets.
  void ComputeNullableAndFirst() {
    // Repeats until a whole pass adds nothing. This ends because sets and flags only ever grow.
    // More than one pass is needed when a rule uses a nonterminal whose own rules come later in
    // the table.
    bool changed = true;
    while (changed) {
      changed = false;
      for (const Rule& rule : rules_) {
        const int lhs = NonterminalIndex(rule.lhs);
        // Starts from the set found so far, so the alternatives of one nonterminal add up instead
        // of replacing each other.
        TerminalSet first = first_[lhs];
        bool all_nullable = true;
        for (int i = 0; i < rule.length && all_nullable; ++i) {
          const Symbol symbol = rule.rhs[i];
          if (IsTerminal(symbol)) {
            first.set(static_cast<std::size_t>(TerminalIndex(symbol)));
            all_nullable = false;
          } else {
            first |= first_[NonterminalIndex(symbol)];
            all_nullable = nullable_[NonterminalIndex(symbol)];
          }
        }
        if (first != first_[lhs]) {
          first_[lhs] = first;
          changed = true;
        }
        // An empty right side skips the loop with all_nullable still true; this is how rule 74
        // makes value_pairs nullable.
        if (all_nullable && !nullable_[lhs]) {
          nullable_[lhs] = true;
          changed = true;
        }
      }
    }
  }

  /// FIRST of rhs[from..] of `rule`, plus `tail` when all of it is nullable.
  TerminalSet FirstOfRest(int rule_number, int from, const TerminalSet& tail) const {
    // For rule 47 from position 2, value_pairs gives V_STRING, V_REAL and V_INT, the empty mark
    // adds nothing, vertex_list gives K_VERTEX, and K_SEQEND ends the scan. All before it is
    // nullable, so the result is these five tokens, without tail.
    const Rule& rule = rules_[rule_number];
    TerminalSet result;
    for (int i = from; i < rule.length; ++i) {
      const Symbol symbol = rule.rhs[i];
      if (IsTerminal(symbol)) {
        result.set(static_cast<std::size_t>(TerminalIndex(symbol)));
        return result;
      }
      result |= first_[NonterminalIndex(symbol)];
      if (!nullable_[NonterminalIndex(symbol)]) return result;
    }
    return result | tail;
  }

  // Phase 2: the LR(0) collection. States are numbered in the order they are
  // found: each state's transitions are explored in ascending symbol order
  // (terminals by token number, then nonterminals), breadth first from the
  // start state 0. The end of the input is never shifted: the state holding
  // "$accept -> dxf_file . $end" accepts instead.
  void BuildLr0States() {
    std::map<std::vector<std::pair<int, int>>, int> by_kernel;
    AddState({{0, 0}}, -1, by_kernel);
    // The list of states doubles as the work queue: AddState appends while this loop runs, so the
    // size is read anew each time and no iterator is held.
    for (std::size_t s = 0; s < automaton_.states.size(); ++s) {
      std::vector<Symbol> symbols;
      for (const Item& item : automaton_.states[s].items) {
        const int next = NextSymbol(item);
        if (next >= 0 && next != kEndOfInput) symbols.push_back(static_cast<Symbol>(next));
      }
      std::sort(symbols.begin(), symbols.end());
      symbols.erase(std::unique(symbols.begin(), symbols.end()), symbols.end());
      for (Symbol symbol : symbols) {
        std::vector<std::pair<int, int>> kernel;
        for (const Item& item : automaton_.states[s].items) {
          if (NextSymbol(item) == symbol) kernel.emplace_back(item.rule, item.dot + 1);
        }
        // States are looked up by kernel, so the items need one fixed order; otherwise the same
        // set could be entered twice as two states.
        std::sort(kernel.begin(), kernel.end());
        const int target = AddState(kernel, symbol, by_kernel);
        // Fetched only after AddState, since appending a state may move the others and leave an
        // earlier reference dangling.
        State& state = automaton_.states[s];
        if (IsTerminal(symbol)) {
          state.shift[static_cast<std::size_t>(TerminalIndex(symbol))] = static_cast<int16_t>(target);
          state.has_shifts = true;
        } else {
          state.go_to[static_cast<std::size_t>(NonterminalIndex(symbol))] = static_cast<int16_t>(target);
        }
      }
    }
  }

  // Returns the number of the state with this kernel, creating it if new. The kernel alone
  // identifies a state, because the closure follows from it.
  int AddState(const std::vector<std::pair<int, int>>& kernel, int accessing_symbol,
               std::map<std::vector<std::pair<int, int>>, int>& by_kernel) {
    const auto found = by_kernel.find(kernel);
    if (found != by_kernel.end()) return found->second;
    const int number = static_cast<int>(automaton_.states.size());
    by_kernel.emplace(kernel, number);
    State state;
    state.accessing_symbol = accessing_symbol;
    // -1 marks an empty entry, as 0 is a valid state and rule number.
    state.shift.fill(-1);
    state.go_to.fill(-1);
    state.reduce.fill(-1);
    for (const auto& [rule, dot] : kernel) state.items.push_back({rule, dot});
    state.kernel_count = static_cast<int>(kernel.size());
    // Closure: the rules of each nonterminal after a dot, in rule order.
    std::array<bool, kNonterminalCount> added{};
    // Indexed because the closure appends to the items being walked, so added items are expanded
    // in turn.
    for (std::size_t i = 0; i < state.items.size(); ++i) {
      const int next = NextSymbol(state.items[i]);
      // A complete item gives -1, which is no nonterminal. The flag keeps left-recursive rules
      // such as rule 51 from adding themselves without end.
      if (!IsNonterminal(next) || added[static_cast<std::size_t>(NonterminalIndex(next))]) continue;
      added[static_cast<std::size_t>(NonterminalIndex(next))] = true;
      for (int r = 0; r < static_cast<int>(rules_.size()); ++r) {
        if (rules_[r].lhs == next) state.items.push_back({r, 0});
      }
    }
    // Look-aheads run parallel to items by index, so items must not be added or reordered after
    // this.
    state.lookaheads.assign(state.items.size(), TerminalSet());
    // The item {0, 1} is rule 0 with the dot after dxf_file, just before the end of input.
    if (accessing_symbol == grammar::dxf_file && number > 0 && kernel.size() == 1 &&
        kernel[0] == std::pair<int, int>{0, 1}) {
      automaton_.accept_state = number;
    }
    automaton_.states.push_back(std::move(state));
    return number;
  }

  /// Index of item (rule, dot) in `state`, -1 if absent.
  static int FindItem(const State& state, int rule, int dot) {
    for (std::size_t i = 0; i < state.items.size(); ++i) {
      if (state.items[i].rule == rule && state.items[i].dot == dot) return static_cast<int>(i);
    }
    return -1;
  }

  // Phase 3: look-aheads. Starting from the empty sets, spread look-aheads
  // within each state (closure: B -> . g gets FIRST of what follows B, plus
  // the look-ahead of the item when that rest is nullable) and along the
  // transitions (an item passes its look-ahead to its advanced copy), until
  // nothing changes. The fixpoint is the LALR(1) look-ahead of every item.
  void ComputeLookaheads() {
    // Empty sets suffice as a start because rule 0 names the end of input itself: the rules of
    // dxf_file receive $end as the FIRST of what follows, and it spreads from there.
    bool changed = true;
    while (changed) {
      changed = false;
      for (State& state : automaton_.states) {
        bool inner = true;
        while (inner) {
          inner = false;
          for (std::size_t i = 0; i < state.items.size(); ++i) {
            const int next = NextSymbol(state.items[i]);
            if (!IsNonterminal(next)) continue;
            const TerminalSet spread =
                FirstOfRest(state.items[i].rule, state.items[i].dot + 1, state.lookaheads[i]);
            for (std::size_t j = 0; j < state.items.size(); ++j) {
              if (state.items[j].dot != 0 || rules_[state.items[j].rule].lhs != next) continue;
              const TerminalSet merged = state.lookaheads[j] | spread;
              if (merged != state.lookaheads[j]) {
                state.lookaheads[j] = merged;
                // Only the inner loop needs to repeat: the state settles completely before it
                // passes anything on, and changed is set when a transition target gains a token.
                inner = true;
              }
            }
          }
        }
        for (std::size_t i = 0; i < state.items.size(); ++i) {
          const int next = NextSymbol(state.items[i]);
          if (next < 0 || next == kEndOfInput) continue;
          const int target = IsTerminal(next)
                                 ? state.shift[static_cast<std::size_t>(TerminalIndex(next))]
                                 : state.go_to[static_cast<std::size_t>(NonterminalIndex(next))];
          State& to = automaton_.states[static_cast<std::size_t>(target)];
          // The item is always found, because the target's kernel was built by advancing every
          // item that has this symbol after its dot.
          const int k = FindItem(to, state.items[i].rule, state.items[i].dot + 1);
          const TerminalSet merged = to.lookaheads[static_cast<std::size_t>(k)] | state.lookaheads[i];
          if (merged != to.lookaheads[static_cast<std::size_t>(k)]) {
            to.lookaheads[static_cast<std::size_t>(k)] = merged;
            changed = true;
          }
        }
      }
    }
  }

  /// True when all `candidates` belong to one of the permitted rule choices.
  bool IsPermittedChoice(const std::vector<int>& candidates) const {
    for (const RuleChoice& choice : choices_) {
      const auto in_choice = [&](int rule) {
        return std::find(choice.rules, choice.rules + choice.count, rule) != choice.rules + choice.count;
      };
      // A subset of a choice is enough: {15, 17} is allowed by {13, 15, 17}, while {13, 41} mixes
      // two choices and is a conflict.
      if (std::all_of(candidates.begin(), candidates.end(), in_choice)) return true;
    }
    return false;
  }

  static std::string ConflictMessage(const char* kind, std::size_t state, Symbol terminal) {
    std::string text(kind);
    text.append(" conflict in state ").append(std::to_string(state)).append(" on ").append(SymbolName(terminal));
    return text;
  }

  // Phase 4: reductions per terminal, conflicts, default reductions.
  [[nodiscard]] bool BuildActions(std::string* error) {
    for (std::size_t s = 0; s < automaton_.states.size(); ++s) {
      State& state = automaton_.states[s];
      for (int t = 0; t < kTerminalCount; ++t) {
        // Rules whose complete items in this state have terminal t in their look-ahead.
        std::vector<int> candidates;
        for (std::size_t i = 0; i < state.items.size(); ++i) {
          if (NextSymbol(state.items[i]) < 0 && state.lookaheads[i].test(static_cast<std::size_t>(t))) {
            candidates.push_back(state.items[i].rule);
          }
        }
        if (candidates.empty()) continue;
        std::sort(candidates.begin(), candidates.end());
        const Symbol terminal = grammar::TerminalAt(t);
        // No precedence is applied between shifting and reducing, so every such clash is an error,
        // even for rules in a permitted choice.
        if (state.shift[static_cast<std::size_t>(t)] >= 0) {
          *error = ConflictMessage("shift/reduce", s, terminal);
          error->append(": shift or reduce rule ").append(std::to_string(candidates[0]));
          return false;
        }
        if (candidates.size() > 1) {
          if (!IsPermittedChoice(candidates)) {
            *error = ConflictMessage("reduce/reduce", s, terminal);
            error->append(": rules");
            for (int rule : candidates) error->append(" ").append(std::to_string(rule));
            return false;
          }
          // Records each resolved conflict with all its candidates. They are sorted, so
          // candidates[0] is the lowest rule: {41, 78} gives 41.
          automaton_.choices.push_back({static_cast<int>(s), t, candidates, candidates[0]});
        }
        state.reduce[static_cast<std::size_t>(t)] = static_cast<int16_t>(candidates[0]);
      }
      // Counts the terminals that select each rule, to make the most frequent one the default.
      // After a header variable's name, rule 13 holds V_STRING, 17 holds V_INT, and 15 holds
      // V_REAL and K_ENDSEC, so 15 wins by two to one.
      std::map<int, int> terminals_per_rule;
      for (int16_t rule : state.reduce) {
        if (rule >= 0) ++terminals_per_rule[rule];
      }
      state.reduction_count = static_cast<int>(terminals_per_rule.size());
      int best = 0;
      for (const auto& [rule, count] : terminals_per_rule) {
        if (count > best) {  // ascending rule order: a tie keeps the lower rule
          best = count;
          state.default_reduction = rule;
        }
      }
    }
    if (automaton_.accept_state < 0) {
      *error = "no accept state";
      return false;
    }
    return true;
  }

  std::span<const Rule> rules_;
  std::span<const RuleChoice> choices_;
  Automaton& automaton_;
  // Both arrays are indexed by NonterminalIndex, filled in the first phase and only read
  // afterwards.
  std::array<bool, kNonterminalCount> nullable_{};
  std::array<TerminalSet, kNonterminalCount> first_{};
};

/// Longest path in states from `state`, by depth-first search; -1 on a cycle.
int LongestPathFrom(const Automaton& automaton, int state, std::vector<int>& longest,
                    std::vector<bool>& on_path, int* cycle_state) {
  const auto index = static_cast<std::size_t>(state);
  // Meeting a state that is still on the current path means the stack can repeat this stretch
  // without limit.
  if (on_path[index]) {
    *cycle_state = state;
    return -1;
  }
  // 0 means not yet computed, as a finished state counts at least itself. Reusing results keeps
  // shared paths from being walked again.
  if (longest[index] > 0) return longest[index];
  on_path[index] = true;
  int deepest = 0;
  const State& from = automaton.states[index];
  const auto follow = [&](int16_t target) {
    // Once a cycle is found, deepest stays -1 and the remaining targets are skipped.
    if (target < 0 || deepest < 0) return;
    const int below = LongestPathFrom(automaton, target, longest, on_path, cycle_state);
    deepest = below < 0 ? -1 : std::max(deepest, below);
  };
  for (int16_t target : from.shift) follow(target);
  for (int16_t target : from.go_to) follow(target);
  // Cleared on leaving, so reaching this state again by another branch does not count as a cycle.
  on_path[index] = false;
  if (deepest < 0) return -1;
  longest[index] = deepest + 1;
  return longest[index];
}

}  // namespace

// The depth counts states and includes start state 0. Left-recursive lists stay bounded because
// each element is reduced before the next is pushed; a rule that nests in itself or recurses on
// the right makes a cycle and has no bound. On failure depth is left at -1.
bool DeepestStack(const Automaton& automaton, int* depth, std::string* error) {
  std::vector<int> longest(automaton.states.size(), 0);
  std::vector<bool> on_path(automaton.states.size(), false);
  int cycle_state = -1;
  *depth = LongestPathFrom(automaton, 0, longest, on_path, &cycle_state);
  if (*depth < 0) {
    *error = "state " + std::to_string(cycle_state) + " can be pushed again above itself";
    return false;
  }
  return true;
}

// Discards any earlier contents of the automaton first, so one object can be reused for several
// builds.
bool BuildAutomaton(std::span<const Rule> rules, std::span<const RuleChoice> choices,
                    Automaton* automaton, std::string* error) {
  *automaton = Automaton();
  Builder builder(rules, choices, *automaton);
  return builder.Run(error);
}

std::string FormatItem(std::span<const Rule> rules, const Item& item) {
  const Rule& rule = rules[static_cast<std::size_t>(item.rule)];
  std::string text = SymbolName(rule.lhs);
  text += " ->";
  // Runs one step past the last symbol so that a dot at the end is printed too: rule 77 with dot 2
  // gives "value_pairs -> value_pairs V_INT .".
  for (int i = 0; i <= rule.length; ++i) {
    if (i == item.dot) text += " .";
    if (i < rule.length) {
      text += ' ';
      text += SymbolName(rule.rhs[i]);
    }
  }
  return text;
}

}  // namespace orvin::lalr
