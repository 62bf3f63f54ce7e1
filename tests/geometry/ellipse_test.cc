// Ellipses: the minor axis from the extrusion, parameter sweeps, and chord
// vertices on the curve within the tolerance.
#include "geometry/ellipse.h"

#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/flatten.h"

namespace orvin::geometry {
namespace {

constexpr double kPi = std::numbers::pi;

TEST(EllipseTest, MinorAxisFollowsTheExtrusion) {
  const Ellipse up = MakeEllipse({1, 2, 0}, {2, 0, 0}, {0, 0, 1}, 0.5);
  EXPECT_EQ(up.minor, (Vec3{0, 1, 0}));
  // Seen from above, an ellipse about (0,0,-1) runs clockwise.
  const Ellipse down = MakeEllipse({1, 2, 0}, {2, 0, 0}, {0, 0, -1}, 0.5);
  EXPECT_EQ(down.minor, (Vec3{0, -1, 0}));
  const Vec3 top = EllipsePoint(up, 0.5 * kPi);
  EXPECT_NEAR(top.x, 1.0, 1e-15);
  EXPECT_NEAR(top.y, 3.0, 1e-15);
  EXPECT_EQ(EllipsePoint(up, 0.0), (Vec3{3, 2, 0}));
}

TEST(EllipseTest, Sweeps) {
  struct Case {
    double start, end, sweep;
  } cases[] = {
      {0.0, 0.0, 2 * kPi},        {0.0, kPi, kPi},     {1.5 * kPi, 0.5 * kPi, kPi},
      {1.0, 1.0 + 2 * kPi, 2 * kPi}, {0.0, 2 * kPi, 2 * kPi}, {0.5, 0.25, 2 * kPi - 0.25},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(EllipseSweep(c.start, c.end), c.sweep, 1e-12) << c.start << " " << c.end;
  }
}

TEST(EllipseTest, FlattenedPointsLieOnTheCurveWithinTolerance) {
  // A flat ellipse: its curvature at the major vertices is a / b^2 = 40.
  const Ellipse e = MakeEllipse({0, 0, 0}, {10, 0, 0}, {0, 0, 1}, 0.05);
  const double tolerance = 0.001;
  std::vector<Vec3> points;
  FlattenEllipse(e, 0.25 * kPi, 0.25 * kPi + kPi, tolerance, &points);
  EXPECT_EQ(points.front(), EllipsePoint(e, 0.25 * kPi));
  const Vec3 last = EllipsePoint(e, 1.25 * kPi);
  EXPECT_NEAR(points.back().x, last.x, 1e-12);
  EXPECT_NEAR(points.back().y, last.y, 1e-12);
  double previous = 0.25 * kPi;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const Vec3 p = points[i];
    EXPECT_NEAR((p.x / 10) * (p.x / 10) + (p.y / 0.5) * (p.y / 0.5), 1.0, 1e-12);
    double t = std::atan2(p.y / 0.5, p.x / 10);
    while (t < previous) t += 2 * kPi;
    EXPECT_LE(t - previous, 10.0 * kPi / 180.0 + 1e-12) << i;
    // The curve between the two vertices, sampled densely, stays near the chord.
    for (int k = 1; k < 16; ++k) {
      const Vec3 q = EllipsePoint(e, previous + (t - previous) * k / 16.0);
      EXPECT_LE(DistanceToSegment(q, points[i - 1], p), tolerance) << i;
    }
    previous = t;
  }
  // The flat ends need short chords: many more than the 18 of the cap alone.
  EXPECT_GT(points.size(), 40u);
}

}  // namespace
}  // namespace orvin::geometry
