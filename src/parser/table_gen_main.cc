// The table generator, run at build time: builds the LALR(1) automaton of the
// DXF grammar and writes the engine's tables (parse_tables.inc) and a readable
// report of every state (parse_states.txt). Any conflict outside the two rule
// choices, or a stack without a bound, stops it with a message, and so the
// build.

#include <cstdio>
#include <string>

#include "parser/grammar.h"
#include "parser/lalr.h"

namespace {

using orvin::kTerminalCount;
using orvin::grammar::ActionName;
using orvin::grammar::kNonterminalCount;
using orvin::grammar::kRuleCount;
using orvin::grammar::Rules;
using orvin::grammar::SymbolName;
using orvin::grammar::TerminalAt;
using orvin::lalr::Automaton;
using orvin::lalr::State;

// The figures of this grammar: a change to the grammar that moves them is
// meant to be noticed, so the generated file asserts them.
constexpr int kExpectedStates = 135;
constexpr int kExpectedRules = 81;
constexpr int kExpectedNonterminals = 40;
constexpr int kExpectedTerminals = 43;
constexpr int kExpectedStackDepth = 20;

class File {
 public:
  explicit File(const char* path) : path_(path), file_(std::fopen(path, "w")) {}
  ~File() {
    if (file_ != nullptr) std::fclose(file_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  [[nodiscard]] std::FILE* get() const { return file_; }
  [[nodiscard]] bool Close() {
    const bool ok = file_ != nullptr && std::ferror(file_) == 0 && std::fclose(file_) == 0;
    file_ = nullptr;
    return ok;
  }
  [[nodiscard]] const char* path() const { return path_; }

 private:
  const char* path_;
  std::FILE* file_;
};

template <typename Value>
void WriteRow(std::FILE* out, const Value* values, int count) {
  std::fputs("{", out);
  for (int i = 0; i < count; ++i) std::fprintf(out, "%s%d", i == 0 ? "" : ",", static_cast<int>(values[i]));
  std::fputs("}", out);
}

template <typename Get>
void WriteArray(std::FILE* out, const char* type, const char* name, const char* what, int count, Get get) {
  std::fprintf(out, "\n// %s\nconstexpr %s %s[%d] = {", what, type, name, count);
  for (int i = 0; i < count; ++i) {
    if (i % 16 == 0) std::fputs("\n   ", out);
    std::fprintf(out, " %d,", static_cast<int>(get(i)));
  }
  std::fputs("\n};\n", out);
}

template <std::size_t N>
void WriteMatrix(std::FILE* out, const char* name, const char* what, const Automaton& automaton,
                 const std::array<int16_t, N> State::*row) {
  std::fprintf(out, "\n// %s\nconstexpr int16_t %s[%zu][%zu] = {\n", what, name, automaton.states.size(), N);
  for (std::size_t s = 0; s < automaton.states.size(); ++s) {
    std::fputs("    ", out);
    WriteRow(out, (automaton.states[s].*row).data(), static_cast<int>(N));
    std::fprintf(out, ",  // %zu\n", s);
  }
  std::fputs("};\n", out);
}

void WriteTables(std::FILE* out, const Automaton& automaton, int stack_depth) {
  const auto rules = Rules();
  const auto& states = automaton.states;
  std::fputs(
      "// Parse tables of the DXF grammar, written by orvin_table_gen from\n"
      "// src/parser/grammar.cc at build time. Do not edit.\n"
      "// Terminal index: 0 end of input, token - 256 for tokens 257..298.\n"
      "// Nonterminal index: grammar::Nonterminal - 300. -1 marks no entry.\n",
      out);
  std::fprintf(out, "\nconstexpr int kParseStateCount = %zu;\n", states.size());
  std::fprintf(out, "constexpr int kParseRuleCount = %d;\n", static_cast<int>(rules.size()));
  std::fprintf(out, "constexpr int kParseNonterminalCount = %d;\n", kNonterminalCount);
  std::fprintf(out, "constexpr int kParseTerminalCount = %d;\n", kTerminalCount);
  std::fprintf(out, "// The state reached with dxf_file on the stack.\nconstexpr int kAcceptState = %d;\n",
               automaton.accept_state);
  WriteArray(out, "int16_t", "kRuleLeftSide", "Nonterminal index of each rule's left side.",
             static_cast<int>(rules.size()), [&](int r) { return rules[r].lhs - orvin::grammar::kFirstNonterminal; });
  WriteArray(out, "uint8_t", "kRuleLength", "Symbols on each rule's right side.", static_cast<int>(rules.size()),
             [&](int r) { return rules[r].length; });
  WriteArray(out, "bool", "kRuleHasAction", "Whether the converter has an action for the rule.",
             static_cast<int>(rules.size()), [&](int r) { return rules[r].has_action ? 1 : 0; });
  std::fprintf(out, "\n// The converter's action for each rule.\nconstexpr grammar::Action kRuleAction[%d] = {\n",
               static_cast<int>(rules.size()));
  for (int r = 0; r < static_cast<int>(rules.size()); ++r) {
    std::fprintf(out, "    grammar::Action::%s,  // %d\n", ActionName(rules[r].action), r);
  }
  std::fputs("};\n", out);
  std::fprintf(out,
               "\n// The deepest stack any input can build, in states: the longest path of\n"
               "// shifts and gotos from state 0 (there is no cycle).\n"
               "constexpr int kMaxStackDepth = %d;\n",
               stack_depth);
  WriteMatrix(out, "kShiftTarget", "Target state of the shift on each terminal.", automaton, &State::shift);
  WriteMatrix(out, "kGotoTarget", "Target state of the goto on each nonterminal.", automaton, &State::go_to);
  WriteMatrix(out, "kReduceRule", "Rule reduced on each terminal, after the rule choices.", automaton,
              &State::reduce);
  const int count = static_cast<int>(states.size());
  WriteArray(out, "int16_t", "kDefaultReduction", "Rule reduced on any other terminal.", count,
             [&](int s) { return states[s].default_reduction; });
  WriteArray(out, "bool", "kStateHasShifts", "Whether the state shifts some terminal.", count,
             [&](int s) { return states[s].has_shifts ? 1 : 0; });
  WriteArray(out, "uint8_t", "kReductionCount", "Distinct rules the state can reduce.", count,
             [&](int s) { return states[s].reduction_count; });
  std::fprintf(out,
               "\nstatic_assert(kParseStateCount == %d, \"states of the DXF grammar\");\n"
               "static_assert(kParseRuleCount == %d, \"rules counting rule 0\");\n"
               "static_assert(kParseNonterminalCount == %d, \"nonterminals counting $accept\");\n"
               "static_assert(kParseTerminalCount == %d, \"terminals counting the end of input\");\n"
               "static_assert(kAcceptState > 0 && kAcceptState < kParseStateCount, \"accept state\");\n"
               "static_assert(kMaxStackDepth == %d, \"deepest parser stack\");\n",
               kExpectedStates, kExpectedRules, kExpectedNonterminals, kExpectedTerminals, kExpectedStackDepth);
}

std::string TerminalList(const orvin::lalr::TerminalSet& set) {
  std::string text;
  for (int t = 0; t < kTerminalCount; ++t) {
    if (!set.test(static_cast<std::size_t>(t))) continue;
    if (!text.empty()) text += ' ';
    text += SymbolName(TerminalAt(t));
  }
  return text;
}

void WriteReport(std::FILE* out, const Automaton& automaton, int stack_depth) {
  const auto rules = Rules();
  std::fprintf(out, "DXF grammar: %zu states, %d rules, %d nonterminals, %d terminals; accept state %d\n",
               automaton.states.size(), kRuleCount, kNonterminalCount, kTerminalCount, automaton.accept_state);
  std::fprintf(out, "Deepest parser stack: %d states\n", stack_depth);
  std::fputs("\nRule choices (lowest-numbered rule whose look-ahead fits):\n", out);
  for (const auto& choice : automaton.choices) {
    std::fprintf(out, "  state %d on %s: rules", choice.state, SymbolName(TerminalAt(choice.terminal)));
    for (int rule : choice.candidates) std::fprintf(out, " %d", rule);
    std::fprintf(out, " -> %d\n", choice.chosen);
  }
  std::fputs("\nRules:\n", out);
  for (int r = 0; r < static_cast<int>(rules.size()); ++r) {
    if (rules[r].has_action) {
      std::fprintf(out, "  %2d %s   {%s}\n", r, orvin::lalr::FormatItem(rules, {r, -1}).c_str(),
                   ActionName(rules[r].action));
    } else {
      std::fprintf(out, "  %2d %s\n", r, orvin::lalr::FormatItem(rules, {r, -1}).c_str());
    }
  }
  for (std::size_t s = 0; s < automaton.states.size(); ++s) {
    const State& state = automaton.states[s];
    std::fprintf(out, "\n\nstate %zu", s);
    if (state.accessing_symbol >= 0) std::fprintf(out, "  (after %s)", SymbolName(state.accessing_symbol));
    if (static_cast<int>(s) == automaton.accept_state) std::fputs("  accept state", out);
    std::fputs("\n\n", out);
    for (std::size_t i = 0; i < state.items.size(); ++i) {
      const auto& item = state.items[i];
      std::fprintf(out, "  %c %s", static_cast<int>(i) < state.kernel_count ? '*' : ' ',
                   orvin::lalr::FormatItem(rules, item).c_str());
      if (item.dot == rules[item.rule].length) {
        std::fprintf(out, "   [%s]", TerminalList(state.lookaheads[i]).c_str());
      }
      std::fputs("\n", out);
    }
    std::fputs("\n", out);
    if (static_cast<int>(s) == automaton.accept_state) std::fputs("    $end  accept\n", out);
    for (int t = 0; t < kTerminalCount; ++t) {
      if (state.shift[t] >= 0) std::fprintf(out, "    %-12s shift, go to state %d\n", SymbolName(TerminalAt(t)), state.shift[t]);
    }
    for (int n = 0; n < kNonterminalCount; ++n) {
      if (state.go_to[n] >= 0) {
        std::fprintf(out, "    %-20s go to state %d\n", SymbolName(n + orvin::grammar::kFirstNonterminal),
                     state.go_to[n]);
      }
    }
    for (int t = 0; t < kTerminalCount; ++t) {
      if (state.reduce[t] >= 0) std::fprintf(out, "    %-12s reduce %d\n", SymbolName(TerminalAt(t)), state.reduce[t]);
    }
    if (state.default_reduction >= 0) {
      std::fprintf(out, "    %-12s reduce %d%s\n", "default", state.default_reduction,
                   state.has_shifts || state.reduction_count > 1 ? " (after reading a look-ahead)"
                                                                 : " (without reading)");
    } else if (static_cast<int>(s) != automaton.accept_state) {
      std::fprintf(out, "    %-12s error\n", "default");
    } else {
      std::fprintf(out, "    %-12s error\n", "otherwise");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: orvin_table_gen parse_tables.inc parse_states.txt\n");
    return 2;
  }
  Automaton automaton;
  std::string error;
  if (!orvin::lalr::BuildAutomaton(Rules(), orvin::grammar::RuleChoices(), &automaton, &error)) {
    std::fprintf(stderr, "orvin_table_gen: the DXF grammar is not LALR(1) as intended: %s\n", error.c_str());
    return 1;
  }
  int stack_depth = 0;
  if (!orvin::lalr::DeepestStack(automaton, &stack_depth, &error)) {
    std::fprintf(stderr, "orvin_table_gen: the parser stack of the DXF grammar has no bound: %s\n",
                 error.c_str());
    return 1;
  }
  File tables(argv[1]);
  File report(argv[2]);
  if (tables.get() == nullptr || report.get() == nullptr) {
    std::fprintf(stderr, "orvin_table_gen: cannot create %s\n", tables.get() == nullptr ? argv[1] : argv[2]);
    return 1;
  }
  WriteTables(tables.get(), automaton, stack_depth);
  WriteReport(report.get(), automaton, stack_depth);
  const bool tables_ok = tables.Close();
  const bool report_ok = report.Close();
  if (!tables_ok || !report_ok) {
    std::fprintf(stderr, "orvin_table_gen: cannot write %s\n", !tables_ok ? argv[1] : argv[2]);
    std::remove(argv[1]);
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
