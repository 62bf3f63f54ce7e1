#include "parser/lalr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "parser/grammar.h"

namespace orvin {
namespace generated {
#include "parse_tables.inc"
}  // namespace generated
namespace {

using grammar::Rules;
using lalr::Automaton;

Automaton BuildDxfAutomaton() {
  Automaton automaton;
  std::string error;
  EXPECT_TRUE(lalr::BuildAutomaton(Rules(), grammar::RuleChoices(), &automaton, &error)) << error;
  return automaton;
}

int T(int token) { return grammar::TerminalIndex(token); }

TEST(LalrConstruction, FiguresOfTheDxfGrammar) {
  const Automaton automaton = BuildDxfAutomaton();
  EXPECT_EQ(automaton.states.size(), 135u);
  EXPECT_EQ(Rules().size(), 81u);
  EXPECT_EQ(grammar::kNonterminalCount, 40);
  EXPECT_EQ(kTerminalCount, 43);

  // State 0 is the start state: its only kernel item is "$accept -> . dxf_file $end".
  const lalr::State& start = automaton.states[0];
  ASSERT_EQ(start.kernel_count, 1);
  EXPECT_EQ(start.items[0].rule, 0);
  EXPECT_EQ(start.items[0].dot, 0);

  // The accept state is the goto of state 0 on dxf_file; it shifts nothing
  // (the end of the input is never shifted) and reduces nothing.
  ASSERT_GT(automaton.accept_state, 0);
  EXPECT_EQ(start.go_to[grammar::NonterminalIndex(grammar::dxf_file)], automaton.accept_state);
  const lalr::State& accept = automaton.states[automaton.accept_state];
  EXPECT_FALSE(accept.has_shifts);
  EXPECT_EQ(accept.default_reduction, -1);
  EXPECT_EQ(accept.items.size(), 1u);
}

TEST(LalrConstruction, RulesWithActions) {
  const std::vector<int> expected = {23, 39, 43, 44, 45, 46, 47, 49, 52, 53, 58, 59, 60,
                                     61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73};
  std::vector<int> with_action;
  for (int r = 0; r < static_cast<int>(Rules().size()); ++r) {
    if (Rules()[r].has_action) with_action.push_back(r);
  }
  EXPECT_EQ(with_action, expected);
}

TEST(LalrConstruction, OnlyTheTwoChoicesHaveSeveralReductions) {
  const Automaton automaton = BuildDxfAutomaton();
  // state -> (terminal -> rule) for every state with more than one reduction.
  std::map<std::set<int>, const lalr::State*> by_rules;
  for (const lalr::State& state : automaton.states) {
    if (state.reduction_count <= 1) continue;
    std::set<int> rules;
    for (int16_t rule : state.reduce) {
      if (rule >= 0) rules.insert(rule);
    }
    by_rules[rules] = &state;
  }
  ASSERT_EQ(by_rules.size(), 2u);

  const lalr::State* header = by_rules[{13, 15, 17}];
  ASSERT_NE(header, nullptr);
  EXPECT_FALSE(header->has_shifts);
  EXPECT_EQ(header->reduce[T(V_STRING)], 13);
  EXPECT_EQ(header->reduce[T(V_INT)], 17);
  EXPECT_EQ(header->reduce[T(V_REAL)], 15);
  EXPECT_EQ(header->reduce[T(K_ENDSEC)], 15);
  EXPECT_EQ(header->default_reduction, 15);

  const lalr::State* block = by_rules[{41, 78}];
  ASSERT_NE(block, nullptr);
  EXPECT_FALSE(block->has_shifts);
  EXPECT_EQ(block->reduce[T(K_BLOCK)], 41);
  EXPECT_EQ(block->reduce[T(K_ENDSEC)], 41);
  EXPECT_EQ(block->reduce[T(V_STRING)], 78);
  EXPECT_EQ(block->reduce[T(V_INT)], 78);
  EXPECT_EQ(block->default_reduction, 41);  // two terminals each: the tie goes to 41

  // Every resolved conflict lies in one of these two states.
  ASSERT_FALSE(automaton.choices.empty());
  for (const lalr::ResolvedChoice& choice : automaton.choices) {
    const lalr::State* state = &automaton.states[choice.state];
    EXPECT_TRUE(state == header || state == block) << "choice in state " << choice.state;
    EXPECT_EQ(choice.chosen, *std::min_element(choice.candidates.begin(), choice.candidates.end()));
  }
}

TEST(LalrConstruction, ConflictsOutsideTheChoicesFail) {
  Automaton automaton;
  std::string error;
  // Without the permitted choices the header variable's marks collide (the
  // first terminal in number order where they do is K_ENDSEC).
  EXPECT_FALSE(lalr::BuildAutomaton(Rules(), {}, &automaton, &error));
  EXPECT_NE(error.find("reduce/reduce conflict"), std::string::npos) << error;
  EXPECT_NE(error.find("on K_ENDSEC: rules 15 17"), std::string::npos) << error;

  // dxf_file -> dxf_file dxf_file | K_LINE is ambiguous: shift or reduce on K_LINE.
  using namespace grammar;
  const Rule ambiguous[] = {
      {accept, false, 2, {dxf_file, kEndOfInput}},
      {dxf_file, false, 2, {dxf_file, dxf_file}},
      {dxf_file, false, 1, {K_LINE}},
  };
  error.clear();
  EXPECT_FALSE(lalr::BuildAutomaton(ambiguous, RuleChoices(), &automaton, &error));
  EXPECT_NE(error.find("shift/reduce conflict"), std::string::npos) << error;
  EXPECT_NE(error.find("K_LINE"), std::string::npos) << error;
}

// The generated tables are what the construction built, entry by entry.
TEST(LalrConstruction, GeneratedTablesMatchTheConstruction) {
  const Automaton automaton = BuildDxfAutomaton();
  ASSERT_EQ(generated::kParseStateCount, static_cast<int>(automaton.states.size()));
  EXPECT_EQ(generated::kAcceptState, automaton.accept_state);
  for (int r = 0; r < generated::kParseRuleCount; ++r) {
    EXPECT_EQ(generated::kRuleLength[r], Rules()[r].length);
    EXPECT_EQ(generated::kRuleLeftSide[r], grammar::NonterminalIndex(Rules()[r].lhs));
    EXPECT_EQ(generated::kRuleHasAction[r], Rules()[r].has_action);
  }
  for (int s = 0; s < generated::kParseStateCount; ++s) {
    const lalr::State& state = automaton.states[s];
    for (int t = 0; t < kTerminalCount; ++t) {
      EXPECT_EQ(generated::kShiftTarget[s][t], state.shift[t]);
      EXPECT_EQ(generated::kReduceRule[s][t], state.reduce[t]);
    }
    for (int n = 0; n < grammar::kNonterminalCount; ++n) {
      EXPECT_EQ(generated::kGotoTarget[s][n], state.go_to[n]);
    }
    EXPECT_EQ(generated::kDefaultReduction[s], state.default_reduction);
    EXPECT_EQ(generated::kStateHasShifts[s], state.has_shifts);
    EXPECT_EQ(generated::kReductionCount[s], state.reduction_count);
  }
}

// The generated rule-to-action table is the grammar's. It is written by the
// actions' names, so a name table out of step with the enumeration shows here.
TEST(LalrConstruction, GeneratedActionsAreTheGrammars) {
  for (int r = 0; r < generated::kParseRuleCount; ++r) {
    EXPECT_EQ(generated::kRuleAction[r], Rules()[r].action)
        << "rule " << r << ": " << grammar::ActionName(generated::kRuleAction[r]) << " vs "
        << grammar::ActionName(Rules()[r].action);
  }
}

// The stack bound is the construction's, and the generated tables carry it.
TEST(LalrConstruction, DeepestStackOfTheDxfGrammar) {
  int depth = 0;
  std::string error;
  ASSERT_TRUE(lalr::DeepestStack(BuildDxfAutomaton(), &depth, &error)) << error;
  EXPECT_EQ(depth, 20);
  EXPECT_EQ(generated::kMaxStackDepth, depth);
}

TEST(LalrConstruction, DeepestStackIsTheLongestPathOrNoneOnACycle) {
  using namespace grammar;
  // States 0 -K_SECTION-> 1 -header_section-> 2 -K_ENDSEC-> 3 is the longest
  // path (1 -K_LINE-> 4 and 0 -dxf_file-> accept are shorter): 4 states.
  const Rule nested[] = {
      {accept, false, 2, {dxf_file, kEndOfInput}},
      {dxf_file, false, 3, {K_SECTION, header_section, K_ENDSEC}},
      {header_section, false, 1, {K_LINE}},
  };
  // A right-recursive list: after K_LINE, another K_LINE enters the same
  // state again, so the stack grows with the input.
  const Rule right_recursive[] = {
      {accept, false, 2, {dxf_file, kEndOfInput}},
      {dxf_file, false, 2, {K_LINE, dxf_file}},
      {dxf_file, false, 1, {K_EOF}},
  };
  struct Case {
    std::span<const Rule> rules;
    bool bounded;
    int depth;
  };
  for (const Case& c : {Case{nested, true, 4}, Case{right_recursive, false, 0}}) {
    Automaton automaton;
    std::string error;
    ASSERT_TRUE(lalr::BuildAutomaton(c.rules, {}, &automaton, &error)) << error;
    int depth = -1;
    error.clear();
    EXPECT_EQ(lalr::DeepestStack(automaton, &depth, &error), c.bounded) << error;
    if (c.bounded) {
      EXPECT_EQ(depth, c.depth);
    } else {
      // The state named is the one after K_LINE, the only one on the cycle.
      int after_line = -1;
      for (std::size_t i = 0; i < automaton.states.size(); ++i) {
        if (automaton.states[i].accessing_symbol == K_LINE) after_line = static_cast<int>(i);
      }
      EXPECT_EQ(error, "state " + std::to_string(after_line) + " can be pushed again above itself");
    }
  }
}

}  // namespace
}  // namespace orvin
