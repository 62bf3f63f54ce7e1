// B-splines by de Boor, with weights and knots, and the cubic through fit
// points, on curves whose points are known in closed form.
#include "geometry/bspline.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/flatten.h"

namespace orvin::geometry {
namespace {

void ExpectNear(Vec3 actual, Vec3 expected, double tolerance, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST(BSplineTest, DeBoorOnWorkedCurves) {
  // A quadratic Bezier: at 1/2, (P0 + 2 P1 + P2) / 4.
  BSpline bezier{2, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}}, {}};
  ASSERT_TRUE(Repair(&bezier));
  ExpectNear(Evaluate(bezier, 0.5), {1, 1, 0}, 1e-15, "bezier middle");
  ExpectNear(Evaluate(bezier, 0.0), {0, 0, 0}, 0.0, "bezier start");
  ExpectNear(Evaluate(bezier, 1.0), {2, 0, 0}, 0.0, "bezier end");

  // A uniform cubic on knots 0..7: its domain [3, 4] runs from
  // (P0 + 4 P1 + P2) / 6 to (P1 + 4 P2 + P3) / 6.
  BSpline uniform{3, {0, 1, 2, 3, 4, 5, 6, 7}, {{0, 0, 0}, {6, 0, 0}, {6, 6, 0}, {0, 6, 0}}, {}};
  ASSERT_TRUE(Repair(&uniform));
  EXPECT_EQ(DomainStart(uniform), 3.0);
  EXPECT_EQ(DomainEnd(uniform), 4.0);
  ExpectNear(Evaluate(uniform, 3.0), {5, 1, 0}, 1e-14, "uniform start");
  ExpectNear(Evaluate(uniform, 4.0), {5, 5, 0}, 1e-14, "uniform end");

  // A rational quadratic with weights 1, sqrt(2)/2, 1 is a quarter circle.
  BSpline quarter{2, {0, 0, 0, 1, 1, 1}, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                  {1, std::sqrt(0.5), 1}};
  ASSERT_TRUE(Repair(&quarter));
  ExpectNear(Evaluate(quarter, 0.5), {std::sqrt(0.5), std::sqrt(0.5), 0}, 1e-15, "45 degrees");
  for (int i = 0; i <= 20; ++i) {
    EXPECT_NEAR(Length(Evaluate(quarter, i / 20.0)), 1.0, 1e-15) << i;
  }
}

TEST(BSplineTest, RepairSuppliesKnotsAndDropsBadWeights) {
  BSpline s{3, {0, 1}, {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}, {4, 0, 0}}, {1, 2}};
  ASSERT_TRUE(Repair(&s));
  EXPECT_EQ(s.knots, (std::vector<double>{0, 0, 0, 0, 0.5, 1, 1, 1, 1}));
  EXPECT_TRUE(s.weights.empty());
  BSpline negative{2, {}, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {1, -1, 1}};
  ASSERT_TRUE(Repair(&negative));
  EXPECT_TRUE(negative.weights.empty());
  EXPECT_EQ(negative.knots, (std::vector<double>{0, 0, 0, 1, 1, 1}));
  BSpline decreasing{1, {0, 0, 1, 0.5}, {{0, 0, 0}, {1, 1, 0}}, {}};
  ASSERT_TRUE(Repair(&decreasing));
  EXPECT_EQ(decreasing.knots, (std::vector<double>{0, 0, 1, 1}));
  BSpline too_few{3, {}, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {}};
  EXPECT_FALSE(Repair(&too_few));
  BSpline no_degree{0, {}, {{0, 0, 0}, {1, 1, 0}}, {}};
  EXPECT_FALSE(Repair(&no_degree));
}

TEST(BSplineTest, FlatteningFollowsTheCurve) {
  BSpline s{3, {0, 0, 0, 0, 0.3, 0.7, 1, 1, 1, 1},
            {{0, 0, 0}, {2, 5, 0}, {4, -5, 0}, {6, 5, 0}, {8, -5, 0}, {10, 0, 0}},
            {1, 2, 1, 0.5, 1, 1}};
  ASSERT_TRUE(Repair(&s));
  const double tolerance = 0.002;
  std::vector<Vec3> points;
  FlattenBSpline(s, tolerance, &points);
  ASSERT_GE(points.size(), 3u);
  EXPECT_EQ(points.front(), (Vec3{0, 0, 0}));
  ExpectNear(points.back(), {10, 0, 0}, 1e-12, "end");
  // Every curve point, sampled densely, lies near the polyline.
  for (int i = 0; i <= 2000; ++i) {
    const Vec3 q = Evaluate(s, i / 2000.0);
    double nearest = 1e9;
    for (std::size_t k = 1; k < points.size(); ++k) {
      nearest = std::min(nearest, DistanceToSegment(q, points[k - 1], points[k]));
    }
    EXPECT_LE(nearest, tolerance) << i;
  }
}

// A curve that no tolerance can follow (a tolerance of nothing, control
// points swinging far out) still ends within kMaxSplinePoints, whatever its
// number of spans: every span halved to the last level would give 4 x 2^16.
TEST(BSplineTest, FlatteningIsBoundedWhateverTheSpans) {
  for (const int spans : {1, 8, 300}) {
    BSpline s;
    for (int i = 0; i < spans + 3; ++i) {
      s.control.push_back({static_cast<double>(i), (i % 2 == 0 ? 1e20 : -1e20), 0.0});
    }
    ASSERT_TRUE(Repair(&s));
    std::vector<Vec3> points;
    FlattenBSpline(s, 0.0, &points);
    EXPECT_LE(points.size(), static_cast<std::size_t>(kMaxSplinePoints) + 1 + 16 * spans) << spans << " spans";
    EXPECT_GE(points.size(), static_cast<std::size_t>(4 * spans + 1)) << spans << " spans";
  }
}

TEST(InterpolateFitPointsTest, StraightLineWithTangents) {
  // Two points with tangents along the line: the end derivatives have the
  // length of the fit polygon, 3, and P1 - P0 = (knot 4 / 3) D0 = (1, 0).
  const std::vector<Vec3> fit{{0, 0, 0}, {3, 0, 0}};
  const Vec3 along{1, 0, 0};
  BSpline s;
  ASSERT_TRUE(InterpolateFitPoints(fit, &along, &along, &s));
  EXPECT_EQ(s.degree, 3);
  EXPECT_EQ(s.knots, (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
  ASSERT_EQ(s.control.size(), 4u);
  const Vec3 expected[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  for (int i = 0; i < 4; ++i) ExpectNear(s.control[static_cast<std::size_t>(i)], expected[i], 1e-15, "line");
}

TEST(InterpolateFitPointsTest, PassesThroughTheFitPointsWithTheGivenTangents) {
  const std::vector<Vec3> fit{{0, 0, 0}, {1, 2, 0}, {1, 2, 0}, {3, 3, 0}, {6, 1, 0}, {8, 4, 0}};
  const Vec3 start{0, 1, 0};
  const Vec3 end{1, -1, 0};
  BSpline s;
  ASSERT_TRUE(InterpolateFitPoints(fit, &start, &end, &s));
  // The repeated point is dropped: 5 points, 7 control points.
  ASSERT_EQ(s.control.size(), 7u);
  ASSERT_TRUE(Repair(&s));
  // Chord-length parameters: the inner knots are the fit points' parameters.
  const std::vector<Vec3> distinct{fit[0], fit[1], fit[3], fit[4], fit[5]};
  for (std::size_t i = 0; i < distinct.size(); ++i) {
    const double u = i == 0 ? 0.0 : i == 4 ? 1.0 : s.knots[3 + i];
    ExpectNear(Evaluate(s, u), distinct[i], 1e-12, "through");
  }
  // The end derivatives point along the tangents.
  const Vec3 d0 = s.control[1] - s.control[0];
  const Vec3 d1 = s.control[6] - s.control[5];
  EXPECT_NEAR(Length(Cross(d0, start)), 0.0, 1e-12);
  EXPECT_GT(Dot(d0, start), 0.0);
  EXPECT_NEAR(Length(Cross(d1, end)), 0.0, 1e-12);
  EXPECT_GT(Dot(d1, end), 0.0);
}

TEST(InterpolateFitPointsTest, TooFewPoints) {
  BSpline s;
  EXPECT_FALSE(InterpolateFitPoints({{1, 1, 0}}, nullptr, nullptr, &s));
  EXPECT_FALSE(InterpolateFitPoints({{1, 1, 0}, {1, 1, 0}}, nullptr, nullptr, &s));
  // Two points without tangents: the straight line between them.
  ASSERT_TRUE(InterpolateFitPoints({{0, 0, 0}, {3, 0, 0}}, nullptr, nullptr, &s));
  ASSERT_TRUE(Repair(&s));
  ExpectNear(Evaluate(s, 0.5), {1.5, 0, 0}, 1e-15, "two points");
}

}  // namespace
}  // namespace orvin::geometry
