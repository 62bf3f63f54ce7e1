// Arcs by bulge, chord counts and the chord vertices of bulged and tapered
// segments, against arcs worked out by hand.
#include "geometry/arcs.h"

#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/angles.h"

namespace orvin::geometry {
namespace {

constexpr double kPi = std::numbers::pi;

TEST(ArcFromBulgeTest, WorkedArcs) {
  struct Case {
    const char* what;
    Vec2 from, to;
    double bulge;
    Vec2 centre;
    double radius, start, sweep;
  } cases[] = {
      // Positive bulges turn counter-clockwise: going right, the arc passes below.
      {"half circle", {0, 0}, {2, 0}, 1.0, {1, 0}, 1.0, kPi, kPi},
      {"half circle clockwise", {0, 0}, {2, 0}, -1.0, {1, 0}, 1.0, kPi, -kPi},
      // tan(90/4) = sqrt(2) - 1: a quarter circle of radius sqrt(2) about (1,1).
      {"quarter", {0, 0}, {2, 0}, std::sqrt(2.0) - 1.0, {1, 1}, std::sqrt(2.0), -0.75 * kPi,
       0.5 * kPi},
      // Bulge 3: the centre 2 (1 - 9) / 12 = -2/3 of the chord's normal away,
      // radius 2 * 10 / 12.
      {"major arc", {0, 0}, {2, 0}, 3.0, {1, -4.0 / 3.0}, 5.0 / 3.0, std::atan2(4.0, -3.0),
       4.0 * std::atan(3.0)},
      {"vertical, clockwise", {0, 0}, {0, 2}, -1.0, {0, 1}, 1.0, -0.5 * kPi, -kPi},
  };
  for (const Case& c : cases) {
    BulgeArc arc;
    ASSERT_TRUE(ArcFromBulge(c.from, c.to, c.bulge, &arc)) << c.what;
    EXPECT_NEAR(arc.centre.x, c.centre.x, 1e-12) << c.what;
    EXPECT_NEAR(arc.centre.y, c.centre.y, 1e-12) << c.what;
    EXPECT_NEAR(arc.radius, c.radius, 1e-12) << c.what;
    EXPECT_NEAR(arc.start_angle, c.start, 1e-12) << c.what;
    EXPECT_NEAR(arc.sweep, c.sweep, 1e-12) << c.what;
    // The arc ends at the second vertex.
    const double end = arc.start_angle + arc.sweep;
    EXPECT_NEAR(arc.centre.x + arc.radius * std::cos(end), c.to.x, 1e-12) << c.what;
    EXPECT_NEAR(arc.centre.y + arc.radius * std::sin(end), c.to.y, 1e-12) << c.what;
  }
  BulgeArc arc;
  EXPECT_FALSE(ArcFromBulge({0, 0}, {2, 0}, 0.0, &arc));
  EXPECT_FALSE(ArcFromBulge({1, 1}, {1, 1}, 0.5, &arc));
  // 3e187 squared is infinite, and so would be the radius.
  EXPECT_FALSE(ArcFromBulge({0, 0}, {100, 0}, 2.8835493527513326e187, &arc));
}

TEST(ChordCountTest, ToleranceAndTheTenDegreeCap) {
  struct Case {
    const char* what;
    double radius, sweep, tolerance;
    int chords;
  } cases[] = {
      {"coarse tolerance: 10 degrees each", 1.0, 0.5 * kPi, 1.0, 9},
      {"clockwise counts the same", 1.0, -0.5 * kPi, 1.0, 9},
      {"exactly 90 degrees is not 10 chords", 10.0, Radians(90.0), 0.5, 9},
      // 2 acos(1 - 1e-4) = 0.0282845 rad per chord; 2 pi / that = 222.14.
      {"tolerance governs", 100.0, 2.0 * kPi, 0.01, 223},
      // 4 asin(sqrt(1e-76)) = 4e-38 rad per chord, far more than the sweep.
      {"nearly straight: radius 10^76 times the tolerance", 1e74, 9.4e-73, 0.02, 1},
      {"no tolerance: the cap alone", 1.0, 2.0 * kPi, 0.0, 36},
      {"no sweep", 1.0, 0.0, 0.01, 1},
      {"no radius", 0.0, kPi, 0.01, 1},
      {"absurd tolerance is bounded", 1e9, 2.0 * kPi, 1e-12, kMaxChords},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChordCount(c.radius, c.sweep, c.tolerance), c.chords) << c.what;
  }
}

TEST(FlattenArcTest, EndsExactAndChordsWithinTolerance) {
  std::vector<Vec2> points;
  const double tolerance = 0.01;
  FlattenArc({5, 5}, 100.0, 0.0, 2.0 * kPi, tolerance, &points);
  ASSERT_EQ(points.size(), 224u);
  EXPECT_EQ(points.front(), (Vec2{105, 5}));
  EXPECT_NEAR(points.back().x, 105.0, 1e-12);
  EXPECT_NEAR(points.back().y, 5.0, 1e-12);
  for (std::size_t i = 1; i < points.size(); ++i) {
    // The arc's farthest point from a chord is above the chord's middle.
    const Vec2 middle = Lerp(points[i - 1], points[i], 0.5);
    EXPECT_LE(100.0 - Distance(middle, {5, 5}), tolerance);
  }
}

TEST(FlattenBulgeTest, HalfCircleWithTaperedWidth) {
  std::vector<WideVertex> out;
  FlattenBulge({0, 0}, {2, 0}, 1.0, 0.0, 1.8, 1.0, &out);
  // 180 degrees at 10 degrees a chord; the far vertex is left to the next segment.
  ASSERT_EQ(out.size(), 18u);
  EXPECT_EQ(out[0].point, (Vec2{0, 0}));
  for (std::size_t i = 0; i < out.size(); ++i) {
    EXPECT_NEAR(Distance(out[i].point, {1, 0}), 1.0, 1e-12) << i;
    EXPECT_LE(out[i].point.y, 1e-12) << i;
    EXPECT_NEAR(out[i].start_width, 0.1 * static_cast<double>(i), 1e-12) << i;
    EXPECT_NEAR(out[i].end_width, 0.1 * static_cast<double>(i + 1), 1e-12) << i;
  }
  // The 10th vertex is the bottom of the circle.
  EXPECT_NEAR(out[9].point.x, 1.0, 1e-12);
  EXPECT_NEAR(out[9].point.y, -1.0, 1e-12);
  EXPECT_EQ(out.back().end_width, 1.8);

  out.clear();
  FlattenBulge({3, 4}, {7, 4}, 0.0, 1.0, 2.0, 0.01, &out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].point, (Vec2{3, 4}));
  EXPECT_EQ(out[0].start_width, 1.0);
  EXPECT_EQ(out[0].end_width, 2.0);
}

TEST(TaperTest, StepsOfConstantWidth) {
  struct Case {
    double start, end, tolerance;
    int steps;
  } cases[] = {
      // Each edge is off by (end - start) / (4 steps).
      {0.0, 1.0, 0.05, 5}, {1.0, 0.0, 0.05, 5}, {2.0, 2.0, 0.01, 1},
      {0.0, 0.1, 0.05, 1}, {0.0, 1000.0, 0.001, kMaxTaperSteps}, {0.0, 1.0, 0.0, kMaxTaperSteps},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TaperSteps(c.start, c.end, c.tolerance), c.steps) << c.start << " " << c.end;
  }
  std::vector<WideVertex> out;
  StepTaper({0, 0}, {10, 0}, 0.0, 1.0, 0.05, &out);
  ASSERT_EQ(out.size(), 5u);
  for (std::size_t i = 0; i < out.size(); ++i) {
    EXPECT_NEAR(out[i].point.x, 2.0 * static_cast<double>(i), 1e-12);
    EXPECT_EQ(out[i].point.y, 0.0);
    EXPECT_NEAR(out[i].start_width, 0.1 + 0.2 * static_cast<double>(i), 1e-12);
    EXPECT_EQ(out[i].start_width, out[i].end_width);
  }
}

}  // namespace
}  // namespace orvin::geometry
