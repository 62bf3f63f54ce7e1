// Object coordinate systems by the arbitrary-axis algorithm: the exact down
// extrusion, axis-aligned extrusions worked out by hand, and both sides of
// the 1/64 threshold.
#include "geometry/ocs.h"

#include <cmath>

#include <gtest/gtest.h>

namespace orvin::geometry {
namespace {

void ExpectNear(Vec3 actual, Vec3 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-12) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-12) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-12) << what;
}

TEST(OcsTest, DownExtrusionNegatesXExactly) {
  for (const Vec3 extrusion : {Vec3{0, 0, -1}, Vec3{0, 0, -7.5}}) {
    EXPECT_TRUE(IsDownExtrusion(extrusion));
    EXPECT_EQ(OcsToWorld(extrusion, {3.1, 4.7, 5.3}), (Vec3{-3.1, 4.7, -5.3}));
    EXPECT_EQ(WorldToOcs(extrusion, {-3.1, 4.7, -5.3}), (Vec3{3.1, 4.7, 5.3}));
  }
  EXPECT_FALSE(IsDownExtrusion({1e-300, 0, -1}));
  EXPECT_TRUE(IsWorldExtrusion({0, 0, 2}));
  EXPECT_EQ(OcsToWorld({0, 0, 1}, {3.1, 4.7, 5.3}), (Vec3{3.1, 4.7, 5.3}));
  // A zero extrusion is read as the world's.
  EXPECT_EQ(OcsToWorld({0, 0, 0}, {3.1, 4.7, 5.3}), (Vec3{3.1, 4.7, 5.3}));
}

TEST(OcsTest, ArbitraryAxes) {
  const double n = std::sqrt(1.0001);
  struct Case {
    const char* what;
    Vec3 extrusion;
    Vec3 x, y;
  } cases[] = {
      // Wz x (1,0,0) = (0,1,0); (1,0,0) x (0,1,0) = (0,0,1).
      {"east", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      // Wz x (0,1,0) = (-1,0,0); (0,1,0) x (-1,0,0) = (0,0,1).
      {"north", {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
      // |x| = 0.01 / n < 1/64: Wy x z = (z.z, 0, -z.x).
      {"nearly up, below the threshold", {0.01, 0, 1}, {1 / n, 0, -0.01 / n}, {0, 1, 0}},
      // |x| = 0.02 / ... >= 1/64: Wz x z points along world y.
      {"nearly up, above the threshold", {0.02, 0, 1}, {0, 1, 0},
       {-1 / std::sqrt(1.0004), 0, 0.02 / std::sqrt(1.0004)}},
  };
  for (const Case& c : cases) {
    const OcsAxes axes = ArbitraryAxes(c.extrusion);
    ExpectNear(axes.x, c.x, c.what);
    ExpectNear(axes.y, c.y, c.what);
    ExpectNear(axes.z, Normalized(c.extrusion), c.what);
  }
  // (2,3,4) in the "east" system: 2 (0,1,0) + 3 (0,0,1) + 4 (1,0,0).
  ExpectNear(OcsToWorld({5, 0, 0}, {2, 3, 4}), {4, 2, 3}, "east point");
  ExpectNear(OcsToWorld({0, 1, 0}, {2, 3, 4}), {-2, 4, 3}, "north point");
}

TEST(OcsTest, WorldToOcsInvertsOcsToWorld) {
  for (const Vec3 extrusion : {Vec3{0.3, -0.4, 0.866}, Vec3{-1, 2, -3}, Vec3{0.001, 0.002, -1}}) {
    const Vec3 p{12.5, -3.25, 7.0};
    ExpectNear(WorldToOcs(extrusion, OcsToWorld(extrusion, p)), p, "round trip");
  }
}

}  // namespace
}  // namespace orvin::geometry
