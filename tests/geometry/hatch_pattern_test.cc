#include "geometry/hatch_pattern.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace orvin::geometry {
namespace {

using Loops = std::vector<std::vector<Vec2>>;

std::vector<Vec2> Rect(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// The dashes as (x1, y1, x2, y2), for comparing with a table.
std::vector<std::array<double, 4>> Flat(const std::vector<PatternDash>& dashes) {
  std::vector<std::array<double, 4>> flat;
  for (const PatternDash& d : dashes) flat.push_back({d.a.x, d.a.y, d.b.x, d.b.y});
  return flat;
}

void ExpectDashes(const std::vector<PatternDash>& got,
                  const std::vector<std::array<double, 4>>& want) {
  const auto flat = Flat(got);
  ASSERT_EQ(flat.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(flat[i][k], want[i][k], 1e-12) << "dash " << i;
  }
}

TEST(PatternDashes, LinesCutByTheAreaAndItsHole) {
  const PatternLine horizontal{0.0, {0.0, 0.5}, {0.0, 1.0}, {}};
  std::vector<PatternDash> dashes;
  // Lines at y = 0.5, 1.5, 2.5, 3.5; the hole from 1 to 3 cuts the middle two.
  const Loops loops = {Rect(0, 0, 4, 4), Rect(1, 1, 3, 3)};
  ASSERT_EQ(PatternDashes(loops, FillStyle::kNormal, {horizontal}, 100, &dashes),
            PatternOutcome::kDone);
  ExpectDashes(dashes, {{0, 0.5, 4, 0.5}, {0, 1.5, 1, 1.5}, {3, 1.5, 4, 1.5},
                        {0, 2.5, 1, 2.5}, {3, 2.5, 4, 2.5}, {0, 3.5, 4, 3.5}});
  // The same lines, the offset pointing down: the same set of lines.
  const PatternLine down{0.0, {0.0, 0.5}, {0.0, -1.0}, {}};
  ASSERT_EQ(PatternDashes({Rect(0, 0, 4, 4)}, FillStyle::kNormal, {down}, 100, &dashes),
            PatternOutcome::kDone);
  EXPECT_EQ(dashes.size(), 4u);
}

TEST(PatternDashes, DashesGapsAndDotsFromEachLinesOrigin) {
  // Dash 1, gap 0.5, dot: period 1.5. Line 0 starts its sequence at x = 0,
  // line 1 (offset 0.25 along) at x = 0.25.
  const PatternLine dotted{0.0, {0.0, 0.5}, {0.25, 1.0}, {1.0, -0.5, 0.0}};
  std::vector<PatternDash> dashes;
  ASSERT_EQ(PatternDashes({Rect(0, 0, 4, 2)}, FillStyle::kNormal, {dotted}, 100, &dashes),
            PatternOutcome::kDone);
  ExpectDashes(dashes, {// line 0: sequences at 0, 1.5 and 3 (its dot at 4.5 is out)
                        {0, 0.5, 1, 0.5},
                        {1.5, 0.5, 1.5, 0.5},
                        {1.5, 0.5, 2.5, 0.5},
                        {3, 0.5, 3, 0.5},
                        {3, 0.5, 4, 0.5},
                        // line 1: the dot of the sequence at -1.25, then 0.25, 1.75, 3.25
                        {0.25, 1.5, 0.25, 1.5},
                        {0.25, 1.5, 1.25, 1.5},
                        {1.75, 1.5, 1.75, 1.5},
                        {1.75, 1.5, 2.75, 1.5},
                        {3.25, 1.5, 3.25, 1.5},
                        {3.25, 1.5, 4, 1.5}});
}

TEST(PatternDashes, SlantedLinesCoverTheArea) {
  // 45 degrees, 0.125 apart, over a square with a round hole: the lines'
  // length times their spacing is the area, within a spacing of the edge.
  std::vector<Vec2> hole;
  for (int k = 0; k < 64; ++k) {
    const double a = 2.0 * 3.14159265358979 * k / 64;
    hole.push_back({5.0 + 2.0 * std::cos(a), 5.0 + 2.0 * std::sin(a)});
  }
  const double s = 0.125;
  const PatternLine slant{45.0, {0.0, 0.0}, {-s * std::sqrt(0.5), s * std::sqrt(0.5)}, {}};
  std::vector<PatternDash> dashes;
  const Loops loops = {Rect(0, 0, 10, 10), hole};
  ASSERT_EQ(PatternDashes(loops, FillStyle::kNormal, {slant}, 10000, &dashes),
            PatternOutcome::kDone);
  double length = 0.0;
  for (const PatternDash& d : dashes) {
    length += Distance(d.a, d.b);
    const Vec2 mid = 0.5 * (d.a + d.b);
    EXPECT_GT(Distance(mid, {5.0, 5.0}), 1.99);
    EXPECT_GT(std::min({mid.x, mid.y, 10 - mid.x, 10 - mid.y}), -1e-9);
  }
  const double area = 100.0 - 64 * 0.5 * 4.0 * std::sin(2.0 * 3.14159265358979 / 64);
  EXPECT_NEAR(length * s, area, 0.5);
}

TEST(PatternDashes, StylesVerticesAndBounds) {
  const PatternLine horizontal{0.0, {0.0, 0.0}, {0.0, 1.0}, {}};
  std::vector<PatternDash> dashes;
  // An island in a hole: the line at y = 5 crosses all three loops.
  const Loops nested = {Rect(0, 0, 10, 10), Rect(2, 2, 8, 8), Rect(4, 4, 6, 6)};
  struct Case {
    FillStyle style;
    double length;
  };
  for (const Case c : {Case{FillStyle::kNormal, 6.0}, Case{FillStyle::kOuter, 4.0},
                       Case{FillStyle::kIgnore, 10.0}}) {
    const PatternLine at5{0.0, {0.0, 5.0}, {0.0, 100.0}, {}};
    ASSERT_EQ(PatternDashes(nested, c.style, {at5}, 100, &dashes), PatternOutcome::kDone);
    double length = 0.0;
    for (const PatternDash& d : dashes) length += Distance(d.a, d.b);
    EXPECT_DOUBLE_EQ(length, c.length) << static_cast<int>(c.style);
  }
  // A diamond: the line through its side corners is one dash, the line
  // through its top corner none.
  const Loops diamond = {{{0, -1}, {1, 0}, {0, 1}, {-1, 0}}};
  ASSERT_EQ(PatternDashes(diamond, FillStyle::kNormal, {horizontal}, 100, &dashes),
            PatternOutcome::kDone);
  ExpectDashes(dashes, {{-1, 0, 1, 0}});
  // Too dense, all gaps, no spacing, not a number.
  const PatternLine dense{0.0, {0.0, 0.0}, {0.0, 1e-6}, {}};
  EXPECT_EQ(PatternDashes(diamond, FillStyle::kNormal, {dense}, 1000, &dashes),
            PatternOutcome::kTooMany);
  EXPECT_TRUE(dashes.empty());
  const PatternLine fine_dashes{0.0, {0.0, 0.0}, {0.0, 1.0}, {1e-9, -1e-9}};
  EXPECT_EQ(PatternDashes(diamond, FillStyle::kNormal, {fine_dashes}, 1000, &dashes),
            PatternOutcome::kTooMany);
  const PatternLine gaps{0.0, {0.0, 0.0}, {0.0, 1.0}, {-1.0}};
  const PatternLine along{0.0, {0.0, 0.0}, {1.0, 0.0}, {}};
  EXPECT_EQ(PatternDashes(diamond, FillStyle::kNormal, {gaps, along}, 100, &dashes),
            PatternOutcome::kDone);
  EXPECT_TRUE(dashes.empty());
  const PatternLine broken{NAN, {0.0, 0.0}, {0.0, 1.0}, {}};
  EXPECT_EQ(PatternDashes(diamond, FillStyle::kNormal, {broken}, 100, &dashes),
            PatternOutcome::kNotFinite);
}

TEST(PatternDashes, BasePointFarFromTheLoops) {
  const Loops square = {Rect(0, 0, 4, 4)};
  std::vector<PatternDash> dashes;
  // A million lines across: the same lines as from y = 0.5.
  const PatternLine across{0.0, {0.0, 1e6 + 0.5}, {0.0, 1.0}, {}};
  ASSERT_EQ(PatternDashes(square, FillStyle::kNormal, {across}, 100, &dashes),
            PatternOutcome::kDone);
  ExpectDashes(dashes, {{0, 0.5, 4, 0.5}, {0, 1.5, 4, 1.5}, {0, 2.5, 4, 2.5}, {0, 3.5, 4, 3.5}});
  // So far across that the lines have no whole numbers left.
  const PatternLine beyond{0.0, {0.0, 1e300}, {0.0, 1.0}, {}};
  EXPECT_EQ(PatternDashes(square, FillStyle::kNormal, {beyond}, 100, &dashes),
            PatternOutcome::kNotFinite);
  EXPECT_TRUE(dashes.empty());
  // So far along the line that its periods are past the doubles' whole
  // numbers: the dashes are bounded and stay on the line inside the square.
  const PatternLine along{0.0, {-2e16, 0.5}, {0.0, 10.0}, {0.5, -0.5}};
  ASSERT_EQ(PatternDashes(square, FillStyle::kNormal, {along}, 100, &dashes),
            PatternOutcome::kDone);
  EXPECT_LE(dashes.size(), 100u);
  for (const PatternDash& d : dashes) {
    for (const Vec2 p : {d.a, d.b}) {
      EXPECT_EQ(p.y, 0.5);
      EXPECT_GE(p.x, 0.0);
      EXPECT_LE(p.x, 4.0);
    }
  }
}

}  // namespace
}  // namespace orvin::geometry
