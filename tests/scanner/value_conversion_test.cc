/*
 * Checks ConvertReal and ConvertInt against tables of hand-picked texts and checks ConvertReal
 * also against the C library's strtof on generated ones. Floats are mostly compared as bit
 * patterns, so a wrong last bit or a lost minus sign on zero fails where a plain comparison of
 * zeros would pass. The random generators have constant seeds, so a failing text comes back on the
 * next run. strtof follows the current locale, and the comparisons rely on one whose decimal mark
 * is a point.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "scanner/value_conversion.h"

namespace orvin {
namespace {

// Stored in the output before a conversion, to show that a failed one leaves it alone. No table
// row expects this number, and a float holds it exactly.
constexpr float kUntouched = -7.25f;

// One text and its outcome; value is not looked at when number is false.
struct RealCase {
  const char* text;
  bool number;
  float value;
};

// Hands over the text as a pointer range, so the end comes from the size and not from a
// terminating null.
bool ReadReal(const std::string& text, float& value) {
  return ConvertReal(text.data(), text.data() + text.size(), value);
}

TEST(ConvertReal, ReadsTheLeadingNumberLikeFormattedInput) {
  const RealCase cases[] = {
      {"1.5", true, 1.5f},
      {"-2.5E+02", true, -250.0f},
      {" 1 2", true, 1.0f},
      {"\t\v\f\r\n 3", true, 3.0f},
      {"+5", true, 5.0f},
      {"-.5", true, -0.5f},
      {"5.", true, 5.0f},
      {".25e1", true, 2.5f},
      {"1e", true, 1.0f},
      {"1e+", true, 1.0f},
      {"2E-", true, 2.0f},
      {"1e5e", true, 100000.0f},
      {"1.5.3", true, 1.5f},
      {"12-3", true, 12.0f},
      {"0.1", true, 0.1f},
      {"000.000", true, 0.0f},
      {"00120.0500e-1", true, 12.005f},
      {"18446744073709551616", true, 18446744073709551616.0f},
      {"0.18446744073709551616e20", true, 18446744073709551616.0f},
      {"3.4028235e38", true, FLT_MAX},
      {"3.4028235677e38", true, FLT_MAX},
      {"3.4028236e38", true, HUGE_VALF},
      {"1e39", true, HUGE_VALF},
      {"-1e39", true, -HUGE_VALF},
      {"1e-46", true, 0.0f},
      {"1e-45", true, std::numeric_limits<float>::denorm_min()},
      // Numbers whose nearest double lies exactly halfway between two floats,
      // where rounding through a double would pick the wrong one.
      {"24.94343662261963", true, 0x1.8f1852p+4f},
      {"0.01170829264447093", true, 0x1.7fa846p-7f},
      {"1.313702642917633", true, 0x1.504edp+0f},
      {"16777217", true, 16777216.0f},
      {"16777219", true, 16777220.0f},
      {"16777217.000000001", true, 16777218.0f},
      {"1.0000000596046447", true, 1.0f},
      {"1.000000059604644775390625", true, 1.0f},
      {"1.00000005960464478", true, 1.00000011920928955f},
      {"", false, 0},
      {"   ", false, 0},
      {"E5", false, 0},
      {"+-5", false, 0},
      {"-+5", false, 0},
      {"- 5", false, 0},
      {".", false, 0},
      {"-.e5", false, 0},
      {"inf", false, 0},
      {"nan", false, 0},
      {"0x10", true, 0.0f},
      // Characters just past '9' and just before '0' end the digits, also
      // inside a group of four.
      {"1234:678", true, 1234.0f},
      {"12.3456?8", true, 12.3456f},
      {"1;345678", true, 1.0f},
      {"-0.12/45", true, -0.12f},
      {"9999>9999", true, 9999.0f},
  };
  for (const RealCase& c : cases) {
    float value = kUntouched;
    EXPECT_EQ(ReadReal(c.text, value), c.number) << '"' << c.text << '"';
    // A rejected text must leave the sentinel in place, so the 0 in those rows is never compared.
    const float expected = c.number ? c.value : kUntouched;
    EXPECT_EQ(std::bit_cast<uint32_t>(value), std::bit_cast<uint32_t>(expected))
        << '"' << c.text << "\" gave " << value;
  }
}

// -0.0f equals 0.0f, so only signbit can tell them apart. -1e-60 is far below half the least
// denormal, about 7e-46, and so rounds to zero, but must keep its minus.
TEST(ConvertReal, KeepsTheSignOfZeroAndOfUnderflow) {
  float value = kUntouched;
  ASSERT_TRUE(ReadReal("-0", value));
  EXPECT_TRUE(value == 0.0f && std::signbit(value));
  ASSERT_TRUE(ReadReal("-1e-60", value));
  EXPECT_TRUE(value == 0.0f && std::signbit(value));
}

TEST(ConvertReal, StopsAtTheEndOfTheRange) {
  const char text[] = "1.5e3";
  float value = kUntouched;
  // The range ends after "1.5" although "e3" follows in memory; reading on would give 1500.
  ASSERT_TRUE(ConvertReal(text, text + 3, value));
  EXPECT_EQ(value, 1.5f);
  ASSERT_TRUE(ConvertReal(text, text + 4, value)) << "1.5e is 1.5";
  EXPECT_EQ(value, 1.5f);
  EXPECT_FALSE(ConvertReal(text, text, value));
}

// Dense comparison with the C library's conversion over texts of the forms a
// real value line can take, the rare out-of-range and long-mantissa ones
// included.
TEST(ConvertReal, AgreesWithStrtofOnGeneratedNumbers) {
  std::mt19937 random(12345);
  // A count of 0 gives an empty string, so texts without a single digit, such as "-.e5", turn up
  // too and must be rejected.
  auto digits = [&](int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s.push_back(static_cast<char>('0' + random() % 10));
    return s;
  };
  int compared = 0;
  for (int i = 0; i < 200000; ++i) {
    std::string text;
    if (random() % 3 == 0) text += random() % 2 ? "-" : "+";
    // Every fiftieth text may have up to 399 integer digits, well past the 39 of the greatest
    // float; the others have at most 11.
    text += digits(static_cast<int>(random() % (i % 50 == 0 ? 400 : 12)));
    if (random() % 2) {
      text += '.';
      text += digits(static_cast<int>(random() % 12));
    }
    if (random() % 2) {
      text += random() % 2 ? "e" : "E";
      if (random() % 2) text += random() % 2 ? "-" : "+";
      // Exponents run to 59 either way, beyond both ends of the float range.
      text += std::to_string(random() % 60);
    }
    char* end = nullptr;
    const float expected = std::strtof(text.c_str(), &end);
    // strtof leaves end at the start of the text when it finds no number.
    const bool number = end != text.c_str();
    float value = kUntouched;
    ASSERT_EQ(ReadReal(text, value), number) << text;
    if (!number) continue;
    ASSERT_EQ(std::bit_cast<uint32_t>(value), std::bit_cast<uint32_t>(expected)) << text;
    ++compared;
  }
  // Keeps the test from passing by skipping: more than half of the texts must reach the bit
  // comparison.
  EXPECT_GT(compared, 100000);
}

// Decimal texts close to the points halfway between two floats, where a
// conversion that rounds through a double goes wrong.
TEST(ConvertReal, AgreesWithStrtofNearHalfwayPoints) {
  std::mt19937 random(777);
  for (int i = 0; i < 100000; ++i) {
    // Patterns below 0x7F000000 are zero, the denormals and the finite floats under 2^127, so the
    // next float up is finite too.
    const float f = std::bit_cast<float>(static_cast<uint32_t>(random() % 0x7F000000u));
    // Two neighbouring floats need one bit more than a float's 24 for their midpoint, so the
    // double holds it exactly.
    const double halfway = (static_cast<double>(f) + static_cast<double>(std::nextafter(f, HUGE_VALF))) / 2;
    char text[64];
    // Prints 9 to 17 significant digits. Fewer digits usually land a little to one side of the
    // midpoint, while 17 are enough to give back the same double.
    std::snprintf(text, sizeof text, "%.*g", 9 + static_cast<int>(random() % 9), halfway);
    float value = kUntouched;
    ASSERT_TRUE(ReadReal(text, value)) << text;
    ASSERT_EQ(std::bit_cast<uint32_t>(value), std::bit_cast<uint32_t>(std::strtof(text, nullptr))) << text;
  }
}

// Every length of integer and fraction digits up to 40 each, around the 19
// digits that the short conversion takes and the 2^53 it needs, with the
// blanks, signs and exponents of value lines.
TEST(ConvertReal, AgreesWithStrtofForEveryDigitCount) {
  std::mt19937 random(4242);
  // "-0" and "000" bring digits of their own, so these texts are numbers even when no further
  // digit is added.
  const char* const kPrefixes[] = {"", " ", "  -", "+", "-0", "000"};
  const char* const kSuffixes[] = {"", "e3", "E-7", "e+", " 12", "x"};
  for (int integer = 0; integer <= 40; ++integer) {
    // -1 leaves out the point; 0 writes a point with no digit after it.
    for (int fraction = -1; fraction <= 40; ++fraction) {
      for (int trial = 0; trial < 12; ++trial) {
        std::string text = kPrefixes[trial % 6];
        for (int i = 0; i < integer; ++i) text.push_back(static_cast<char>('0' + random() % 10));
        if (fraction >= 0) text.push_back('.');
        for (int i = 0; i < fraction; ++i) text.push_back(static_cast<char>('0' + random() % 10));
        // Twelve trials use each prefix with two different suffixes: trials 0 and 6 both take the
        // empty prefix, with suffixes 0 and 3.
        text += kSuffixes[(trial / 2) % 6];
        char* end = nullptr;
        const float expected = std::strtof(text.c_str(), &end);
        float value = kUntouched;
        ASSERT_EQ(ReadReal(text, value), end != text.c_str()) << text;
        if (end == text.c_str()) continue;
        ASSERT_EQ(std::bit_cast<uint32_t>(value), std::bit_cast<uint32_t>(expected)) << text;
      }
    }
  }
}

TEST(ConvertReal, LongOutOfRangeNumbersRoundLikeStrtof) {
  const std::string zeros(3000, '0');
  // 2^-150, halfway between 0 and the least denormal, and 2^128 - 2^103,
  // halfway between the greatest float and 2^128; both ties go to even.
  const std::string tiny_tie =
      "7.00649232162408535461864791644958065640130970938257885878534141944895541342930300743319094181060791015625";
  const std::string huge_tie = "340282356779733661637539395458142568448";
  const std::string below_huge_tie = "340282356779733661637539395458142568447";
  // The zeros make the length of a text say nothing about its size: 1 with 3000 zeros and e-2990
  // is 1e10. A lone 1 after 3000 zeros lifts a tie just above halfway, so every digit counts. The
  // last three exponents fit no built-in integer, and a zero mantissa must still give zero.
  const std::string cases[] = {
      "1" + zeros,
      "-" + zeros + "1" + zeros + "e-2990",
      "0." + zeros + "1",
      tiny_tie + "e-46",
      tiny_tie + zeros + "1e-46",
      "-0." + zeros.substr(0, 45) + tiny_tie.substr(0, 1) + tiny_tie.substr(2),
      huge_tie,
      huge_tie + zeros + "e-3000",
      huge_tie + "." + zeros + "1",
      below_huge_tie + "." + std::string(300, '9'),
      "1e99999999999999999999999",
      "1e-99999999999999999999999",
      "0e99999999999999999999999",
  };
  for (const std::string& text : cases) {
    float value = kUntouched;
    ASSERT_TRUE(ReadReal(text, value)) << text;
    EXPECT_EQ(std::bit_cast<uint32_t>(value), std::bit_cast<uint32_t>(std::strtof(text.c_str(), nullptr)))
        << text.substr(0, 80);
  }
}

// As in RealCase, value counts only when number is true.
struct IntCase {
  const char* text;
  bool number;
  int16_t value;
};

TEST(ConvertInt, KeepsTheLow16BitsOfTheLeadingInteger) {
  // Values wrap modulo 65536: 70000 - 65536 = 4464, and -65533 + 65536 = 3. The row of twenty
  // nines is 10^20 - 1, and 10^20 is a multiple of 65536, so its low 16 bits are all ones, which
  // is -1.
  const IntCase cases[] = {
      {"7", true, 7},
      {" -12", true, -12},
      {"+3", true, 3},
      {"1.5", true, 1},
      {"12 34", true, 12},
      {"32767", true, 32767},
      {"32768", true, -32768},
      {"65536", true, 0},
      {"70000", true, 4464},
      {"-65533", true, 3},
      {"-32769", true, 32767},
      {"99999999999999999999", true, -1},
      {"", false, 0},
      {"  ", false, 0},
      {"+-1", false, 0},
      {"- 1", false, 0},
      {"-", false, 0},
      {"x1", false, 0},
  };
  for (const IntCase& c : cases) {
    // 99 is no row's value, so it shows whether a rejected text left the output alone.
    int16_t value = 99;
    const std::string text = c.text;
    EXPECT_EQ(ConvertInt(text.data(), text.data() + text.size(), value), c.number) << '"' << c.text << '"';
    EXPECT_EQ(value, c.number ? c.value : 99) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace orvin
