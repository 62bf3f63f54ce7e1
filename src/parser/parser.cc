#include "parser/parser.h"

#include <cassert>
#include <cstddef>
#include <cstdint>

#include "parser/grammar.h"

namespace orvin {
namespace {

#include "parse_tables.inc"

static_assert(kParseTerminalCount == kTerminalCount);
static_assert(kParseNonterminalCount == grammar::kNonterminalCount);
static_assert(kParseRuleCount == grammar::kRuleCount);

// note [stack bound]
// The parse tables have no cycle of shifts and gotos, so the stack of states
// only ever holds a path of the automaton from state 0. The table generator
// finds the longest such path, kMaxStackDepth states (20), and stops the
// build if the grammar ever allows an unbounded stack (a cycle, as from a
// right-recursive rule). The engine's stack of kStackLimit states is checked
// against that figure here, so no input can overflow it and the push only
// asserts it.
constexpr int kStackLimit = 150;
static_assert(kMaxStackDepth <= kStackLimit, "the stack must hold the deepest one the tables allow");

// note [list loops]
// Most tokens of a drawing extend a left-recursive list without an action,
// such as value_pairs -> value_pairs V_REAL: the state S after the list shifts
// the token into a state whose only move is to reduce that rule at once, which
// pops both and goes back to S from the state below. The net effect is that
// the token is consumed and S stays on top, so without the trace the engine
// takes that shortcut. Nothing observable moves: no action runs in between,
// nothing is read between the shift and the reduction, and the trace (which
// shows every step) always takes the long way.
struct ListLoops {
  bool loop[kParseStateCount][kParseTerminalCount] = {};
};

constexpr ListLoops BuildListLoops() {
  // The nonterminal through which each state is entered, if any.
  int entered_by[kParseStateCount] = {};
  for (int& symbol : entered_by) symbol = -1;
  for (int below = 0; below < kParseStateCount; ++below) {
    for (int symbol = 0; symbol < kParseNonterminalCount; ++symbol) {
      const int target = kGotoTarget[below][symbol];
      if (target >= 0) entered_by[target] = symbol;
    }
  }
  ListLoops loops;
  for (int state = 0; state < kParseStateCount; ++state) {
    if (entered_by[state] < 0) continue;
    for (int terminal = 0; terminal < kParseTerminalCount; ++terminal) {
      const int next = kShiftTarget[state][terminal];
      if (next < 0 || next == kAcceptState || kStateHasShifts[next] ||
          kReductionCount[next] != 1) {
        continue;
      }
      const int rule = kDefaultReduction[next];
      loops.loop[state][terminal] = kRuleLength[rule] == 2 && !kRuleHasAction[rule] &&
                                    kRuleLeftSide[rule] == entered_by[state];
    }
  }
  return loops;
}

constexpr ListLoops kListLoops = BuildListLoops();

constexpr bool NoLoopTakesTheEnd() {
  for (const auto& state : kListLoops.loop) {
    if (state[0]) return false;
  }
  return true;
}
static_assert(NoLoopTakesTheEnd(), "yylexWhile() hands back a value that is no token through index 0");

// What the engine does in each state, and which rule it reduces for each
// terminal it cannot shift, in one table each, as the plain tables say:
// a state reads a token when it can shift or has more than one reduction.
// A rule's length, left side and action side by side, read in one load.
struct RuleStep {
  int16_t left_side = 0;
  uint8_t length = 0;
  grammar::Action action = grammar::Action::kNone;
};

struct StepTables {
  bool reads[kParseStateCount] = {};
  int16_t reduce[kParseStateCount][kParseTerminalCount] = {};
  RuleStep rules[kParseRuleCount] = {};
};

constexpr StepTables BuildStepTables() {
  StepTables tables;
  for (int rule = 0; rule < kParseRuleCount; ++rule) {
    tables.rules[rule] = RuleStep{kRuleLeftSide[rule], kRuleLength[rule], kRuleAction[rule]};
  }
  for (int state = 0; state < kParseStateCount; ++state) {
    tables.reads[state] = kStateHasShifts[state] || kReductionCount[state] > 1;
    for (int terminal = 0; terminal < kParseTerminalCount; ++terminal) {
      tables.reduce[state][terminal] =
          kReduceRule[state][terminal] >= 0 ? kReduceRule[state][terminal] : kDefaultReduction[state];
    }
  }
  return tables;
}

constexpr StepTables kStepTables = BuildStepTables();
static_assert(kParseTerminalCount == kTerminalCount && grammar::TerminalIndex(K_DIMENSION) == TokenIndex(K_DIMENSION),
              "yylexWhile() indexes the loops as the tables do");

/// A trace line under construction; no allocation, no stdio.
class TraceLine {
 public:
  TraceLine& Text(const char* text) {
    while (*text != '\0' && length_ < kCapacity) buffer_[length_++] = *text++;
    return *this;
  }
  TraceLine& Decimal(int value) {
    if (value < 0) {
      Text("-");
      return Digits(static_cast<unsigned>(-static_cast<long>(value)), 10);
    }
    return Digits(static_cast<unsigned>(value), 10);
  }
  TraceLine& Octal(unsigned value) { return Digits(value, 8); }
  void WriteTo(DosTextWriter& out) const { out.Write(std::string_view(buffer_, length_)); }

 private:
  static constexpr std::size_t kCapacity = 80;

  TraceLine& Digits(unsigned value, unsigned base) {
    char digits[16];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + value % base);
      value /= base;
    } while (value != 0);
    while (count > 0 && length_ < kCapacity) buffer_[length_++] = digits[--count];
    return *this;
  }

  char buffer_[kCapacity];
  std::size_t length_ = 0;
};

}  // namespace

Parser::Parser(TokenSource& tokens, ActionSink& actions, DosTextWriter& trace,
               DosTextWriter& errors, bool parser_trace)
    : tokens_(tokens), actions_(actions), trace_(trace), errors_(errors),
      parser_trace_(parser_trace) {}

// note [reduction moments]
// When an action runs decides what it finds in the GroupStore, which holds
// only the latest value of each group code. The engine asks the scanner for
// a token only when the state needs one to decide: a state without shifts and
// with a single reduction reduces at once, before the next pair is scanned
// ("at once": the empty marker rules that set an entity's defaults, the
// SOLID/3DFACE keyword, ENDBLK, ENDTAB, SEQEND). A state that shifts reads the
// next token first, and if it cannot shift it takes its default reduction,
// whether or not that token may legally follow ("next": an entity is reduced
// on the keyword pair after its value pairs, which leaves its values in
// place). Packing the tables (merging defaults into shifting states, reducing
// before reading elsewhere) would move these moments, so the tables keep one
// plain entry per state and terminal, and errors are found only in states
// without any reduction.
int16_t Parser::Parse() {
  int16_t stack[kStackLimit];
  int depth = 0;
  int state = 0;
  int16_t lookahead = -1;  // -1: none read yet
  // A copy the calls through tokens_ and actions_ cannot change.
  const bool trace = parser_trace_;
  const auto read = [&] {
    if (lookahead < 0) {
      const int16_t token = tokens_.yylex();
      lookahead = token < 0 ? int16_t{0} : token;
    }
  };

  for (;;) {
    // Push.
    if (trace) {
      TraceLine line;
      line.Text("state ").Decimal(state).Text(", char 0").Octal(static_cast<uint16_t>(lookahead)).Text("\n");
      line.WriteTo(trace_);
    }
    assert(depth < kStackLimit);  // note [stack bound]
    stack[depth++] = static_cast<int16_t>(state);

    // Decide: shift when the state can and the look-ahead fits.
    int rule = -1;
    if (state == kAcceptState) {
      read();
      if (lookahead == kEndOfInput) return 0;
    } else if (kStepTables.reads[state]) {
      read();
      int terminal = grammar::TerminalIndex(lookahead);
      if (!trace) {
        if (terminal >= 0 && kListLoops.loop[state][terminal]) {
          const int16_t token = tokens_.yylexWhile(kListLoops.loop[state]);
          lookahead = token < 0 ? int16_t{0} : token;
          terminal = grammar::TerminalIndex(lookahead);
        }
      }
      if (terminal >= 0 && kShiftTarget[state][terminal] >= 0) {
        state = kShiftTarget[state][terminal];
        lookahead = -1;
        continue;
      }
      rule = terminal >= 0 ? kStepTables.reduce[state][terminal] : kDefaultReduction[state];
    } else {
      rule = kDefaultReduction[state];  // the only reduction, without reading
    }

    // Error: neither a shift nor a reduction. Nothing is recovered; the pop
    // lines show the stack from the top down, and the bottom state uncovers -1.
    if (rule < 0) {
      ReportError("syntax error");
      if (trace) {
        while (depth > 0) {
          --depth;
          TraceLine line;
          line.Text("error recovery pops state ").Decimal(stack[depth]).Text(", uncovers ")
              .Decimal(depth > 0 ? stack[depth - 1] : -1).Text("\n");
          line.WriteTo(trace_);
        }
      }
      return 1;
    }

    // Reduce: pop the right side, go to the left side, run the action.
    if (trace) {
      TraceLine line;
      line.Text("reduce ").Decimal(rule).Text("\n");
      line.WriteTo(trace_);
    }
    const RuleStep step = kStepTables.rules[rule];
    depth -= step.length;
    assert(depth >= 1);
    state = kGotoTarget[stack[depth - 1]][step.left_side];
    const grammar::Action action = step.action;
    if (action != grammar::Action::kNone && !actions_.OnReduce(action, rule)) return 1;
  }
}

void Parser::ReportError(const char* message) {
  errors_.Write(message);
  errors_.Write(": ");
  errors_.Write(tokens_.last_line());
  errors_.Put('\n');
}

}  // namespace orvin
