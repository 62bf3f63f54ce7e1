/*
 * Feeds scripted token lists to the parse engine and checks when each action runs, what a failing
 * action does, which sequences are accepted and what the trace shows. The builders wrap section
 * bodies into whole token files, RunParse() parses one, and the tests compare the returned result,
 * event log, error text and trace. Token positions are 1-based, so the position of a token equals
 * the number of reads made once it has been read; the tests rely on this to compare positions with
 * read counts. The rule numbers are literal indexes into grammar::Rules(), so renumbering the
 * grammar means updating the case tables and the expected traces too.
 */
#include "parser/parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "parser/grammar.h"
#include "parser/lalr.h"
#include "parser_harness.h"

namespace orvin::testing {
namespace {

using Tokens = std::vector<int16_t>;

// Joins the parts in order; an empty part adds nothing, which is why a file with empty sections
// still has its fixed tokens at predictable positions.
Tokens Cat(std::initializer_list<Tokens> parts) {
  Tokens all;
  for (const Tokens& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// An ENTITIES-only file; body token k stands at position kE + k.
constexpr int kE = 2;
// Two tokens precede the body and two follow it, so EntitiesFile({K_LINE, V_REAL}) has six tokens,
// with K_LINE at position 3 (kE + 1) and the closing K_ENDSEC at 5.
Tokens EntitiesFile(const Tokens& body) { return Cat({{K_SECTION, N_ENTITIES}, body, {K_ENDSEC, K_EOF}}); }

// All four sections. With empty earlier sections, header body token k stands
// at kH + k, tables body token k at kT + k, blocks body token k at kB + k.
constexpr int kH = 2;
// Five tokens come before the tables body when the header is empty: K_SECTION, N_HEADER, K_ENDSEC,
// K_SECTION, N_TABLES. Each token put in the header moves this offset up by one.
constexpr int kT = 5;
// Three more than kT, for the K_ENDSEC, K_SECTION, N_BLOCKS that follow an empty tables body.
constexpr int kB = 8;
// Writes the sections in the fixed order HEADER, TABLES, BLOCKS, ENTITIES. The offsets above
// depend on the exact tokens placed between the bodies, so a change here must be carried over to
// them.
Tokens FullFile(const Tokens& header, const Tokens& tables, const Tokens& blocks, const Tokens& entities) {
  return Cat({{K_SECTION, N_HEADER}, header, {K_ENDSEC, K_SECTION, N_TABLES}, tables,
              {K_ENDSEC, K_SECTION, N_BLOCKS}, blocks, {K_ENDSEC, K_SECTION, N_ENTITIES}, entities,
              {K_ENDSEC, K_EOF}});
}

// --- When each action runs --------------------------------------------------

enum Moment { kAtOnce, kNext };

// Pairs a rule that has an action with an input that makes it run, and with the read after which
// its first run must come.
struct MomentCase {
  int rule;
  Tokens tokens;
  int last;  ///< position of the token that completes the rule (for an empty rule, the one before it)
  // kAtOnce expects the action with `last` tokens read; kNext expects one read more, because the
  // engine needs the look-ahead to know that the rule is complete.
  Moment moment;
};

// One LAYER table and one block, for the rules of the TABLES and BLOCKS sections.
const Tokens kTablesAndBlock = FullFile(
    {}, {K_TABLE, N_LAYER, V_INT, K_LAYER, V_STRING, V_INT, K_ENDTAB},
    {K_BLOCK, V_STRING, V_REAL, V_REAL, K_LINE, V_REAL, K_ENDBLK, V_STRING}, {});
// With kB = 8 this gives 15, the position of N_BLOCKS in kTablesAndBlock. K_BLOCK is then at 16
// and its second real at 19, which is kB2 + 4.
constexpr int kB2 = kB + 7;  // blocks body offset after the seven-token table

// Positions run from K_POLYLINE at 3 to V_STRING at 8. The string after K_SEQEND shows that rule
// 47 does not wait for it: the action must come after 7 reads, not 8.
const Tokens kPolyline =
    EntitiesFile({K_POLYLINE, V_INT, K_VERTEX, V_REAL, K_SEQEND, V_STRING});
const Tokens kSolid = EntitiesFile({K_SOLID, V_REAL});

// A rule closed by a fixed token such as K_ENDTAB or K_SEQEND can run at once, while one that ends
// in a list of pairs has to see a token that does not continue the list. For rule 58 the input has
// K_LINE at 3 and reals at 4 and 5, so `last` is 5 and the action is due after read 6, the
// K_ENDSEC.
const MomentCase kMomentCases[] = {
    {39, kTablesAndBlock, kT + 6, kNext},    // layer entry, reduced on K_ENDTAB
    {23, kTablesAndBlock, kT + 7, kAtOnce},  // LAYER table, right after K_ENDTAB
    {43, kTablesAndBlock, kB2 + 4, kAtOnce},  // block begins after its second real
    {44, kTablesAndBlock, kB2 + 7, kAtOnce},  // block ends at K_ENDBLK
    {45, kPolyline, kE + 1, kAtOnce},
    {46, kPolyline, kE + 2, kNext},  // after the POLYLINE's pairs, on K_VERTEX
    {49, kPolyline, kE + 4, kNext},  // the vertex, on K_SEQEND
    {47, kPolyline, kE + 5, kAtOnce},  // the polyline, right after K_SEQEND
    {52, kSolid, kE + 1, kAtOnce},
    {53, EntitiesFile({K_3DFACE, V_REAL}), kE + 1, kAtOnce},
    {67, kSolid, kE + 2, kNext},
    {58, EntitiesFile({K_LINE, V_REAL, V_REAL}), kE + 3, kNext},
    {59, EntitiesFile({K_DIMENSION, V_STRING}), kE + 1, kAtOnce},
    {60, EntitiesFile({K_DIMENSION, V_STRING}), kE + 2, kNext},
    {61, EntitiesFile({K_POINT, V_REAL}), kE + 2, kNext},
    {62, EntitiesFile({K_CIRCLE, V_REAL}), kE + 2, kNext},
    {63, EntitiesFile({K_ARC, V_REAL}), kE + 2, kNext},
    {64, EntitiesFile({K_TEXT, V_STRING}), kE + 1, kAtOnce},
    {65, EntitiesFile({K_TEXT, V_STRING}), kE + 2, kNext},
    {66, EntitiesFile({K_TRACE, V_REAL}), kE + 2, kNext},
    {68, EntitiesFile({K_SHAPE, V_STRING}), kE + 1, kAtOnce},
    {69, EntitiesFile({K_SHAPE, V_STRING}), kE + 2, kNext},
    {70, EntitiesFile({K_INSERT, V_STRING}), kE + 1, kAtOnce},
    {71, EntitiesFile({K_INSERT, V_STRING}), kE + 2, kNext},
    {72, EntitiesFile({K_ATTDEF, V_STRING}), kE + 2, kNext},
    {73, EntitiesFile({K_ATTRIB, V_STRING}), kE + 2, kNext},
};

// Only the first run of a rule is measured. A rule that does not run gives -1, which cannot equal
// an expected count, so a wrong input in the table fails as well.
TEST(ParserActions, EachActionRunsAtItsMoment) {
  for (const MomentCase& c : kMomentCases) {
    SCOPED_TRACE("rule " + std::to_string(c.rule));
    const ParseOutcome outcome = RunParse(c.tokens, false);
    EXPECT_EQ(outcome.result, 0) << outcome.errors;
    const int expected_reads = c.last + (c.moment == kNext ? 1 : 0);
    EXPECT_EQ(ReadsBeforeAction(outcome.events, c.rule), expected_reads)
        << (c.moment == kNext ? "expected after the next token" : "expected before the next token");
  }
}

// Keeps kMomentCases in step with the grammar, then checks on two inputs that the sink is called
// for rules with an action only.
TEST(ParserActions, TheMomentTableCoversEveryActionAndOnlyActionsAreCalled) {
  std::set<int> covered;
  for (const MomentCase& c : kMomentCases) covered.insert(c.rule);
  std::set<int> with_action;
  for (int r = 0; r < grammar::kRuleCount; ++r) {
    if (grammar::Rules()[r].has_action) with_action.insert(r);
  }
  // Comparing whole sets catches both directions: an action added to the grammar without a moment
  // case, and a case whose rule has no action.
  EXPECT_EQ(covered, with_action);

  for (const Tokens& tokens : {kTablesAndBlock, kPolyline}) {
    const ParseOutcome outcome = RunParse(tokens, false);
    for (const ParseEvent& event : outcome.events) {
      if (!event.is_read) {
        EXPECT_TRUE(with_action.count(event.value)) << "rule " << event.value;
      }
    }
  }
}

// Covers a failure with the look-ahead already read and one without it. In both the failed call
// must be the last event in the log.
TEST(ParserActions, AFailingActionStopsTheParse) {
  struct Case {
    int rule;
    Tokens tokens;
    int reads;  ///< tokens read when the action fails; none after it
  };
  // In the first case rule 58 is reduced on K_CIRCLE at position 5, so that token counts as read
  // although it belongs to the next entity. In the second, rule 43 runs right after position 19
  // with no look-ahead.
  const Case cases[] = {
      {58, EntitiesFile({K_LINE, V_REAL, K_CIRCLE, V_REAL}), kE + 3},
      {43, kTablesAndBlock, kB2 + 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("rule " + std::to_string(c.rule));
    // The trace is switched on here so that its last line can show where the engine stopped.
    const ParseOutcome outcome = RunParse(c.tokens, true, c.rule);
    EXPECT_EQ(outcome.result, 1);
    // A syntax error also gives result 1; the empty error text is what tells a failed action apart
    // from it.
    EXPECT_EQ(outcome.errors, "");
    EXPECT_EQ(Reads(outcome.events), c.reads);
    ASSERT_FALSE(outcome.events.empty());
    // RecordingActions logs the call before it returns false, so the failing action itself is in
    // the log, and a read after it would show up here.
    EXPECT_FALSE(outcome.events.back().is_read);
    EXPECT_EQ(outcome.events.back().value, c.rule);
    const std::vector<std::string> lines = Lines(outcome.trace);
    ASSERT_FALSE(lines.empty());
    // The reduce line is written before the action is called, and neither a new state line nor an
    // error recovery line may follow it.
    EXPECT_EQ(lines.back(), "reduce " + std::to_string(c.rule));
  }
}

// --- What the grammar accepts ------------------------------------------------

struct AcceptCase {
  const char* name;
  Tokens tokens;
  // Example: in {K_SECTION, N_ENTITIES, K_ENDSEC} the input ends where K_EOF is due, so the value
  // is 4 for three tokens.
  int error_at;  ///< 0: accepted; else the position of the token that does not fit
                 ///< (tokens.size() + 1 for the end of the input)
};

// The error position is that of the first token that cannot continue, which may lie past the
// construct at fault: a POLYLINE without SEQEND is noticed only at the section's K_ENDSEC, kE + 4
// = 6. A string and a real after a LINE are accepted because they read as further pairs of that
// LINE, while the same pair straight after N_ENTITIES is an error at position 3.
const AcceptCase kAcceptCases[] = {
    // HEADER variables.
    {"text variable", FullFile({V_STRING, V_STRING}, {}, {}, {}), 0},
    {"real variable", FullFile({V_STRING, V_REAL, V_REAL, V_REAL}, {}, {}, {}), 0},
    {"int variable", FullFile({V_STRING, V_INT, V_INT}, {}, {}, {}), 0},
    {"variables of each form",
     FullFile({V_STRING, V_STRING, V_STRING, V_REAL, V_STRING, V_INT, V_STRING, V_REAL}, {}, {}, {}), 0},
    {"name directly before ENDSEC", FullFile({V_STRING, V_REAL, V_STRING}, {}, {}, {}), 0},
    {"real then int", FullFile({V_STRING, V_REAL, V_INT}, {}, {}, {}), kH + 3},
    {"int then real", FullFile({V_STRING, V_INT, V_REAL}, {}, {}, {}), kH + 3},
    {"two texts then an int", FullFile({V_STRING, V_STRING, V_INT}, {}, {}, {}), kH + 3},
    {"value without a name", FullFile({V_REAL}, {}, {}, {}), kH + 1},
    // TABLES.
    {"seven table kinds with entries",
     FullFile({},
              {K_TABLE, N_LTYPE, V_INT, K_LTYPE, V_STRING, V_STRING, V_REAL, K_ENDTAB,
               K_TABLE, N_LAYER, V_INT, K_LAYER, V_STRING, V_INT, V_STRING, K_LAYER, V_STRING, K_ENDTAB,
               K_TABLE, N_STYLE, V_INT, K_STYLE, V_STRING, V_REAL, K_ENDTAB,
               K_TABLE, N_VPORT, V_INT, K_VPORT, V_STRING, V_REAL, V_INT, K_ENDTAB,
               K_TABLE, N_DWGMGR, V_STRING, V_INT, K_ENDTAB,
               K_TABLE, N_UCS, V_STRING, V_REAL, K_ENDTAB,
               K_TABLE, N_VIEW, K_ENDTAB},
              {}, {}),
     0},
    {"repeated kind, no entries",
     FullFile({}, {K_TABLE, N_LAYER, V_INT, K_ENDTAB, K_TABLE, N_LAYER, V_INT, K_LAYER, V_STRING, K_ENDTAB}, {}, {}),
     0},
    {"unknown table kind", FullFile({}, {K_TABLE, V_STRING, V_INT, K_ENDTAB}, {}, {}), kT + 2},
    {"entry of another kind", FullFile({}, {K_TABLE, N_LTYPE, V_INT, K_LAYER, V_STRING, K_ENDTAB}, {}, {}), kT + 4},
    {"entry count missing", FullFile({}, {K_TABLE, N_LAYER, K_LAYER, V_STRING, K_ENDTAB}, {}, {}), kT + 3},
    {"layer named like a table", FullFile({}, {K_TABLE, N_LAYER, V_INT, K_LAYER, N_LAYER, K_ENDTAB}, {}, {}),
     kT + 5},
    // BLOCKS.
    {"block with header pairs and two reals",
     FullFile({}, {}, {K_BLOCK, V_STRING, V_INT, V_STRING, V_REAL, V_REAL, K_LINE, V_REAL, K_CIRCLE, V_REAL, K_ENDBLK},
              {}),
     0},
    {"pairs after ENDBLK",
     FullFile({}, {},
              {K_BLOCK, V_REAL, V_REAL, K_ENDBLK, V_STRING, V_INT, V_STRING, K_BLOCK, V_REAL, V_REAL, K_ENDBLK, V_STRING},
              {}),
     0},
    {"third real in block header", FullFile({}, {}, {K_BLOCK, V_STRING, V_REAL, V_REAL, V_REAL, K_ENDBLK}, {}),
     kB + 5},
    {"one real in block header", FullFile({}, {}, {K_BLOCK, V_REAL, K_ENDBLK}, {}), kB + 3},
    {"real after ENDBLK", FullFile({}, {}, {K_BLOCK, V_REAL, V_REAL, K_ENDBLK, V_REAL}, {}), kB + 5},
    {"block named like a table", FullFile({}, {}, {K_BLOCK, N_LAYER, V_REAL, V_REAL, K_ENDBLK}, {}), kB + 2},
    // ENTITIES.
    {"every entity kind",
     EntitiesFile({K_LINE, V_STRING, V_REAL, K_3DLINE, V_REAL, K_POINT, V_REAL, K_CIRCLE, V_REAL, K_ARC, V_REAL,
                   K_TRACE, V_REAL, K_SOLID, V_REAL, K_3DFACE, V_REAL, K_TEXT, V_STRING, K_SHAPE, V_STRING,
                   K_INSERT, V_STRING, K_ATTDEF, V_STRING, K_ATTRIB, V_STRING, K_DIMENSION, V_STRING,
                   K_POLYLINE, V_INT, K_VERTEX, V_REAL, K_SEQEND, K_LINE}),
     0},
    {"polylines with vertices, one layer after SEQEND",
     EntitiesFile({K_POLYLINE, V_STRING, V_INT, K_VERTEX, V_REAL, V_REAL, K_VERTEX, V_REAL, K_SEQEND, V_STRING,
                   K_POLYLINE, K_SEQEND}),
     0},
    {"two strings after SEQEND", EntitiesFile({K_POLYLINE, K_SEQEND, V_STRING, V_STRING}), kE + 4},
    {"int after SEQEND", EntitiesFile({K_POLYLINE, K_SEQEND, V_INT}), kE + 3},
    {"INSERT, ATTRIB and SEQEND", EntitiesFile({K_INSERT, V_STRING, K_ATTRIB, V_STRING, K_SEQEND}), kE + 5},
    {"POLYLINE without SEQEND", EntitiesFile({K_POLYLINE, K_VERTEX, V_REAL}), kE + 4},
    {"VERTEX outside a polyline", EntitiesFile({K_VERTEX, V_REAL}), kE + 1},
    {"unknown entity after an entity", EntitiesFile({K_LINE, V_REAL, V_STRING, V_REAL}), 0},
    {"unknown entity first", EntitiesFile({V_STRING, V_REAL}), kE + 1},
    {"ENDBLK among entities", EntitiesFile({K_LINE, K_ENDBLK}), kE + 2},
    // Sections and the end.
    {"ENTITIES only, empty", EntitiesFile({}), 0},
    {"four empty sections", FullFile({}, {}, {}, {}), 0},
    {"HEADER and ENTITIES only", {K_SECTION, N_HEADER, K_ENDSEC, K_SECTION, N_ENTITIES, K_ENDSEC, K_EOF}, 5},
    {"TABLES first", {K_SECTION, N_TABLES, K_ENDSEC, K_SECTION, N_ENTITIES, K_ENDSEC, K_EOF}, 2},
    {"no EOF pair", {K_SECTION, N_ENTITIES, K_ENDSEC}, 4},
    {"pair after EOF", Cat({EntitiesFile({}), {V_STRING}}), 5},
    {"section after EOF", Cat({EntitiesFile({K_LINE}), {K_SECTION, N_ENTITIES}}), 6},
    {"negative token ends the input", Cat({EntitiesFile({}), {-1, V_STRING}}), 0},
    {"empty input", {}, 1},
};

// The read count is checked for accepted and rejected inputs alike, so an engine that reads too
// far fails even when its result is right.
TEST(ParserGrammar, AcceptsTheStructureAndStopsAtTheFirstWrongToken) {
  for (const AcceptCase& c : kAcceptCases) {
    SCOPED_TRACE(c.name);
    const ParseOutcome outcome = RunParse(c.tokens, false);
    if (c.error_at == 0) {
      EXPECT_EQ(outcome.result, 0);
      EXPECT_EQ(outcome.errors, "");
      // Everything is read, up to and including the end of the input.
      int end = static_cast<int>(c.tokens.size()) + 1;
      // A token of zero or less ends the input where it stands. For the negative token case the -1
      // has index 4, so five reads are expected and the V_STRING behind it stays unread; without
      // such a token the last read is the 0 after the script.
      for (std::size_t i = 0; i < c.tokens.size(); ++i) {
        if (c.tokens[i] <= 0) {
          end = static_cast<int>(i) + 1;
          break;
        }
      }
      EXPECT_EQ(Reads(outcome.events), end);
    } else {
      EXPECT_EQ(outcome.result, 1);
      // The end of the input leaves last_line() at the last scripted token, so the position is
      // capped at the script's size. For "no EOF pair", error_at 4 is capped to 3 and the message
      // names "3 K_ENDSEC".
      const std::size_t shown = std::min<std::size_t>(static_cast<std::size_t>(c.error_at), c.tokens.size());
      // Empty input has no last token, and TokenLabel() would index position - 1, so zero is
      // handled apart.
      const std::string last_line = shown == 0 ? "" : TokenLabel(c.tokens, shown);
      EXPECT_EQ(outcome.errors, "syntax error: " + last_line + "\r\n");
      // The wrong token itself counts as read, and so does the 0 at the end of the input.
      EXPECT_EQ(Reads(outcome.events), c.error_at) << "no token is read after the error";
    }
  }
}

// Without the trace the engine takes shortcuts through action-free list
// rules; with it every step is shown. Both must read the same tokens and run
// the same actions in the same order, with the same result.
TEST(ParserGrammar, TheTraceChangesNoReadNoActionAndNoResult) {
  for (const AcceptCase& c : kAcceptCases) {
    SCOPED_TRACE(c.name);
    const ParseOutcome quiet = RunParse(c.tokens, false);
    const ParseOutcome traced = RunParse(c.tokens, true);
    EXPECT_EQ(quiet.result, traced.result);
    EXPECT_EQ(quiet.errors, traced.errors);
    // Has to be fatal, since the loop below indexes both logs by the size of the first.
    ASSERT_EQ(quiet.events.size(), traced.events.size());
    for (std::size_t i = 0; i < quiet.events.size(); ++i) {
      EXPECT_EQ(quiet.events[i].is_read, traced.events[i].is_read) << "event " << i;
      EXPECT_EQ(quiet.events[i].value, traced.events[i].value) << "event " << i;
    }
  }
}

// K_SEQEND at position 5 is both the look-ahead that completes the CIRCLE and the token that does
// not fit. Rule 62 must therefore run after 5 reads, before the error is reported.
TEST(ParserGrammar, AnEntityBeforeAWrongTokenIsStillConverted) {
  const ParseOutcome outcome = RunParse({K_SECTION, N_ENTITIES, K_CIRCLE, V_REAL, K_SEQEND}, false);
  EXPECT_EQ(outcome.result, 1);
  EXPECT_EQ(ReadsBeforeAction(outcome.events, 62), 5);
  EXPECT_EQ(outcome.errors, "syntax error: 5 K_SEQEND\r\n");
}

// --- The trace ---------------------------------------------------------------

/// The state number of a "state %d, char 0%o" line, -1 if it is none.
int StateOf(const std::string& line) {
  // sscanf returns the number of converted fields, so only 1 means that a state number was read. A
  // "reduce 50" line fails on its first letter and gives -1.
  int state = -1;
  return std::sscanf(line.c_str(), "state %d,", &state) == 1 ? state : -1;
}

/// The line with its state number replaced by '#'.
std::string WithoutState(const std::string& line) {
  // State numbers depend on how the automaton is built, so the expected traces leave them out:
  // "state 12, char 0406" becomes "state #, char 0406", and other lines pass unchanged.
  if (StateOf(line) < 0) return line;
  return "state #" + line.substr(line.find(','));
}

// Keeps one output line for each input line, so an index into the result also fits the raw lines,
// from which the tests take the real state numbers.
std::vector<std::string> Normalised(const std::vector<std::string>& lines) {
  std::vector<std::string> result;
  for (const std::string& line : lines) result.push_back(WithoutState(line));
  return result;
}

// Follows one LINE through the whole parse. A char of 0177777, all sixteen bits set, is shown
// while no look-ahead is held; a real token code there means it was read but not yet shifted.
TEST(ParserTrace, AcceptedInput) {
  const ParseOutcome outcome = RunParse(EntitiesFile({K_LINE, V_REAL}), true);
  ASSERT_EQ(outcome.result, 0);
  const std::vector<std::string> lines = Lines(outcome.trace);
  // Fatal because fixed indexes up to 16 are used below; the full trace is printed on a mismatch.
  ASSERT_EQ(lines.size(), 23u) << outcome.trace;
  // The start state is checked on the raw line, as Normalised() hides its number.
  EXPECT_EQ(lines[0], "state 0, char 0177777");
  const std::string none = "state #, char 0177777";
  const std::vector<std::string> expected = {
      "state #, char 0177777",  // state 0 pushed before any token is read
      none,                     // K_SECTION shifted
      none,                     // N_ENTITIES shifted
      "reduce 50",              // empty entity_list, without reading
      none,
      none,  // K_LINE shifted
      "reduce 54",
      none,
      "reduce 74",
      none,
      none,  // V_REAL shifted
      "reduce 76",
      none,
      "reduce 58",  // on K_ENDSEC (0406), which stays the look-ahead
      "state #, char 0406",
      "reduce 51",
      "state #, char 0406",
      none,  // K_ENDSEC shifted
      "reduce 6",
      none,
      none,  // K_EOF shifted
      "reduce 2",
      none,  // the accept state; the end of the input then accepts
  };
  EXPECT_EQ(Normalised(lines), expected);
  EXPECT_EQ(StateOf(lines[16]), StateOf(lines[4])) << "entity_list state reached again";
  // The accept state is taken from an automaton built here from the same grammar, so no state
  // number has to be written into the test.
  lalr::Automaton automaton;
  std::string error;
  ASSERT_TRUE(lalr::BuildAutomaton(grammar::Rules(), grammar::RuleChoices(), &automaton, &error));
  EXPECT_EQ(StateOf(lines.back()), automaton.accept_state);
}

// The script has three tokens, so the fourth read returns 0, shown as "char 00" because the format
// puts a literal 0 before the octal value. That read completes the LINE, whose pair list is empty,
// and is then itself the error.
TEST(ParserTrace, ErrorAtTheEndOfTheInput) {
  const ParseOutcome outcome = RunParse({K_SECTION, N_ENTITIES, K_LINE}, true);
  ASSERT_EQ(outcome.result, 1);
  EXPECT_EQ(outcome.errors, "syntax error: 3 K_LINE\r\n");
  EXPECT_EQ(ReadsBeforeAction(outcome.events, 58), 4) << "the LINE is converted before the error";
  const std::vector<std::string> lines = Lines(outcome.trace);
  // Fourteen lines of normal parsing and four pops, one for each state on the stack.
  ASSERT_EQ(lines.size(), 18u) << outcome.trace;
  const std::vector<std::string> head = {
      "state #, char 0177777", "state #, char 0177777", "state #, char 0177777", "reduce 50",
      "state #, char 0177777", "state #, char 0177777", "reduce 54", "state #, char 0177777",
      "reduce 74", "state #, char 0177777", "reduce 58", "state #, char 00",
      "reduce 51", "state #, char 00",
  };
  const std::vector<std::string> normalised = Normalised(lines);
  EXPECT_EQ(std::vector<std::string>(normalised.begin(), normalised.begin() + 14), head);
  // The stack is 0, after K_SECTION, after N_ENTITIES, entity_list: popped from the top.
  const int section = StateOf(lines[1]);
  // These lines show each state as it was pushed, which gives the numbers that the pop lines must
  // repeat in reverse order.
  const int entities = StateOf(lines[2]);
  const int list = StateOf(lines[13]);
  EXPECT_EQ(StateOf(lines[4]), list);
  const std::vector<std::string> pops = {
      "error recovery pops state " + std::to_string(list) + ", uncovers " + std::to_string(entities),
      "error recovery pops state " + std::to_string(entities) + ", uncovers " + std::to_string(section),
      "error recovery pops state " + std::to_string(section) + ", uncovers 0",
      "error recovery pops state 0, uncovers -1",
  };
  // Recovery finds no state to resume from and empties the stack; -1 stands for nothing left below
  // state 0.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 14, lines.end()), pops);
}

// State 0 is logged before the first read, and the 0 from that read is already an error, so no
// second state line appears. last_line() is still empty, which leaves nothing between the
// message's prefix and the line end.
TEST(ParserTrace, EmptyInput) {
  const ParseOutcome outcome = RunParse({}, true);
  EXPECT_EQ(outcome.result, 1);
  EXPECT_EQ(outcome.errors, "syntax error: \r\n");
  EXPECT_EQ(outcome.trace, "state 0, char 0177777\r\nerror recovery pops state 0, uncovers -1\r\n");
}

}  // namespace
}  // namespace orvin::testing
