// MTEXT layout against runs worked by hand. At the initial height 1.493 the
// width model makes "HELLO" 6.728 wide, "HE" 2.834, a space 0.651, "A" 1.401,
// "B" 1.405 and a digit 1.303 (font units over the capital's 1493); the line
// pitch is 5/3 of the height.
#include "geometry/mtext_layout.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace orvin::geometry {
namespace {

constexpr double kH = 1.493;
constexpr double kP = 5.0 / 3.0 * kH;
constexpr double kHello = 6.728;
constexpr double kHe = 2.834;
constexpr double kSpace = 0.651;
constexpr double kA = 1.401;
constexpr double kB = 1.405;
constexpr double kDigit = 1.303;
constexpr double kTol = 1e-9;

struct Expected {
  const char* text;
  double x, y;
  double height = kH;
};

MtextShape Shape(int attachment = 1, double reference_width = 0.0) {
  MtextShape s;
  s.height = kH;
  s.attachment = attachment;
  s.reference_width = reference_width;
  return s;
}

void ExpectRuns(const std::vector<TextRun>& runs, const std::vector<Expected>& expected,
                const std::string& what) {
  ASSERT_EQ(runs.size(), expected.size()) << what;
  for (std::size_t k = 0; k < runs.size(); ++k) {
    EXPECT_EQ(runs[k].text, expected[k].text) << what << ", run " << k;
    EXPECT_NEAR(runs[k].start.x, expected[k].x, kTol) << what << ", run " << k;
    EXPECT_NEAR(runs[k].start.y, expected[k].y, kTol) << what << ", run " << k;
    EXPECT_NEAR(runs[k].height, expected[k].height, kTol) << what << ", run " << k;
  }
}

TEST(MtextLayoutTest, AttachmentPlacesTheBox) {
  // Two lines: the box is as wide as the wider (6.728) and h + pitch tall.
  const double box = kH + kP;
  struct Case {
    int attachment;
    double left, top;
  } cases[] = {
      {1, 0, 0},           {2, -kHello / 2, 0},       {3, -kHello, 0},
      {4, 0, box / 2},     {5, -kHello / 2, box / 2}, {6, -kHello, box / 2},
      {7, 0, box},         {8, -kHello / 2, box},     {9, -kHello, box},
  };
  for (const Case& c : cases) {
    const int column = (c.attachment - 1) % 3;
    const double second = c.left + column * (kHello - kHe) / 2;
    ExpectRuns(LayOutMtext("HELLO\\PHE", Shape(c.attachment)),
               {{"HELLO", c.left, c.top - kH}, {"HE", second, c.top - kH - kP}},
               "attachment " + std::to_string(c.attachment));
  }
}

TEST(MtextLayoutTest, WrapsAtTheReferenceWidth) {
  // "HELLO HELLO" is 14.107 wide.
  struct Case {
    const char* contents;
    double width;
    std::vector<const char*> lines;
  } cases[] = {
      {"HELLO HELLO HELLO", 14.2, {"HELLO HELLO", "HELLO"}},
      {"HELLO HELLO HELLO", 14.0, {"HELLO", "HELLO", "HELLO"}},
      {"HELLO HELLO HELLO", 0.0, {"HELLO HELLO HELLO"}},
      {"HELLO\\~HELLO HELLO", 14.0, {"HELLO HELLO", "HELLO"}},
      {"HELLO  HELLO", 6.9, {"HELLO", "HELLO"}},
      {"A\\P\\PB\\P", 0.0, {"A", "B"}},
  };
  for (const Case& c : cases) {
    const std::vector<TextRun> runs = LayOutMtext(c.contents, Shape(1, c.width));
    ASSERT_EQ(runs.size(), c.lines.size()) << c.contents;
    for (std::size_t k = 0; k < runs.size(); ++k) EXPECT_EQ(runs[k].text, c.lines[k]) << c.contents;
  }
  // The empty paragraph takes a line: B's top is two pitches down.
  EXPECT_NEAR(LayOutMtext("A\\P\\PB", Shape())[1].start.y, -2 * kP - kH, kTol);
  EXPECT_TRUE(LayOutMtext("", Shape()).empty());
  EXPECT_TRUE(LayOutMtext("{\\H3;}", Shape()).empty());
}

TEST(MtextLayoutTest, InlineCodesShapeTheRuns) {
  struct Case {
    const char* contents;
    std::vector<Expected> runs;
  } cases[] = {
      // A taller run makes the line taller; all stand on its bottom.
      {"A{\\H2x;B}C",
       {{"A", 0, -2 * kH}, {"B", kA, -2 * kH, 2 * kH}, {"C", kA + 2 * kB, -2 * kH}}},
      {"\\H3;A", {{"A", 0, -3, 3}}},
      {"{\\H2;A}B", {{"A", 0, -2, 2}, {"B", 1.401 * 2 / kH, -2}}},
      // The next line's top is 5/3 of the taller line's height below.
      {"{\\H2x;A}\\PB", {{"A", 0, -2 * kH, 2 * kH}, {"B", 0, -2 * kP - kH}}},
      // \A centres or tops a run in a taller line.
      {"{\\H2x;A}\\A1;B", {{"A", 0, -2 * kH, 2 * kH}, {"B", kA * 2, -1.5 * kH}}},
      {"{\\H2x;A}\\A2;B", {{"A", 0, -2 * kH, 2 * kH}, {"B", kA * 2, -kH}}},
      // The width factor narrows what follows, in a run of its own.
      {"A\\W0.5;BC", {{"A", 0, -kH}, {"BC", kA, -kH}}},
      {"\\T2;A B", {{"A B", 0, -kH}}},
      // A stack: a run of its own, as wide as its wider part, 2.4 heights tall.
      {"1\\S1/2; x",
       {{"1", 0, -2.4 * kH}, {"1/2", kDigit, -2.4 * kH}, {"x", 2 * kDigit + kSpace, -2.4 * kH}}},
      // Codes that change nothing here; escapes; an unknown code stays.
      {"\\fArial|b1;\\C1;\\c255;\\Q15;\\LHE\\l", {{"HE", 0, -kH}}},
      {"a\\\\b\\{c\\} \\Zq %%d\\U+00B0", {{"a\\b{c} \\Zq %%d\\U+00B0", 0, -kH}}},
      // Tabs go to the next stop: every 4 initial heights, or \p's.
      {"A^IB", {{"A", 0, -kH}, {"B", 4 * kH, -kH}}},
      {"\\pt2;A^IB", {{"A", 0, -kH}, {"B", 2 * kH, -kH}}},
  };
  for (const Case& c : cases) ExpectRuns(LayOutMtext(c.contents, Shape()), c.runs, c.contents);
  MtextShape spaced = Shape();
  spaced.line_spacing = 1.5;
  ExpectRuns(LayOutMtext("A\\PB", spaced), {{"A", 0, -kH}, {"B", 0, -kH - 1.5 * kP}}, "spacing");
}

TEST(MtextLayoutTest, ParagraphIndentsAndAlignment) {
  ExpectRuns(LayOutMtext("\\pi1,l2;HELLO HELLO", Shape(1, 14.2)),
             {{"HELLO", 3 * kH, -kH}, {"HELLO", 2 * kH, -kH - kP}}, "indents");
  ExpectRuns(LayOutMtext("\\pqc;HE", Shape(1, 20)), {{"HE", (20 - kHe) / 2, -kH}}, "centred");
  ExpectRuns(LayOutMtext("\\pqr;HELLO\\PHE", Shape()),
             {{"HELLO", 0, -kH}, {"HE", kHello - kHe, -kH - kP}}, "right in the widest line");
}

TEST(MtextLayoutTest, ColumnsStandSideBySide) {
  const double height = kH + kP + 0.01;  // two lines a column
  MtextShape fixed = Shape();
  fixed.columns.type = 1;
  fixed.columns.count = 3;
  fixed.columns.width = 10;
  fixed.columns.gutter = 2;
  fixed.columns.height = height;
  ExpectRuns(LayOutMtext("A\\PB\\PC\\PD\\PE", fixed),
             {{"A", 0, -kH}, {"B", 0, -kH - kP}, {"C", 12, -kH}, {"D", 12, -kH - kP},
              {"E", 24, -kH}},
             "static");
  fixed.attachment = 9;  // the box: 3 columns and 2 gutters wide, `height` tall
  ExpectRuns(LayOutMtext("A\\PB\\PC\\PD\\PE", fixed),
             {{"A", -34 + 10 - kA, height - kH}, {"B", -34 + 10 - kB, height - kH - kP},
              {"C", -22 + 10 - 1.430, height - kH}, {"D", -22 + 10 - 1.577, height - kH - kP},
              {"E", -10 + 10 - 1.294, height - kH}},
             "static, bottom right");
  MtextShape manual = Shape();
  manual.columns.type = 2;
  manual.columns.width = 10;
  manual.columns.gutter = 2;
  manual.columns.heights = {kH + 0.01, 0.0};
  ExpectRuns(LayOutMtext("A\\PB\\PC", manual),
             {{"A", 0, -kH}, {"B", 12, -kH}, {"C", 12, -kH - kP}}, "dynamic, own heights");
  MtextShape tall = fixed;
  tall.attachment = 1;
  tall.columns.height = 100;
  ExpectRuns(LayOutMtext("A\\NB", tall), {{"A", 0, -kH}, {"B", 12, -kH}}, "column break");
  // A column too short for one line still takes one; wrapping in a column.
  tall.columns.height = 0.5;
  ExpectRuns(LayOutMtext("A\\PB", tall), {{"A", 0, -kH}, {"B", 12, -kH}}, "one line each");
  tall.columns.height = 100;
  tall.columns.width = 7;
  ExpectRuns(LayOutMtext("HELLO HELLO", tall), {{"HELLO", 0, -kH}, {"HELLO", 0, -kH - kP}},
             "wrapped at the column width");
}

TEST(MtextLayoutTest, MirroredMtextKeepsItsLinesInOrder) {
  // Seen from below with its text direction along OCS x: the frame's x is
  // world -x. Each line reads left to right over its own extent; the second
  // line stays below the first.
  const std::vector<PlacedText> placed =
      PlaceRuns(LayOutMtext("HELLO\\PHE", Shape()), Scaling(-1, 1));
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_NEAR(placed[0].start.x, -kHello, kTol);
  EXPECT_NEAR(placed[0].start.y, -kH, kTol);
  EXPECT_NEAR(placed[1].start.x, -kHe, kTol);
  EXPECT_NEAR(placed[1].start.y, -kH - kP, kTol);
  EXPECT_NEAR(placed[0].rotation, 0, kTol);
}

TEST(MtextLayoutTest, BadValuesGiveNothingOrTheDefaults) {
  MtextShape s = Shape();
  s.height = 0;
  EXPECT_TRUE(LayOutMtext("A", s).empty());
  s.height = NAN;
  EXPECT_TRUE(LayOutMtext("A", s).empty());
  s = Shape(42, NAN);
  s.line_spacing = -1;
  s.columns.type = 1;
  s.columns.count = 1 << 30;
  ExpectRuns(LayOutMtext("A\\PB", s), {{"A", 0, -kH}, {"B", 0, -kH - kP}}, "sanitized");
}

}  // namespace
}  // namespace orvin::geometry
