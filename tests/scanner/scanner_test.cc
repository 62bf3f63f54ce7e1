/*
 * Checks the scanner call by call against literal DXF texts. A ScanHarness holds the text, yylex
 * or AllTokens consumes it, and the tests then compare tokens, the slots and last_line in the
 * GroupStore, and the bytes sent to the two outputs. Matched pairs show in the store, comments go
 * to the current output, and lines that form no pair go to standard output. Store and streams
 * reflect only the calls made so far, so slots are seeded before a call and checked after it.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "scanner/keyword_tables.h"
#include "scanner/tokens.h"
#include "scan_harness.h"

namespace orvin {
namespace {

using testing::ScanHarness;
using Tokens = std::vector<int>;

// Two ordinary values first fill slots 0 and 2; the keyword pairs that follow must return their
// tokens without overwriting them.
TEST(Yylex, KeywordPairsGiveTheirTokensAndLeaveTheSlotAlone) {
  std::string input = "  0\nkept\n  2\nkept too\n";
  Tokens expected;
  // Input and expected tokens grow together from the tables, so a new entry is covered without a
  // change to these loops.
  for (const Keyword& k : kGroup0Keywords) {
    input += "  0\n" + std::string(k.name) + "\n";
    expected.push_back(k.token);
  }
  for (const Keyword& k : kGroup2Names) {
    input += "  2\n" + std::string(k.name) + "\n";
    expected.push_back(k.token);
  }
  ScanHarness scan(input);
  EXPECT_EQ(scan.scanner().yylex(), V_STRING);
  EXPECT_EQ(scan.scanner().yylex(), V_STRING);
  for (int token : expected) EXPECT_EQ(scan.scanner().yylex(), token);
  EXPECT_STREQ(scan.store().Text(0), "kept");
  EXPECT_STREQ(scan.store().Text(2), "kept too");
  // Unlike the slot, last_line does follow keyword pairs. The expected text relies on VPORT being
  // the last entry of kGroup2Names.
  EXPECT_STREQ(scan.store().last_line, "  2\nVPORT");
  EXPECT_EQ(scan.StandardOutput(), "");
}

struct TextCase {
  const char* input;
  int token;
  int code;
  // The slot's text after the call. The test seeds the slot with "before", so that value means the
  // pair left it alone.
  const char* slot;
};

TEST(Yylex, TextPairsGiveNameTokensOnlyForTheirOwnCodeAndExactValue) {
  // A name counts only under its own code: VIEW is a token under 2 and plain text under 0, and
  // LINE is the reverse. Case and blanks matter as well, so "layer" and a LINE with a blank on
  // either side are stored as text.
  const TextCase cases[] = {
      {"  0\nSECTION\n", K_SECTION, 0, "before"},
      {"  0\nVIEW\n", V_STRING, 0, "VIEW"},
      {"  2\nVIEW\n", N_VIEW, 2, "before"},
      {"  2\nLINE\n", V_STRING, 2, "LINE"},
      {"  0\nlayer\n", V_STRING, 0, "layer"},
      {"  0\nLINE \n", V_STRING, 0, "LINE "},
      {"  0\n LINE\n", V_STRING, 0, " LINE"},
      {"  0\n\n", V_STRING, 0, ""},
      {"  8\n0\n", V_STRING, 8, "0"},
      {"  9\n$ACADVER\n", V_STRING, 9, "$ACADVER"},
      {" 1\nLINE\n", V_STRING, 1, "LINE"},
      {"    5\n2F\n", V_STRING, 5, "2F"},
      {"  1\n\xC4\xFF\x80 caf\xE9\n", V_STRING, 1, "\xC4\xFF\x80 caf\xE9"},
      {"  0\n\xC4\n", V_STRING, 0, "\xC4"},
  };
  for (const TextCase& c : cases) {
    ScanHarness scan(c.input);
    scan.store().SetText(c.code, "before");
    EXPECT_EQ(scan.scanner().yylex(), c.token) << c.input;
    EXPECT_STREQ(scan.store().Text(c.code), c.slot) << c.input;
    // last_line is the pair text without its final newline.
    std::string pair = c.input;
    pair.pop_back();
    EXPECT_EQ(std::string(scan.store().last_line), pair);
    // The pair used up the whole input, its final newline included, so nothing is left to scan or
    // copy.
    EXPECT_EQ(scan.scanner().yylex(), 0);
    EXPECT_EQ(scan.StandardOutput(), "") << c.input;
  }
}

TEST(Yylex, RealAndIntegerPairsConvertTheirValueLine) {
  struct Case {
    const char* input;
    int token;
    int code;
    double value;  // the slot's value afterwards; it starts at 3
  };
  // A value line that does not start with a number, such as blanks, E5 or +-5, still gives its
  // token but leaves the slot at 3. Conversion stops where the number stops, so " 1 2" gives 1.
  // Integers wrap to 16 bits: 70000 - 65536 = 4464. 1e39 is beyond the range of a float and
  // becomes infinity, and .1 is expected as the nearest float, not the nearest double.
  const Case cases[] = {
      {" 10\n1.5\n", V_REAL, 10, 1.5},
      {" 10\n-2.5E+02\n", V_REAL, 10, -250.0},
      {" 10\n 1 2\n", V_REAL, 10, 1.0},
      {" 10\n\n", V_REAL, 10, 3.0},
      {" 59\n   \n", V_REAL, 59, 3.0},
      {" 20\nE5\n", V_REAL, 20, 3.0},
      {" 40\n+-5\n", V_REAL, 40, 3.0},
      {" 38\n0\n", V_REAL, 38, 0.0},
      {" 21\n1e39\n", V_REAL, 21, HUGE_VAL},
      {" 30\n.1\n", V_REAL, 30, static_cast<double>(0.1f)},
      {" 62\n7\n", V_INT, 62, 7},
      {" 70\n 1\n", V_INT, 70, 1},
      {" 66\n\n", V_INT, 66, 3},
      {" 79\n+-2\n", V_INT, 79, 3},
      {" 70\n70000\n", V_INT, 70, 4464},
      {" 71\n-65533\n", V_INT, 71, 3},
      {" 72\n-5 6\n", V_INT, 72, -5},
  };
  for (const Case& c : cases) {
    ScanHarness scan(c.input);
    if (c.token == V_REAL) {
      scan.store().SetReal(c.code, 3.0f);
    } else {
      scan.store().SetInt(c.code, 3);
    }
    EXPECT_EQ(scan.scanner().yylex(), c.token) << c.input;
    if (c.token == V_REAL) {
      // Widening a float to double is exact, so the comparison needs no tolerance.
      EXPECT_EQ(static_cast<double>(scan.store().Real(c.code)), c.value) << c.input;
    } else {
      EXPECT_EQ(scan.store().Int(c.code), c.value) << c.input;
    }
    // last_line is the whole pair text, the final newline included.
    EXPECT_STREQ(scan.store().last_line, c.input);
    EXPECT_EQ(scan.StandardOutput(), "") << c.input;
  }
}

TEST(Yylex, CommentsGoToTheCurrentOutputAndTheCallGoesOn) {
  // Comments return no token. The first call passes "hello" and stops at EOF; the second passes
  // the other two comments, one of them empty, before it returns the pair with code 8.
  ScanHarness scan(" 999\nhello\n  0\nEOF\n 999\n\n 999\n\xE9t\xE9  \n  8\nL1\n");
  scan.store().SetText(0, "slot");
  EXPECT_EQ(scan.scanner().yylex(), K_EOF);
  // Only the first comment is out so far; the later ones must not be written ahead of the call
  // that passes them.
  EXPECT_EQ(scan.CurrentOutput(), "# hello\r\n");
  EXPECT_STREQ(scan.store().last_line, "  0\nEOF");
  // The comments are written when they are passed, to the stream that is
  // current at that moment.
  DosTextWriter other;
  ASSERT_TRUE(other.OpenFile(scan.dir().File("other")));
  scan.streams().current_output = &other;
  EXPECT_EQ(scan.scanner().yylex(), V_STRING);
  ASSERT_TRUE(other.Close());
  // An empty comment still gives a line of its own, and the high bytes and trailing blanks of the
  // next one are kept.
  EXPECT_EQ(testing::ReadFile(scan.dir().File("other")), "# \r\n# \xE9t\xE9  \r\n");
  EXPECT_EQ(scan.CurrentOutput(), "# hello\r\n");
  EXPECT_STREQ(scan.store().last_line, "  8\nL1");
  // Neither the EOF keyword nor a comment writes to slot 0.
  EXPECT_STREQ(scan.store().Text(0), "slot");
  EXPECT_EQ(scan.StandardOutput(), "");
}

TEST(Yylex, TheEndIsReportedOnceAndThenAgain) {
  ScanHarness scan("");
  // Even an empty input does not count as ended until a call has met its end.
  EXPECT_FALSE(scan.scanner().input_ended());
  EXPECT_EQ(scan.scanner().yylex(), 0);
  EXPECT_TRUE(scan.scanner().input_ended());
  EXPECT_EQ(scan.scanner().yylex(), 0);
  EXPECT_STREQ(scan.store().last_line, "");
  EXPECT_EQ(scan.StandardOutput(), "");

  ScanHarness after_pairs("  0\nEOF\n");
  EXPECT_EQ(after_pairs.AllTokens(), (Tokens{K_EOF, 0}));
  EXPECT_TRUE(after_pairs.scanner().input_ended());
  EXPECT_EQ(after_pairs.scanner().yylex(), 0);
  EXPECT_STREQ(after_pairs.store().last_line, "  0\nEOF") << "the end leaves last_line alone";
}

struct CopyCase {
  const char* name;
  std::string input;
  std::string standard_output;  // as the DOS writer puts it: CR LF
  // What AllTokens returns, so the list closes with the first 0.
  Tokens tokens;
};

// Lines at whose start no pair rule fits go to standard output unaltered, and
// scanning resumes at the next line.
TEST(PairAutomaton, CopiesWhatFormsNoPairAndResynchronisesByLine) {
  // A failed attempt costs one line, and the next line is tried afresh. After " 210" is copied, "
  // 10" and "1.0" still form a real pair; with " 10" and "1x" both lines are copied, since "1x"
  // cannot start a pair either. A pair needs its final newline, so "  0" and an unfinished "LINE"
  // are copied, without a line end being added. The inputs with a NUL inside pass their length,
  // because the bare literal would stop there.
  const CopyCase cases[] = {
      {"no space before the code", "0\nLINE\n  0\nEOF\n", "0\r\nLINE\r\n", {K_EOF, 0}},
      {"tab before the code", "\t0\nLINE\n  0\nEOF\n", "\t0\r\nLINE\r\n", {K_EOF, 0}},
      {"three-digit code", "100\nAcDbLine\n  0\nEOF\n", "100\r\nAcDbLine\r\n", {K_EOF, 0}},
      {"code 100", " 100\nAcDbLine\n", " 100\r\nAcDbLine\r\n", {0}},
      {"codes 80 to 99", " 80\n1\n 90\n1\n 99\n1\n", " 80\r\n1\r\n 90\r\n1\r\n 99\r\n1\r\n", {0}},
      {"code 08", " 08\nX\n", " 08\r\nX\r\n", {0}},
      {"four digits", " 1000\nX\n", " 1000\r\nX\r\n", {0}},
      {"negative code", " -1\nX\n", " -1\r\nX\r\n", {0}},
      {"code 998", " 998\nX\n", " 998\r\nX\r\n", {0}},
      {"blank after the code", "  0 \nLINE\n", "  0 \r\nLINE\r\n", {0}},
      {"no-break space", "\xA0 0\nLINE\n", "\xA0 0\r\nLINE\r\n", {0}},
      {"only the code line of a pair costs", " 210\n 10\n1.0\n", " 210\r\n", {V_REAL, 0}},
      {"letters in a real", " 10\nabc\n", " 10\r\nabc\r\n", {0}},
      {"point in an integer", " 70\n1.5\n", " 70\r\n1.5\r\n", {0}},
      {"high byte in a real", " 10\n1\xB5\n", " 10\r\n1\xB5\r\n", {0}},
      {"broken value tried as a code line", " 10\n1x\n 20\n2\n", " 10\r\n1x\r\n", {V_REAL, 0}},
      {"comment code without a space", "999\nnote\n", "999\r\nnote\r\n", {0}},
      {"last line without newline", "  0\nLINE", "  0\r\nLINE", {0}},
      {"empty file", "", "", {0}},
      {"one empty line", "\n", "\r\n", {0}},
      {"empty lines between pairs", "\n\n  0\nEOF\n\n", "\r\n\r\n\r\n", {K_EOF, 0}},
      {"NUL ends the input", std::string("  0\nLI\0NE\n  0\nEOF\n", 18), "  0\r\nLI", {0}},
      {"NUL at a line start", std::string("  0\nEOF\n\0  0\nEOF\n", 17), "", {K_EOF, 0}},
      {"Ctrl-Z ends the input", "  0\nLINE\n\x1a  0\nEOF\n", "", {K_LINE, 0}},
      {"Ctrl-Z inside a pair", "  0\nLI\x1aNE\n", "  0\r\nLI", {0}},
  };
  for (const CopyCase& c : cases) {
    ScanHarness scan(c.input);
    // The tokens must be drawn first: the outputs hold only what the scan has already passed.
    EXPECT_EQ(scan.AllTokens(), c.tokens) << c.name;
    EXPECT_EQ(scan.StandardOutput(), c.standard_output) << c.name;
    EXPECT_EQ(scan.CurrentOutput(), "") << c.name;
  }
}

TEST(PairAutomaton, CarriageReturnsScanLikeLineFeeds) {
  const std::string lf =
      "  0\nSECTION\n  2\nENTITIES\n100\nAcDbLine\n  0\nLINE\n  8\nWALLS\n 10\n1.5\n"
      " 70\n12\n 999\nnote\n 10\nbad\n  0\nENDSEC\n  0\nEOF\n";
  std::string crlf;
  // Rewrites each line feed as CR LF and leaves every other character as it is.
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  ScanHarness a(lf);
  ScanHarness b(crlf);
  const Tokens tokens = a.AllTokens();
  EXPECT_EQ(tokens, (Tokens{K_SECTION, N_ENTITIES, K_LINE, V_STRING, V_REAL, V_INT, K_ENDSEC, K_EOF, 0}));
  EXPECT_EQ(b.AllTokens(), tokens);
  EXPECT_EQ(a.StandardOutput(), "100\r\nAcDbLine\r\n 10\r\nbad\r\n");
  // Both outputs have CR LF line ends, since the writer supplies the carriage return; one already
  // in the input must not lead to a second.
  EXPECT_EQ(b.StandardOutput(), a.StandardOutput());
  EXPECT_EQ(b.CurrentOutput(), "# note\r\n");
  EXPECT_STREQ(b.store().Text(8), "WALLS");
  // The later pair with code 10 and the value "bad" was copied out and not converted, so the slot
  // still holds 1.5.
  EXPECT_EQ(b.store().Real(10), 1.5f);
  EXPECT_EQ(b.store().Int(70), 12);
}

// A pair text of 511 characters, both newlines included, still matches; one
// more character and the attempt fails, so its lines are copied.
TEST(PairAutomaton, PairTextsUpTo511CharactersMatch) {
  const std::string code_line = "  1\n";
  // The code line has 4 characters, so 506 letters and the last newline make 4 + 506 + 1 = 511.
  const std::string fits(511 - code_line.size() - 1, 'a');
  {
    ScanHarness scan(code_line + fits + "\n  0\nEOF\n");
    EXPECT_EQ(scan.AllTokens(), (Tokens{V_STRING, K_EOF, 0}));
    // The match takes the whole value, but the slot keeps only its first 255 characters.
    EXPECT_EQ(std::string(scan.store().Text(1)), fits.substr(0, 255));
    EXPECT_STREQ(scan.store().last_line, "  0\nEOF");
    EXPECT_EQ(scan.StandardOutput(), "");
  }
  {
    ScanHarness scan(code_line + fits + "\n");
    // A single call, because the next pair would replace last_line, which keeps the first 127
    // characters of the pair text.
    ASSERT_EQ(scan.scanner().yylex(), V_STRING);
    EXPECT_EQ(std::string(scan.store().last_line), (code_line + fits).substr(0, 127));
  }
  {
    // 507 letters make 512 characters. The code line is copied, then the value line fails as a
    // code line and is copied as well.
    const std::string too_long = fits + "a";
    ScanHarness scan(code_line + too_long + "\n  0\nEOF\n");
    EXPECT_EQ(scan.AllTokens(), (Tokens{K_EOF, 0}));
    EXPECT_EQ(scan.StandardOutput(), "  1\r\n" + too_long + "\r\n");
  }
  {
    // The same bound for a comment pair and for a real pair.
    const std::string comment(511 - 5 - 1, 'c');
    // The comment code line has 5 characters, so 505 letters fit and 506 do not. The real pair
    // reaches 4 + 506 + 1 = 511 with blanks alone, and still gives V_REAL.
    ScanHarness scan(" 999\n" + comment + "\n 999\n" + comment + "c\n 10\n" + std::string(506, ' ') + "\n");
    EXPECT_EQ(scan.AllTokens(), (Tokens{V_REAL, 0}));
    EXPECT_EQ(scan.CurrentOutput(), "# " + comment + "\r\n");
    EXPECT_EQ(scan.StandardOutput(), " 999\r\n" + comment + "c\r\n");
  }
}

// The value line of a text pair that stopped at the bound is read again from
// the pushback, and may then begin a pair whose rest comes from the input.
TEST(PairAutomaton, APairMayStartInTheTextOfAFailedAttempt) {
  // As a text pair this has 4 + 505 + 2 + 1 = 512 characters and fails, so only "  1" is copied.
  // Read again as a code line, the blanks and "12" form a real pair with the value 5, at 505 + 3 +
  // 2 = 510 characters.
  const std::string spaces(505, ' ');
  ScanHarness scan("  1\n" + spaces + "12\n5\n  0\nEOF\n");
  EXPECT_EQ(scan.scanner().yylex(), V_REAL);
  EXPECT_EQ(scan.store().Real(12), 5.0f);
  EXPECT_EQ(std::string(scan.store().last_line), spaces.substr(0, 127));
  EXPECT_EQ(scan.AllTokens(), (Tokens{K_EOF, 0}));
  EXPECT_EQ(scan.StandardOutput(), "  1\r\n");
}

TEST(PairAutomaton, VeryLongLinesAreCopiedWhole) {
  // Far beyond the 511-character bound, so copying a line must not depend on the line fitting into
  // one attempt. The blanks show the same for a line that begins like a code line.
  const std::string letters(100000, 'x');
  const std::string spaces(100000, ' ');
  ScanHarness scan(letters + "\n" + spaces + "\n  1\n" + letters + "\n  0\nEOF\n");
  EXPECT_EQ(scan.AllTokens(), (Tokens{K_EOF, 0}));
  EXPECT_EQ(scan.StandardOutput(), letters + "\r\n" + spaces + "\r\n  1\r\n" + letters + "\r\n");
}

// A value at the very end of a 511-character pair text is still looked up:
// the keyword look-up must not depend on bytes after TokenText.
TEST(Yylex, KeywordsAtTheEndOfTheLongestPairText) {
  // 505 blanks, the code digit and a newline make 507 characters; a three-letter value and its
  // newline bring the pair to exactly 511.
  const std::string spaces(505, ' ');
  ScanHarness scan(spaces + "0\nEOF\n" + spaces + "2\nUCS\n" + spaces + "0\nUCS\n" + spaces + "2\nEOF\n");
  // The last two pairs swap the names between the codes, so they are ordinary text there and fill
  // their slots.
  EXPECT_EQ(scan.AllTokens(), (Tokens{K_EOF, N_UCS, V_STRING, V_STRING, 0}));
  EXPECT_STREQ(scan.store().Text(0), "UCS");
  EXPECT_STREQ(scan.store().Text(2), "EOF");
  EXPECT_EQ(scan.StandardOutput(), "");
}

TEST(PairAutomaton, TextSlotsKeep255Characters) {
  std::string value;
  // The repeating alphabet makes a shifted copy differ from the expected text, which a run of one
  // letter would not.
  for (int i = 0; i < 300; ++i) value += static_cast<char>('a' + i % 26);
  ScanHarness scan("  7\n" + value + "\n");
  EXPECT_EQ(scan.scanner().yylex(), V_STRING);
  // The pair text has 4 + 300 + 1 = 305 characters, well within the bound, so it is the slot alone
  // that shortens the value.
  EXPECT_EQ(std::string(scan.store().Text(7)), value.substr(0, 255));
}

}  // namespace
}  // namespace orvin
