// The command line of orvin-prep: where the input and the options may stand,
// the words of the enumerated options, and the message of each refusal. Each
// case parses a fresh command line after the others, as getopt_long keeps
// its place between calls.
#include "prep/prep_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvin::prep {
namespace {

using platform::ParseOutcome;

// Parse feeds a word list to ParsePrepOptions and hands back the outcome, the filled options and
// the error text together, so a test can compare them after one call. The tests cover the accepted
// placings of input and output, the values and defaults of options, help and version, and the
// refusals. In the table tests the outcome is checked before the options or message that depend on
// it. A new Parsed with default options goes into each call, so values from an earlier command
// line cannot show up in a later one.
struct Parsed {
  ParseOutcome outcome;
  PrepOptions options;
  std::string error;
};

// The words leave out the program name: {"in.dxf"} passes a count of 1 with the input as element
// 0, and an empty list passes a count of 0.
Parsed Parse(const std::vector<const char*>& words) {
  Parsed parsed;
  parsed.outcome = ParsePrepOptions(static_cast<int>(words.size()), words.data(), &parsed.options, &parsed.error);
  return parsed;
}

TEST(PrepOptions, InputAndOutputStandAnywhere) {
  // The rows fix that options are still read after the input, that a short option may have its
  // value glued on, that a lone "-" counts as a name and not as an option, and that a word after
  // "--" is an input even if it starts with a hyphen. Without -o the output is "-".
  const struct {
    std::vector<const char*> words;
    const char* input;
    const char* output;
  } cases[] = {
      {{"in.dxf"}, "in.dxf", "-"},
      {{"-o", "out.dxf", "in.dxf"}, "in.dxf", "out.dxf"},
      {{"in.dxf", "-oout.dxf"}, "in.dxf", "out.dxf"},
      {{"in.dxf", "--output=out.dxf"}, "in.dxf", "out.dxf"},
      {{"--output", "out.dxf", "-"}, "-", "out.dxf"},
      {{"--", "-in.dxf"}, "-in.dxf", "-"},
      {{"-o", "-", "--crlf", "in.dxf"}, "in.dxf", "-"},
  };
  for (const auto& c : cases) {
    const Parsed parsed = Parse(c.words);
    // Reading words[0] for the message needs at least one word in each row. A failed row ends the
    // test, as its options would mean nothing.
    ASSERT_EQ(parsed.outcome, ParseOutcome::kRun) << c.words[0] << ": " << parsed.error;
    EXPECT_EQ(parsed.options.input, c.input);
    EXPECT_EQ(parsed.options.output, c.output);
  }
}

TEST(PrepOptions, EnumeratedOptionsTakeTheirWords) {
  // The bare --report must not swallow the next word: it gives kText, and --shift is still read as
  // an option. The shift splits at its comma, so "+1.5,-2e3" gives 1.5 and -2000.
  Parsed parsed = Parse({"--attribs", "drop", "--explode=always", "--dimensions=keep", "--report",
                         "--shift=+1.5,-2e3", "--chord-tolerance=0.25", "in.dxf"});
  ASSERT_EQ(parsed.outcome, ParseOutcome::kRun) << parsed.error;
  EXPECT_EQ(parsed.options.rules.attribs, AttribMode::kDrop);
  EXPECT_EQ(parsed.options.rules.explode, ExplodeMode::kAlways);
  EXPECT_EQ(parsed.options.rules.dimensions, DimensionMode::kKeep);
  EXPECT_EQ(parsed.options.report, ReportForm::kText);
  EXPECT_EQ(parsed.options.rules.shift, ShiftMode::kGiven);
  EXPECT_EQ(parsed.options.rules.shift_x, 1.5);
  EXPECT_EQ(parsed.options.rules.shift_y, -2000.0);
  // Exact comparison works here because 0.25, like 1.5 and -2000, has an exact binary form.
  EXPECT_EQ(parsed.options.rules.chord_tolerance, 0.25);

  parsed = Parse({"--report=json", "--shift=none", "--template-numbers=colour", "--strict", "in.dxf"});
  ASSERT_EQ(parsed.outcome, ParseOutcome::kRun) << parsed.error;
  EXPECT_EQ(parsed.options.report, ReportForm::kJson);
  EXPECT_EQ(parsed.options.rules.shift, ShiftMode::kNone);
  EXPECT_EQ(parsed.options.template_numbers, TemplateNumbers::kColour);
  EXPECT_TRUE(parsed.options.strict);
  EXPECT_EQ(Parse({"--template-numbers", "order", "in.dxf"}).options.template_numbers, TemplateNumbers::kOrder);
  EXPECT_EQ(Parse({"in.dxf"}).options.template_numbers, TemplateNumbers::kZero);

  // 999999999 is the largest count accepted; the refusals below try 1000000000, one more.
  parsed = Parse({"--fill-pieces=12", "--pattern-lines", "999999999", "--hatch-outline=drop", "in.dxf"});
  ASSERT_EQ(parsed.outcome, ParseOutcome::kRun) << parsed.error;
  EXPECT_EQ(parsed.options.rules.fill_pieces, 12u);
  EXPECT_EQ(parsed.options.rules.pattern_lines, 999999999u);
  EXPECT_FALSE(parsed.options.rules.hatch_outline);
  // 1024 and 1 are the two ends of the accepted range; 0 and 1025 are refused below.
  EXPECT_EQ(Parse({"--threads=1024", "in.dxf"}).options.threads, 1024);
  EXPECT_EQ(Parse({"--threads", "1", "in.dxf"}).options.threads, 1);
  parsed = Parse({"in.dxf"});
  // The default 0 cannot be typed, since --threads=0 is refused, so it stands for an option that
  // was not given.
  EXPECT_EQ(parsed.options.threads, 0);
  EXPECT_EQ(parsed.options.rules.fill_pieces, 2000u);
  EXPECT_EQ(parsed.options.rules.pattern_lines, 100000u);
  EXPECT_TRUE(parsed.options.rules.hatch_outline);
}

// None of these command lines names an input, so a check for the input made first would turn them
// into usage errors.
TEST(PrepOptions, HelpAndVersionGoBeforeTheChecksOfTheInput) {
  EXPECT_EQ(Parse({"--help"}).outcome, ParseOutcome::kHelp);
  // Help wins over version even when it comes second.
  EXPECT_EQ(Parse({"--version", "--help"}).outcome, ParseOutcome::kHelp);
  EXPECT_EQ(Parse({"--version"}).outcome, ParseOutcome::kVersion);
  // Parsing goes on past --help, so a later unknown option still makes the whole line a usage
  // error.
  EXPECT_EQ(Parse({"--help", "--frob"}).outcome, ParseOutcome::kUsageError);
}

TEST(PrepOptions, UsageErrorsSayWhatIsWrong) {
  // Messages are compared whole. "--report=" gives an empty value and is refused with nothing
  // after "not ", unlike the bare --report, which is accepted. A number must use up its whole
  // word: "1mm" and "1e5" are refused, not read as 1.
  const struct {
    std::vector<const char*> words;
    const char* error;
  } cases[] = {
      {{}, "no input file"},
      {{"a.dxf", "b.dxf"}, "more than one input: b.dxf"},
      {{"a.dxf", "--", "b.dxf"}, "more than one input: b.dxf"},
      {{"a.dxf", "-o"}, "option -o needs a value"},
      {{"a.dxf", "--response-template"}, "option --response-template needs a value"},
      {{"a.dxf", "-o", ""}, "empty output name"},
      {{"a.dxf", "--frob=1"}, "unknown option --frob"},
      {{"a.dxf", "-x"}, "unknown option -x"},
      {{"a.dxf", "--crlf=yes"}, "option --crlf takes no value"},
      {{"a.dxf", "--attribs=maybe"}, "--attribs takes text, note or drop, not maybe"},
      {{"a.dxf", "--explode=some"}, "--explode takes nonuniform, never or always, not some"},
      {{"a.dxf", "--dimensions=x"}, "--dimensions takes block or keep, not x"},
      {{"a.dxf", "--report=xml"}, "--report takes text or json, not xml"},
      {{"a.dxf", "--template-numbers=1"}, "--template-numbers takes zero, order or colour, not 1"},
      {{"a.dxf", "--report="}, "--report takes text or json, not "},
      {{"a.dxf", "--shift=1"}, "--shift takes auto, none or X,Y, not 1"},
      {{"a.dxf", "--shift=inf,1"}, "--shift takes auto, none or X,Y, not inf,1"},
      {{"a.dxf", "--chord-tolerance=0"}, "--chord-tolerance takes a positive number, not 0"},
      {{"a.dxf", "--chord-tolerance=1mm"}, "--chord-tolerance takes a positive number, not 1mm"},
      {{"a.dxf", "--chord-tolerance=nan"}, "--chord-tolerance takes a positive number, not nan"},
      {{"a.dxf", "--fill-pieces=0"}, "--fill-pieces takes a whole number from 1 to 999999999, not 0"},
      {{"a.dxf", "--pattern-lines=1e5"},
       "--pattern-lines takes a whole number from 1 to 999999999, not 1e5"},
      {{"a.dxf", "--pattern-lines=1000000000"},
       "--pattern-lines takes a whole number from 1 to 999999999, not 1000000000"},
      {{"a.dxf", "--hatch-outline=no"}, "--hatch-outline takes keep or drop, not no"},
      {{"a.dxf", "--threads=0"}, "--threads takes a whole number from 1 to 1024, not 0"},
      {{"a.dxf", "--threads=1025"}, "--threads takes a whole number from 1 to 1024, not 1025"},
      {{"a.dxf", "--threads=-2"}, "--threads takes a whole number from 1 to 1024, not -2"},
  };
  for (const auto& c : cases) {
    const Parsed parsed = Parse(c.words);
    // The expected message labels the row because the first row has no words to print.
    EXPECT_EQ(parsed.outcome, ParseOutcome::kUsageError) << c.error;
    EXPECT_EQ(parsed.error, c.error);
  }
}

}  // namespace
}  // namespace orvin::prep
