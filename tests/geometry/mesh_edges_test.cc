// Visible edges of polyface and polygon meshes, each shared edge once,
// against edge lists worked out by hand.
#include "geometry/mesh_edges.h"

#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace orvin::geometry {
namespace {

using Pairs = std::vector<std::pair<std::size_t, std::size_t>>;

Pairs AsPairs(const std::vector<MeshEdge>& edges) {
  Pairs pairs;
  for (const MeshEdge& e : edges) pairs.emplace_back(e.from, e.to);
  return pairs;
}

Pairs Polyface(const std::vector<Vec3>& vertices, const std::vector<PolyfaceFace>& faces) {
  std::vector<MeshEdge> edges;
  PolyfaceEdges(vertices, faces, &edges);
  return AsPairs(edges);
}

Pairs Grid(const std::vector<Vec3>& vertices, int m, int n, bool m_closed, bool n_closed) {
  std::vector<MeshEdge> edges;
  GridMeshEdges(vertices, m, n, m_closed, n_closed, &edges);
  return AsPairs(edges);
}

TEST(PolyfaceEdgesTest, WorkedMeshes) {
  const std::vector<Vec3> square{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  struct Case {
    const char* what;
    std::vector<Vec3> vertices;
    std::vector<PolyfaceFace> faces;
    Pairs edges;
  } cases[] = {
      // A square split along its diagonal 1-3, hidden in both triangles: the
      // edge from corner 3 in the first, from corner 1 in the second.
      {"hidden diagonal", square, {{{1, 2, -3, 0}}, {{-1, 3, 4, 0}}},
       {{0, 1}, {1, 2}, {2, 3}, {3, 0}}},
      // Hidden in one face only: still drawn, and once.
      {"diagonal shown by one face", square, {{{1, 2, -3, 0}}, {{1, 3, 4, 0}}},
       {{0, 1}, {1, 2}, {0, 2}, {2, 3}, {3, 0}}},
      // The second triangle repeats corner 1 as vertex 5 at the same place.
      {"equal coordinates are one vertex", {square[0], square[1], square[2], square[3], square[0]},
       {{{1, 2, 3, 0}}, {{5, 3, 4, 0}}}, {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 0}}},
      {"two-corner face is one edge", square, {{{2, 0, 4, 0}}}, {{1, 3}}},
      {"index past the list drops its edges", square, {{{1, 2, 9, 0}}}, {{0, 1}}},
      // Corners 1, 1 give no edge; 1-2 and 2-1 are the same edge, kept once.
      {"degenerate edges left out", square, {{{1, 1, 2, 0}}}, {{0, 1}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Polyface(c.vertices, c.faces), c.edges) << c.what;
  }
}

TEST(PolyfaceEdgesTest, CubeHasTwelveEdges) {
  std::vector<Vec3> cube;
  for (int i = 0; i < 8; ++i) cube.push_back({double(i & 1), double((i >> 1) & 1), double(i >> 2)});
  // Vertex i + 1 at (bit 0, bit 1, bit 2) of i.
  const std::vector<PolyfaceFace> faces{{{1, 2, 4, 3}}, {{5, 6, 8, 7}}, {{1, 2, 6, 5}},
                                        {{3, 4, 8, 7}}, {{1, 3, 7, 5}}, {{2, 4, 8, 6}}};
  const Pairs edges = Polyface(cube, faces);
  ASSERT_EQ(edges.size(), 12u);
  for (const auto& [a, b] : edges) {
    // Each cube edge joins vertices that differ in exactly one coordinate.
    const std::size_t bits = a ^ b;
    EXPECT_TRUE(bits == 1 || bits == 2 || bits == 4) << a << "-" << b;
  }
}

TEST(GridMeshEdgesTest, RowsColumnsAndClosings) {
  std::vector<Vec3> grid;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 4; ++j) grid.push_back({double(j), double(i), double(i * j)});
  }
  // 3 rows of 4: 3 x 3 edges along the rows and 2 x 4 between them; closing
  // N adds 3, closing M adds 4.
  EXPECT_EQ(Grid(grid, 3, 4, false, false).size(), 17u);
  EXPECT_EQ(Grid(grid, 3, 4, false, true).size(), 20u);
  EXPECT_EQ(Grid(grid, 3, 4, true, false).size(), 21u);
  EXPECT_EQ(Grid(grid, 3, 4, true, true).size(), 24u);
  const std::vector<Vec3> two_by_two{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  EXPECT_EQ(Grid(two_by_two, 2, 2, false, false), (Pairs{{0, 1}, {0, 2}, {1, 3}, {2, 3}}));
  // Closing a 2-wide mesh repeats its edges: each is kept once.
  EXPECT_EQ(Grid(two_by_two, 2, 2, true, true), (Pairs{{0, 1}, {0, 2}, {1, 3}, {2, 3}}));
  // A row short: only the full row is drawn, and it is not closed onto itself.
  EXPECT_EQ(Grid({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 2, 2, true, false), (Pairs{{0, 1}}));
  EXPECT_TRUE(Grid(two_by_two, 0, 2, false, false).empty());
}

TEST(FaceListEdgesTest, WorkedFaceLists) {
  const std::vector<Vec3> square{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  // Two faces of a cube, bottom and front, sharing the edge 0-1.
  const std::vector<Vec3> cube{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                               {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  struct Case {
    const char* what;
    std::vector<Vec3> vertices;
    std::vector<int64_t> face_list;
    Pairs edges;
  } cases[] = {
      {"shared edge once", cube, {4, 0, 3, 2, 1, 4, 0, 1, 5, 4},
       {{0, 3}, {3, 2}, {2, 1}, {1, 0}, {1, 5}, {5, 4}, {4, 0}}},
      // A five-cornered face beside a triangle: more corners than a
      // polyface face holds.
      {"pentagon and triangle", {{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 2, 0}, {-1, 1, 0}, {2, 2, 0}},
       {5, 0, 1, 2, 3, 4, 3, 2, 5, 3},
       {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {2, 5}, {5, 3}}},
      // Index 9 is outside: the two edges that touch it go, the rest stay.
      {"index outside", square, {4, 0, 1, 9, 3}, {{0, 1}, {3, 0}}},
      {"negative index", square, {3, 0, -1, 2}, {{2, 0}}},
      // The second face claims five corners and has two: the list ends.
      {"count past the end", square, {3, 0, 1, 2, 5, 2, 3}, {{0, 1}, {1, 2}, {2, 0}}},
      {"count below two ends the list", square, {1, 0, 3, 0, 1, 2}, {}},
      {"a face of two corners is one edge", square, {2, 0, 2}, {{0, 2}}},
      {"repeated corner", square, {4, 0, 1, 1, 2}, {{0, 1}, {1, 2}, {2, 0}}},
  };
  for (const Case& c : cases) {
    std::vector<MeshEdge> edges;
    FaceListEdges(c.vertices, c.face_list, &edges);
    EXPECT_EQ(AsPairs(edges), c.edges) << c.what;
  }
}

}  // namespace
}  // namespace orvin::geometry
