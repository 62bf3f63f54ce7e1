// Affine maps: composition order, the shape tests an INSERT relies on, and the
// decomposition into a placement, on maps whose images are worked out by hand.
#include "geometry/affine.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "geometry/angles.h"
#include "geometry/ocs.h"

namespace orvin::geometry {
namespace {

TEST(AffineTest, ComposeAppliesTheInnerMapFirst) {
  // (1,0) turned a quarter is (0,1); moved by (1,2) it is (1,3). The other
  // order would give (-2,2).
  const Affine2 m = Compose(Translation({1.0, 2.0}), Rotation(90.0));
  EXPECT_EQ(Apply(m, {1.0, 0.0}), (Vec2{1.0, 3.0}));
  const Affine2 back = Compose(Rotation(90.0), Translation({1.0, 2.0}));
  EXPECT_EQ(Apply(back, {1.0, 0.0}), (Vec2{-2.0, 2.0}));
  EXPECT_EQ(ApplyLinear(m, {1.0, 0.0}), (Vec2{0.0, 1.0}));
}

TEST(AffineTest, QuarterTurnsAreExact) {
  struct Case {
    double degrees;
    double cos, sin;
  } cases[] = {{0.0, 1.0, 0.0},   {90.0, 0.0, 1.0},   {180.0, -1.0, 0.0}, {270.0, 0.0, -1.0},
               {-90.0, 0.0, -1.0}, {450.0, 0.0, 1.0}, {-360.0, 1.0, 0.0}};
  for (const Case& c : cases) {
    const CosSin cs = CosSinDegrees(c.degrees);
    EXPECT_EQ(cs.cos, c.cos) << c.degrees;
    EXPECT_EQ(cs.sin, c.sin) << c.degrees;
  }
  const CosSin thirty = CosSinDegrees(30.0);
  EXPECT_NEAR(thirty.cos, std::sqrt(3.0) / 2.0, 1e-15);
  EXPECT_NEAR(thirty.sin, 0.5, 1e-15);
  EXPECT_EQ(NormalizeDegrees(-90.0), 270.0);
  EXPECT_EQ(NormalizeDegrees(720.0), 0.0);
}

TEST(AffineTest, ShapeTests) {
  struct Case {
    const char* what;
    Affine2 m;
    bool similarity, mirror, uniform;
  } cases[] = {
      {"uniform scale", Scaling(2.0, 2.0), true, false, true},
      {"mirror in x", Scaling(-1.0, 1.0), true, true, true},
      {"mirror in y, scaled", Scaling(2.0, -2.0), true, true, true},
      {"negative uniform scale (half turn)", Scaling(-2.0, -2.0), true, false, true},
      {"non-uniform", Scaling(2.0, 3.0), false, false, false},
      {"shear", {1.0, 1.0, 0.0, 0.0, 1.0, 0.0}, false, false, false},
      // Axis images of equal length that are not perpendicular.
      {"skew of equal lengths", {1.0, 0.6, 0.0, 0.0, 0.8, 0.0}, false, false, true},
      {"rotated and moved", Compose(Translation({5.0, 6.0}), Rotation(30.0)), true, false, true},
      {"collapsed", Scaling(0.0, 0.0), false, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsSimilarity(c.m), c.similarity) << c.what;
    EXPECT_EQ(IsMirror(c.m), c.mirror) << c.what;
    EXPECT_EQ(HasUniformScale(c.m), c.uniform) << c.what;
  }
}

TEST(AffineTest, DecomposeGivesThePlacement) {
  struct Case {
    const char* what;
    Affine2 m;
    Placement expected;
  } cases[] = {
      {"moved, turned 30, scaled 3, mirrored",
       Compose(Translation({5.0, 6.0}), Compose(Rotation(30.0), Scaling(3.0, -3.0))),
       {{5.0, 6.0}, 3.0, -3.0, 30.0}},
      {"scale -2 is a half turn", Scaling(-2.0, -2.0), {{0.0, 0.0}, 2.0, 2.0, 180.0}},
      // x negated: a mirror across the block's x axis, then a half turn.
      {"x negated", Scaling(-1.0, 1.0), {{0.0, 0.0}, 1.0, -1.0, 180.0}},
      {"turned -90", Rotation(-90.0), {{0.0, 0.0}, 1.0, 1.0, 270.0}},
  };
  for (const Case& c : cases) {
    const std::optional<Placement> p = Decompose(c.m);
    ASSERT_TRUE(p.has_value()) << c.what;
    EXPECT_NEAR(p->point.x, c.expected.point.x, 1e-12) << c.what;
    EXPECT_NEAR(p->point.y, c.expected.point.y, 1e-12) << c.what;
    EXPECT_NEAR(p->x_scale, c.expected.x_scale, 1e-12) << c.what;
    EXPECT_NEAR(p->y_scale, c.expected.y_scale, 1e-12) << c.what;
    EXPECT_NEAR(p->rotation, c.expected.rotation, 1e-9) << c.what;
    // The placement rebuilt as an insert map gives the same map back.
    const Affine2 rebuilt = ProjectXy(
        InsertMap(Lift(p->point), {}, p->x_scale, p->y_scale, 1.0, p->rotation));
    EXPECT_NEAR(rebuilt.a, c.m.a, 1e-12) << c.what;
    EXPECT_NEAR(rebuilt.b, c.m.b, 1e-12) << c.what;
    EXPECT_NEAR(rebuilt.d, c.m.d, 1e-12) << c.what;
    EXPECT_NEAR(rebuilt.e, c.m.e, 1e-12) << c.what;
  }
  EXPECT_FALSE(Decompose(Scaling(1.0, 2.0)).has_value());
}

TEST(AffineTest, InsertMapMovesTheBasePointToTheInsertionPoint) {
  // Block point (2,1) less base (1,1) is (1,0); scaled (2,3) it is (2,0);
  // turned a quarter (0,2); at (10,20) it lands on (10,22).
  const Affine3 m = InsertMap({10.0, 20.0, 0.0}, {1.0, 1.0, 0.0}, 2.0, 3.0, 1.0, 90.0);
  EXPECT_EQ(Apply(m, {2.0, 1.0, 0.0}), (Vec3{10.0, 22.0, 0.0}));
  EXPECT_EQ(Apply(m, {1.0, 1.0, 0.0}), (Vec3{10.0, 20.0, 0.0}));
  // Block point (1,2): (0,1) scaled (0,3), turned (-3,0).
  EXPECT_EQ(Apply(m, {1.0, 2.0, 0.0}), (Vec3{7.0, 20.0, 0.0}));
}

TEST(AffineTest, NestedInsertsComposeThroughTheDownExtrusion) {
  // An INSERT at OCS (5,0) with extrusion (0,0,-1) lands at world (-5,0)
  // and draws its block with x negated.
  const Affine3 outer = Compose(OcsToWorld({0.0, 0.0, -1.0}),
                                InsertMap({5.0, 0.0, 0.0}, {}, 1.0, 1.0, 1.0, 0.0));
  EXPECT_TRUE(KeepsPlane(outer));
  const Affine2 plane = ProjectXy(outer);
  EXPECT_TRUE(IsMirror(plane));
  EXPECT_EQ(Apply(plane, {1.0, 2.0}), (Vec2{-6.0, 2.0}));
  // A nested insert at (1,0) turned 90: block point (1,0) -> (1,1) -> (-6,1).
  const Affine3 nested = Compose(outer, InsertMap({1.0, 0.0, 0.0}, {}, 1.0, 1.0, 1.0, 90.0));
  EXPECT_EQ(Apply(nested, {1.0, 0.0, 0.0}), (Vec3{-6.0, 1.0, 0.0}));
  const std::optional<Placement> p = Decompose(ProjectXy(nested));
  ASSERT_TRUE(p.has_value());
  // (x, y) -> (y - 6, x): axis images (0,1) and (1,0), a mirror across the
  // block's x axis and then a quarter turn.
  EXPECT_EQ(p->point, (Vec2{-6.0, 0.0}));
  EXPECT_NEAR(p->rotation, 90.0, 1e-12);
  EXPECT_NEAR(p->y_scale, -1.0, 1e-15);
}

TEST(AffineTest, TiltedMapsLeaveThePlane) {
  // Extrusion (1,0,0): OCS x is world y and OCS y is world z.
  EXPECT_FALSE(KeepsPlane(OcsToWorld({1.0, 0.0, 0.0})));
  EXPECT_TRUE(KeepsPlane(OcsToWorld({0.0, 0.0, 1.0})));
}

}  // namespace
}  // namespace orvin::geometry
