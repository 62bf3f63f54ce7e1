/*
 * Checks how ReadOptions turns an argument vector into a RunOptions and an OptionOutcome. Cases()
 * builds a table of rows that start from the defaults in OptionCase, so a row sets just what its
 * arguments should change. The table test puts a program name before the row's arguments, parses
 * into a fresh RunOptions and compares both results field by field, so a side effect on another
 * option fails too. A second test covers a very long run of one repeated option.
 */
#include "driver/options.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace orvin {
namespace {

// The initializers are the expected defaults of RunOptions: a default changed there must change
// here too, or rows that never mention the option fail.
struct OptionCase {
  const char* what;
  std::vector<std::string> args;  // without the program name
  OptionStatus status = OptionStatus::kRun;
  char letter = '\0';
  std::string input;
  std::string output;
  std::string response;
  int debug_level = 0;
  bool parser_trace = false;
  int literal_mode = 0;
  float text_factor = 5.0f;
  int threads = 0;
};

OptionCase Case(const char* what, std::vector<std::string> args) {
  OptionCase c;
  c.what = what;
  c.args = std::move(args);
  return c;
}

// Exactly 100 characters (70 + 30), the longest -o or -r value kept whole; one more character gets
// cut.
const std::string kHundred =
    "0123456789012345678901234567890123456789012345678901234567890123456789"
    "012345678901234567890123456789";

std::vector<OptionCase> Cases() {
  std::vector<OptionCase> cases;
  // Takes its row by value, so add(c) stores a copy and c can be reassigned for the next row.
  auto add = [&](OptionCase c) { cases.push_back(std::move(c)); };
  OptionCase c;

  add(Case("nothing", {}));
  c = Case("last name wins", {"a.dxf", "b.dxf"}); c.input = "b.dxf"; add(c);
  c = Case("absolute path is a name", {"/home/x/a.dxf"}); c.input = "/home/x/a.dxf"; add(c);
  // The empty argument replaces a.dxf, so the expected input is empty again.
  c = Case("empty argument is a name", {"a.dxf", ""}); c.input = ""; add(c);
  c = Case("long input name kept", {kHundred + "xyz"}); c.input = kHundred + "xyz"; add(c);

  c = Case("one d", {"-d", "in"}); c.input = "in"; c.debug_level = 1; add(c);
  c = Case("rest of argument ignored", {"-dd", "in"}); c.input = "in"; c.debug_level = 1; add(c);
  // The trace comes with the second d: the rows with level 1 expect it off.
  c = Case("two d in any case", {"-D", "-debug", "in"});
  c.input = "in"; c.debug_level = 2; c.parser_trace = true; add(c);
  c = Case("l counts", {"-l", "-L", "-literal"}); c.literal_mode = 3; add(c);

  c = Case("o takes next", {"-o", "out", "in"}); c.output = "out"; c.input = "in"; add(c);
  // The "file" stuck to the letter is dropped, and the next argument, x, becomes the value.
  c = Case("o value is never the rest", {"-ofile", "x", "in"}); c.output = "x"; c.input = "in";
  add(c);
  c = Case("o value may look like an option", {"-o", "-x", "in"});
  c.output = "-x"; c.input = "in"; add(c);
  c = Case("later o replaces", {"-o", "a", "-O", "b"}); c.output = "b"; add(c);
  c = Case("o cut to 100", {"-o", kHundred + "Z"}); c.output = kHundred; add(c);
  c = Case("r cut to 100", {"-R", kHundred + "Z", "in"}); c.response = kHundred; c.input = "in";
  add(c);
  c = Case("o of exactly 100 kept", {"-o", kHundred}); c.output = kHundred; add(c);

  c = Case("s 2.5", {"-s", "2.5"}); c.text_factor = 2.5f; add(c);
  c = Case("s with no number", {"-s", "x"}); add(c);
  // Zero brings back the default 5, not the earlier 3.
  c = Case("s 0 after s 3", {"-s", "3", "-s", "0"}); add(c);
  c = Case("s negative kept", {"-S", "-1.5"}); c.text_factor = -1.5f; add(c);
  // Reads 7e1, which is 70, and ignores the xyz after it.
  c = Case("s leading blanks and tail", {"-s", " 7e1xyz"}); c.text_factor = 70.0f; add(c);
  c = Case("s incomplete exponent", {"-s", "1e+"}); c.text_factor = 1.0f; add(c);
  c = Case("s point first", {"-s", "+.25"}); c.text_factor = 0.25f; add(c);
  c = Case("s minus zero is zero", {"-s", "-0"}); add(c);
  c = Case("s inf is no number", {"-s", "inf"}); add(c);
  // Reading stops at the x, and the 0 before it gives the default 5 rather than 16.
  c = Case("s hexadecimal reads its 0", {"-s", "0x10"}); add(c);
  c = Case("s rounds to 32 bits", {"-s", "0.1"}); c.text_factor = 0.1f; add(c);

  // Reading stops at -?, so the -d before it counts but "in" is never stored.
  c = Case("question mark", {"-d", "-?", "in"}); c.status = OptionStatus::kUsage; c.letter = '?';
  c.debug_level = 1; add(c);
  c = Case("unknown letter", {"-x"}); c.status = OptionStatus::kUnknownOption; c.letter = 'x';
  add(c);
  c = Case("lone dash", {"-"}); c.status = OptionStatus::kUnknownOption; c.letter = '\0'; add(c);
  c = Case("unknown stops before missing value", {"-q", "-o"});
  c.status = OptionStatus::kUnknownOption; c.letter = 'q'; add(c);
  c = Case("o last", {"in", "-o"}); c.status = OptionStatus::kMissingValue; c.letter = 'o';
  c.input = "in"; add(c);
  c = Case("S last keeps its case", {"-Size"}); c.status = OptionStatus::kMissingValue;
  c.letter = 'S'; add(c);
  c = Case("r last", {"-r"}); c.status = OptionStatus::kMissingValue; c.letter = 'r'; add(c);

  c = Case("help", {"--help"}); c.status = OptionStatus::kHelp; add(c);
  c = Case("version after a name", {"in", "--version", "-x"}); c.status = OptionStatus::kVersion;
  c.input = "in"; add(c);
  c = Case("unknown letter before help", {"-x", "--help"});
  c.status = OptionStatus::kUnknownOption; c.letter = 'x'; add(c);
  c = Case("help as the o value", {"-o", "--help", "in"}); c.output = "--help"; c.input = "in";
  add(c);
  c = Case("threads", {"in", "--threads=4"}); c.threads = 4; c.input = "in"; add(c);
  // 1024 is the largest count accepted, as 1025 is refused below; a leading zero is allowed.
  c = Case("later threads replace", {"--threads=1024", "--threads=01"}); c.threads = 1; add(c);
  // No digits, out of range at either end, a sign, a tail, a blank, and a number too big for 32
  // bits; threads stays 0 in each.
  for (const char* word : {"--threads=", "--threads=0", "--threads=1025", "--threads=-2", "--threads=2x",
                           "--threads= 2", "--threads=99999999999"}) {
    c = Case(word, {word}); c.status = OptionStatus::kBadThreads; add(c);
  }
  // Long words must match exactly, case included, unlike the single letters. The reported letter
  // is the second dash.
  for (const char* word : {"--x", "--", "--HELP", "--helpx", "--versio", "--help=1", "--threads", "--thread=2"}) {
    c = Case(word, {word}); c.status = OptionStatus::kUnknownOption; c.letter = '-'; add(c);
  }
  return cases;
}

TEST(ReadOptions, Table) {
  for (const OptionCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    // Holds pointers into the row's strings and has no closing null, so the count passed along
    // must be exact.
    std::vector<const char*> argv = {"orvin"};
    for (const std::string& arg : c.args) argv.push_back(arg.c_str());
    RunOptions options;
    const OptionOutcome outcome =
        ReadOptions(static_cast<int>(argv.size()), argv.data(), options);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.letter, c.letter);
    EXPECT_EQ(options.input_path, c.input);
    EXPECT_EQ(options.output_path, c.output);
    EXPECT_EQ(options.response_path, c.response);
    EXPECT_EQ(options.debug_level, c.debug_level);
    EXPECT_EQ(options.parser_trace, c.parser_trace);
    EXPECT_EQ(options.literal_mode, c.literal_mode);
    EXPECT_EQ(options.text_factor, c.text_factor);
    EXPECT_EQ(options.threads, c.threads);
  }
}

// The first entry stands in the program name's place, leaving 69999 options. Any nonzero mode
// passes, so a capped count would do as well as a full one.
TEST(ReadOptions, LiteralCountNeverWrapsToOff) {
  std::vector<const char*> argv(70000, "-l");
  RunOptions options;
  const OptionOutcome outcome = ReadOptions(static_cast<int>(argv.size()), argv.data(), options);
  EXPECT_EQ(outcome.status, OptionStatus::kRun);
  EXPECT_NE(options.literal_mode, 0);
}

}  // namespace
}  // namespace orvin
