// HATCH boundary paths as closed loops: edge directions, the mirrored angles
// of clockwise arcs, ellipse angles, joins, gaps and polyline paths, against
// shapes worked out by hand.
#include "geometry/hatch_loop.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace orvin::geometry {
namespace {

HatchEdge Line(Vec2 a, Vec2 b) {
  HatchEdge e;
  e.start = a;
  e.end = b;
  return e;
}

HatchEdge Arc(Vec2 centre, double radius, double start, double end, bool ccw) {
  HatchEdge e;
  e.type = HatchEdgeType::kArc;
  e.centre = centre;
  e.radius = radius;
  e.start_angle = start;
  e.end_angle = end;
  e.ccw = ccw;
  return e;
}

HatchEdge EllipseArc(Vec2 centre, Vec2 major, double ratio, double start, double end, bool ccw) {
  HatchEdge e = Arc(centre, 0, start, end, ccw);
  e.type = HatchEdgeType::kEllipse;
  e.major_axis = major;
  e.ratio = ratio;
  return e;
}

std::vector<Vec2> Loop(const std::vector<HatchEdge>& edges, double tolerance) {
  std::vector<Vec2> out;
  EXPECT_TRUE(HatchEdgeLoop(edges, tolerance, &out));
  return out;
}

void ExpectAt(Vec2 actual, Vec2 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
}

TEST(HatchEdgeLoopTest, SlotWithCounterClockwiseArc) {
  // The right half circle about (10,5) from 270 to 90 degrees, 18 chords.
  const std::vector<Vec2> loop = Loop({Line({0, 0}, {10, 0}), Arc({10, 5}, 5, 270, 90, true),
                                       Line({10, 10}, {0, 10}), Line({0, 10}, {0, 0})},
                                      1.0);
  ASSERT_EQ(loop.size(), 21u);
  ExpectAt(loop[0], {0, 0}, "start");
  ExpectAt(loop[1], {10, 0}, "arc start");
  ExpectAt(loop[10], {15, 5}, "arc middle");
  ExpectAt(loop[19], {10, 10}, "arc end");
  ExpectAt(loop[20], {0, 10}, "last; (0,0) is not repeated");
  for (std::size_t i = 1; i <= 19; ++i) {
    EXPECT_NEAR(Distance(loop[i], {10, 5}), 5.0, 1e-12) << i;
  }
}

TEST(HatchEdgeLoopTest, ClockwiseEdgesStoreMirroredAngles) {
  // Clockwise, stored 0 to 90: from angle 0 clockwise to -90, the quarter
  // below the x axis (counter-clockwise 0 to 90 would be the one above).
  const std::vector<Vec2> arc =
      Loop({Line({0, 0}, {10, 0}), Arc({0, 0}, 10, 0, 90, false), Line({0, -10}, {0, 0})}, 0.01);
  ExpectAt(arc[1], {10, 0}, "arc start");
  ExpectAt(arc.back(), {0, -10}, "arc end");
  for (const Vec2& p : arc) EXPECT_LE(p.y, 1e-12);

  // The same for an ellipse of axes 10 and 5.
  const std::vector<Vec2> ellipse = Loop(
      {Line({0, 0}, {10, 0}), EllipseArc({0, 0}, {10, 0}, 0.5, 0, 90, false), Line({0, -5}, {0, 0})},
      0.01);
  ExpectAt(ellipse.back(), {0, -5}, "ellipse end");
  for (const Vec2& p : ellipse) {
    EXPECT_LE(p.y, 1e-12);
    if (p.x > 0 && p.y < 0) {
      EXPECT_NEAR(p.x * p.x / 100 + p.y * p.y / 25, 1.0, 1e-12);
    }
  }
}

TEST(HatchEdgeLoopTest, EllipseAnglesAreAnglesNotParameters) {
  // The ray at 45 degrees meets x^2/100 + y^2/25 = 1 at x = y = sqrt(20);
  // the parameter 45 degrees would be (7.07, 3.54).
  const std::vector<Vec2> loop =
      Loop({EllipseArc({0, 0}, {10, 0}, 0.5, 45, 180, true), Line({-10, 0}, {0, 0}),
            Line({0, 0}, {std::sqrt(20.0), std::sqrt(20.0)})},
           0.01);
  ExpectAt(loop[0], {std::sqrt(20.0), std::sqrt(20.0)}, "start");
  // A full turn is the whole ellipse; equal angles draw nothing.
  const std::vector<Vec2> full = Loop({EllipseArc({1, 1}, {0, 4}, 0.25, 0, 360, true)}, 0.01);
  ExpectAt(full[0], {1, 5}, "full ellipse start");
  double lowest = 5;
  for (const Vec2& p : full) lowest = std::min(lowest, p.y);
  EXPECT_NEAR(lowest, -3, 1e-3);
  std::vector<Vec2> none;
  EXPECT_FALSE(HatchEdgeLoop({EllipseArc({1, 1}, {0, 4}, 0.25, 30, 30, true)}, 0.01, &none));
  EXPECT_TRUE(none.empty());
}

TEST(HatchEdgeLoopTest, JoinsReversedEdgesAndBridgesGaps) {
  struct Case {
    const char* what;
    std::vector<HatchEdge> edges;
    std::vector<Vec2> loop;
  } cases[] = {
      {"second edge backwards",
       {Line({0, 0}, {10, 0}), Line({10, 10}, {10, 0}), Line({10, 10}, {0, 10}),
        Line({0, 10}, {0, 0})},
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
      {"edge joining the loop's start",
       {Line({0, 0}, {10, 0}), Line({0, 10}, {0, 0}), Line({10, 0}, {10, 10})},
       {{0, 10}, {0, 0}, {10, 0}, {10, 10}}},
      {"edges joining at either end, the loop turned round between",
       {Line({0, 0}, {1, 0}), Line({0, 1}, {0, 0}), Line({0, 1}, {1, 1}), Line({2, 0}, {1, 0}),
        Line({2, 1}, {2, 0})},
       {{2, 1}, {2, 0}, {1, 0}, {0, 0}, {0, 1}, {1, 1}}},
      {"ends within the tolerance",
       {Line({0, 0}, {10, 0}), Line({10.05, 0}, {10, 10}), Line({10, 10}, {0.05, 0})},
       {{0, 0}, {10, 0}, {10, 10}}},
      {"a gap bridged straight",
       {Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10}), Line({0, 9}, {0, 1})},
       {{0, 0}, {10, 0}, {10, 10}, {0, 9}, {0, 1}}},
      {"a zero arc left out",
       {Line({0, 0}, {10, 0}), Arc({10, 0}, 0, 0, 90, true), Line({10, 0}, {5, 5})},
       {{0, 0}, {10, 0}, {5, 5}}},
  };
  for (const Case& c : cases) {
    const std::vector<Vec2> loop = Loop(c.edges, 0.1);
    ASSERT_EQ(loop.size(), c.loop.size()) << c.what;
    for (std::size_t i = 0; i < loop.size(); ++i) ExpectAt(loop[i], c.loop[i], c.what);
  }
  std::vector<Vec2> out{{7, 7}};
  EXPECT_FALSE(HatchEdgeLoop({Line({0, 0}, {1, 0})}, 0.1, &out));
  EXPECT_EQ(out.size(), 1u);
}

TEST(HatchEdgeLoopTest, SplineEdges) {
  // A rational quadratic quarter circle of radius 10 closed by two lines.
  HatchEdge quarter;
  quarter.type = HatchEdgeType::kSpline;
  quarter.spline = {2, {0, 0, 0, 1, 1, 1}, {{10, 0, 0}, {10, 10, 0}, {0, 10, 0}},
                    {1, std::sqrt(0.5), 1}};
  const std::vector<Vec2> loop = Loop({quarter, Line({0, 10}, {0, 0}), Line({0, 0}, {10, 0})}, 0.01);
  ASSERT_GE(loop.size(), 5u);
  ExpectAt(loop[0], {10, 0}, "spline start");
  ExpectAt(loop.back(), {0, 0}, "the lines' corner");
  // All but the corner lie on the circle.
  for (std::size_t i = 0; i + 2 < loop.size(); ++i) {
    EXPECT_NEAR(Length(loop[i]), 10.0, 1e-9) << i;
    // Chord middles stay within the tolerance of the circle.
    EXPECT_LE(10.0 - Length(Lerp(loop[i], loop[i + 1], 0.5)), 0.01) << i;
  }
  // Fit points only: the curve runs through them.
  HatchEdge fitted;
  fitted.type = HatchEdgeType::kSpline;
  fitted.fit = {{0, 0, 0}, {5, 3, 0}, {10, 0, 0}};
  const std::vector<Vec2> through = Loop({fitted, Line({10, 0}, {0, 0})}, 0.001);
  double nearest = 1e9;
  for (const Vec2& p : through) nearest = std::min(nearest, Distance(p, {5, 3}));
  EXPECT_LE(nearest, 0.05);
  EXPECT_GE(through.size(), 10u);
}

TEST(HatchPolylineLoopTest, BulgesAndTheRepeatedLastVertex) {
  // From (10,0) to (10,10) with bulge 1: the half circle about (10,5) that
  // swings out to (15,5), 18 chords; the repeated (0,0) is dropped.
  std::vector<Vec2> loop;
  ASSERT_TRUE(HatchPolylineLoop(
      {{{0, 0}, 0}, {{10, 0}, 1}, {{10, 10}, 0}, {{0, 10}, 0}, {{0, 0}, 0}}, 1.0, &loop));
  ASSERT_EQ(loop.size(), 21u);
  ExpectAt(loop[1], {10, 0}, "arc start");
  ExpectAt(loop[10], {15, 5}, "arc middle");
  ExpectAt(loop[19], {10, 10}, "arc end");
  ExpectAt(loop[20], {0, 10}, "last");
  std::vector<Vec2> flat;
  EXPECT_FALSE(HatchPolylineLoop({{{0, 0}, 0}, {{1, 1}, 0}, {{0, 0}, 0}}, 1.0, &flat));
}

}  // namespace
}  // namespace orvin::geometry
