// The text width model against advance widths read off DejaVu Sans by hand
// (font units, 2048 to the em; its capital X is 1493 units tall).
#include "geometry/text_width.h"

#include <gtest/gtest.h>

namespace orvin::geometry {
namespace {

constexpr double kCap = 1493.0;

TEST(TextWidthTest, SumsTheAdvancesScaledByHeightAndWidthFactor) {
  struct Case {
    const char* text;
    double height, width_factor;
    double units;  // the sum of the advances
  } cases[] = {
      {"HELLO", 1.0, 1.0, 1540 + 1294 + 1141 + 1141 + 1612},
      {"HELLO", 2.5, 0.8, 1540 + 1294 + 1141 + 1141 + 1612},
      {"A B", 1.0, 1.0, 1401 + 651 + 1405},
      {"", 3.0, 1.0, 0},
      // The %% codes and escapes as drawn: diameter, degree, plus-minus.
      {"%%c50", 1.0, 1.0, 1612 + 1303 + 1303},
      {"90%%D", 1.0, 1.0, 1303 + 1303 + 1024},
      {"%%p1", 1.0, 1.0, 1716 + 1303},
      {"1\\U+00B0", 1.0, 1.0, 1303 + 1024},
      {"%%%", 1.0, 1.0, 1946},
      // Strokes draw nothing; other %% codes stay as written.
      {"%%uA%%u", 1.0, 1.0, 1401},
      {"%%123", 1.0, 1.0, 1946 + 1946 + 3 * 1303},
      {"%", 1.0, 1.0, 1946},
      // UTF-8 and a byte that starts no sequence (its Latin-1 character).
      {"\xC3\x98", 1.0, 1.0, 1612},
      {"\xFF", 1.0, 1.0, 1212},
      {"\xC3", 1.0, 1.0, 1401},  // A with tilde
      // No glyph: the missing-glyph box; East Asian: one em, as \M+ is.
      {"\xCD\xB8", 1.0, 1.0, 1229},
      {"\xE4\xB8\xAD", 1.0, 1.0, 2048},
      {"\\M+18140", 1.0, 1.0, 2048},
      // An escape without its four digits is its characters.
      {"\\U+12", 1.0, 1.0, 690 + 1499 + 1716 + 1303 + 1303},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(TextWidth(c.text, c.height, c.width_factor),
                c.units / kCap * c.height * c.width_factor, 1e-12)
        << c.text;
  }
}

TEST(TextWidthTest, InkLeavesOutTheBearingsAtTheEnds) {
  struct Case {
    const char* text;
    double left, right;  // font units
  } cases[] = {
      {"HELLO", 201, 6728 - 115},
      {"  HE ", 651 + 651 + 201, 651 + 651 + 1540 + 1294 - 131},
      {"   ", 0, 3 * 651},  // no ink: the advance
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    const InkSpan ink = TextInk(c.text, 2.0, 0.5);
    EXPECT_NEAR(ink.left, c.left / kCap, 1e-12) << c.text;
    EXPECT_NEAR(ink.right, c.right / kCap, 1e-12) << c.text;
  }
}

TEST(TextWidthTest, DescentIsTheFootOfP) {
  EXPECT_NEAR(DescentRatio(), 426.0 / kCap, 1e-15);
  EXPECT_NEAR(AdvanceWidth('W'), 2025.0 / kCap, 1e-15);
}

}  // namespace
}  // namespace orvin::geometry
