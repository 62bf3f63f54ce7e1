// LEADER paths, hook lines and arrowheads against values worked out by hand.
#include "geometry/leader.h"

#include <array>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/flatten.h"

namespace orvin::geometry {
namespace {

void ExpectAt(Vec3 actual, Vec3 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-12) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-12) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-12) << what;
}

TEST(LeaderTest, StraightPathAndHookLine) {
  std::vector<Vec3> vertices{{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 5, 0}};
  std::vector<Vec3> path;
  ASSERT_TRUE(LeaderPath(vertices, false, 0.01, &path));
  EXPECT_EQ(path, (std::vector<Vec3>{{0, 0, 0}, {10, 0, 0}, {10, 5, 0}}));
  EXPECT_FALSE(LeaderPath({{1, 1, 0}, {1, 1, 0}}, true, 0.01, &path));

  // The hook runs along the unit horizontal direction, or against it.
  AppendHookLine({2, 0, 0}, false, 4, &vertices);
  ExpectAt(vertices.back(), {14, 5, 0}, "hook");
  AppendHookLine({0, 3, 0}, true, 1.5, &vertices);
  ExpectAt(vertices.back(), {14, 3.5, 0}, "reversed hook");
  const std::size_t count = vertices.size();
  AppendHookLine({0, 0, 0}, false, 4, &vertices);
  AppendHookLine({1, 0, 0}, false, 0, &vertices);
  EXPECT_EQ(vertices.size(), count);
}

TEST(LeaderTest, SplinePathThroughTheVertices) {
  const std::vector<Vec3> vertices{{0, 0, 0}, {5, 5, 0}, {10, 0, 0}};
  std::vector<Vec3> path;
  ASSERT_TRUE(LeaderPath(vertices, true, 0.001, &path));
  ASSERT_GE(path.size(), 10u);
  ExpectAt(path.front(), {0, 0, 0}, "start");
  ExpectAt(path.back(), {10, 0, 0}, "end");
  double nearest = 1e9;
  for (std::size_t i = 1; i < path.size(); ++i) {
    nearest = std::min(nearest, DistanceToSegment({5, 5, 0}, path[i - 1], path[i]));
  }
  EXPECT_LE(nearest, 0.001);
  // It leaves the first vertex along the first segment, at 45 degrees.
  const Vec3 first = path[1] - path[0];
  EXPECT_NEAR(std::atan2(first.y, first.x), std::atan(1.0), 0.05);
}

TEST(LeaderTest, ClosedArrowAtTheFirstVertex) {
  struct Case {
    const char* what;
    std::vector<Vec3> vertices;
    double size;
    std::array<Vec3, 3> triangle;
  } cases[] = {
      // Pointing to -x from (10,0): back at x = 3, half width 3 / 6.
      {"along x", {{0, 0, 2}, {10, 0, 0}}, 3, {{{0, 0, 2}, {3, -0.5, 2}, {3, 0.5, 2}}}},
      // Pointing down-left at 45 degrees, size 6 sqrt 2: back 6 along each
      // axis, sides sqrt 2 across, that is (1, -1) and (-1, 1).
      {"diagonal", {{1, 1, 0}, {5, 5, 0}}, 6 * std::sqrt(2.0),
       {{{1, 1, 0}, {8, 6, 0}, {6, 8, 0}}}},
      {"repeated first vertex", {{0, 0, 0}, {0, 0, 5}, {0, 7, 0}}, 6,
       {{{0, 0, 0}, {1, 6, 0}, {-1, 6, 0}}}},
  };
  for (const Case& c : cases) {
    std::array<Vec3, 3> triangle;
    ASSERT_TRUE(LeaderArrowhead(c.vertices, c.size, &triangle)) << c.what;
    for (std::size_t i = 0; i < 3; ++i) ExpectAt(triangle[i], c.triangle[i], c.what);
  }
  std::array<Vec3, 3> triangle;
  EXPECT_FALSE(LeaderArrowhead({{1, 1, 0}, {1, 1, 3}}, 2, &triangle));
  EXPECT_FALSE(LeaderArrowhead({{0, 0, 0}, {1, 0, 0}}, 0, &triangle));
}

}  // namespace
}  // namespace orvin::geometry
