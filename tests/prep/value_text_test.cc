// The value texts the writer makes: reals in the real rule's characters with
// clean source texts kept, integers as digits, texts in code page 1252 cut
// without splitting an escape.
#include "prep/value_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "prep/read/lenient_reader.h"

namespace orvin::prep {
namespace {

TEST(RealText, KeepsCleanTextsAndRewritesTheRest) {
  const struct {
    const char* in;
    const char* out;  // nullptr: no number
  } cases[] = {
      {"1.5", "1.5"},          {"-0.0000", "-0.0000"}, {"2.5E+02", "2.5E+02"},
      {"1e-3", "1e-3"},        {".5", ".5"},           {"+3.", "+3."},
      {"  7.25", "7.25"},      {"1.5 ", "1.5"},        {"0x10", "0"},
      {"nan", nullptr},        {"1.#IND", nullptr},    {"inf", nullptr},
      {"", nullptr},           {"1e999", nullptr},     {"abc", nullptr},
  };
  for (const auto& c : cases) {
    std::string out;
    const bool ok = RealText(c.in, &out);
    if (c.out == nullptr) {
      EXPECT_FALSE(ok) << c.in << " gave " << out;
    } else {
      EXPECT_TRUE(ok) << c.in;
      EXPECT_EQ(out, c.out) << c.in;
    }
  }
}

TEST(ShortReal, ReadsTheShortFormsAsParseRealDoesAndNothingElse) {
  for (const char* text : {"0", "-0", "+7", "1234.5678", "-1234.5678", ".5", "5.", "-.25",
                           "999999999999999", "0.00000000000001", "123456789.012345",
                           "0.1", "-0.3", "00012.50"}) {
    double fast = 1.0;
    double reference = 2.0;
    ASSERT_TRUE(ShortReal(text, &fast)) << text;
    ASSERT_TRUE(ParseReal(text, &reference)) << text;
    EXPECT_EQ(fast, reference) << text;
    EXPECT_EQ(std::signbit(fast), std::signbit(reference)) << text;
  }
  // Sixteen digits, exponents, a second point or sign, blanks and other
  // characters are left to the full reader.
  for (const char* text : {"", "-", "+", ".", "-.", "1234567890123456", "1.234567890123456",
                           "1e5", "1.5E+2", "1.2.3", "+-1", "--1", " 1", "1 ", "1,5", "inf",
                           "nan", "0x10", "12345678901234567890"}) {
    double value = 0.0;
    EXPECT_FALSE(ShortReal(text, &value)) << text;
  }
}

TEST(IntText, DigitsOnly) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"7", "7"}, {"     0", "0"}, {"-3", "-3"}, {"1.0", "1"}, {"007", "7"}, {"+12", "12"},
      {"1.5", nullptr}, {"x", nullptr}, {"", nullptr},
  };
  for (const auto& c : cases) {
    std::string out;
    const bool ok = IntText(c.in, &out);
    if (c.out == nullptr) {
      EXPECT_FALSE(ok) << c.in << " gave " << out;
    } else {
      EXPECT_TRUE(ok) << c.in;
      EXPECT_EQ(out, c.out) << c.in;
    }
  }
}

TEST(SubsetText, CodePageEscapesAndCuts) {
  const struct {
    std::string in;
    std::size_t limit;
    std::string out;
  } cases[] = {
      {"plain", 10, "plain"},
      {"a\rb\nc\x1a" "d", 10, "abcd"},                      // line breakers and Ctrl-Z go
      {std::string("x\0y", 3), 10, "xy"},                   // NUL too
      {"caf\xc3\xa9", 10, "caf\xe9"},                        // U+00E9 is 0xE9
      {"\xe2\x82\xac", 10, "\x80"},                          // the euro sign is 0x80
      {"\xce\x9b", 10, "\\U+039B"},                          // outside the code page
      {"ab\xce\x9b", 8, "ab"},                               // an escape is never cut
      {"\\U+039B\\U+0391", 10, "\\U+039B"},                  // nor one the text held
      {"Tsch\xfc\x73s", 10, "Tsch\xfcss"},                   // a stray high byte is 1252
      {"abcdef", 3, "abc"},
  };
  for (const auto& c : cases) {
    std::string out;
    SubsetText(c.in, c.limit, &out);
    EXPECT_EQ(out, c.out) << c.in;
  }
}

}  // namespace
}  // namespace orvin::prep
