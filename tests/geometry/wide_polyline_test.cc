// Bulged and tapered polylines cut into straight pieces of constant width,
// against pieces worked out by hand.
#include "geometry/wide_polyline.h"

#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

namespace orvin::geometry {
namespace {

constexpr double kPi = std::numbers::pi;

std::vector<WideVertex> Chords(const std::vector<PolylineVertex>& in, bool closed,
                               double tolerance) {
  std::vector<WideVertex> out;
  WidePolylineChords(in, closed, tolerance, &out);
  return out;
}

// The pieces as input again: no bulges, each piece's width at both ends.
std::vector<PolylineVertex> AsInput(const std::vector<WideVertex>& pieces) {
  std::vector<PolylineVertex> in;
  for (const WideVertex& v : pieces) in.push_back({v.point, 0.0, v.start_width, v.end_width});
  return in;
}

TEST(WidePolylineTest, StraightConstantWidthsPassThrough) {
  const std::vector<PolylineVertex> in{
      {{0, 0}, 0, 0.5, 0.5}, {{10, 0}, 0, 0.5, 0.5}, {{10, 5}, 0, 0.2, 0.3}};
  const std::vector<WideVertex> out = Chords(in, false, 0.01);
  ASSERT_EQ(out.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(out[i].point, in[i].point) << i;
    EXPECT_EQ(out[i].start_width, in[i].start_width) << i;
    // The last vertex starts no segment and keeps its widths as given.
    EXPECT_EQ(out[i].end_width, in[i].end_width) << i;
  }
  EXPECT_TRUE(Chords({}, false, 0.01).empty());
  ASSERT_EQ(Chords({{{3, 4}, 0.5, 1, 2}}, true, 0.01).size(), 1u);
}

TEST(WidePolylineTest, TaperedStraightSegmentInSteps) {
  // Width 0 to 1 over 10 units at tolerance 0.05: each edge of a step is off
  // by 1 / (4 n), so n = 5 steps of 2 units at widths 0.1, 0.3, ..., 0.9.
  const std::vector<WideVertex> out =
      Chords({{{0, 0}, 0, 0.0, 1.0}, {{10, 0}, 0, 0.0, 0.0}}, false, 0.05);
  ASSERT_EQ(out.size(), 6u);
  for (std::size_t k = 0; k < 5; ++k) {
    EXPECT_NEAR(out[k].point.x, 2.0 * static_cast<double>(k), 1e-12) << k;
    EXPECT_EQ(out[k].point.y, 0.0) << k;
    EXPECT_NEAR(out[k].start_width, 0.1 + 0.2 * static_cast<double>(k), 1e-12) << k;
    EXPECT_EQ(out[k].start_width, out[k].end_width) << k;
  }
  EXPECT_EQ(out[5].point, (Vec2{10, 0}));
}

TEST(WidePolylineTest, BulgedTaperedHalfCircle) {
  // Bulge 1 from (0,0) to (2,0): the half circle below the chord about (1,0),
  // from angle pi counter-clockwise through pi. At 10 degrees a chord that is
  // 18 pieces; widths 0 to 1.8 give piece k the width 0.1 (k + 1/2).
  const std::vector<WideVertex> out =
      Chords({{{0, 0}, 1.0, 0.0, 1.8}, {{2, 0}, 0, 0.7, 0.7}}, false, 1.0);
  ASSERT_EQ(out.size(), 19u);
  EXPECT_EQ(out[0].point, (Vec2{0, 0}));
  for (std::size_t k = 0; k < 18; ++k) {
    const double angle = kPi + kPi * static_cast<double>(k) / 18.0;
    EXPECT_NEAR(out[k].point.x, 1.0 + std::cos(angle), 1e-12) << k;
    EXPECT_NEAR(out[k].point.y, std::sin(angle), 1e-12) << k;
    EXPECT_NEAR(out[k].start_width, 0.1 * (static_cast<double>(k) + 0.5), 1e-12) << k;
    EXPECT_EQ(out[k].start_width, out[k].end_width) << k;
  }
  EXPECT_NEAR(out[9].point.y, -1.0, 1e-12);
  EXPECT_EQ(out[18].point, (Vec2{2, 0}));
}

TEST(WidePolylineTest, PieceCounts) {
  const double quarter = std::sqrt(2.0) - 1.0;
  struct Case {
    const char* what;
    std::vector<PolylineVertex> in;
    bool closed;
    double tolerance;
    std::size_t vertices;
  } cases[] = {
      // Two half circles: the full circle in 36 pieces, the first vertex once.
      {"closed circle", {{{0, 0}, 1, 0.3, 0.3}, {{2, 0}, 1, 0.3, 0.3}}, true, 1.0, 36},
      // Width 0 to 10 at 0.1 needs ceil(10 / 0.4) = 25 steps, more than the
      // 9 chords of the quarter circle.
      {"taper governs an arc", {{{0, 0}, quarter, 0, 10}, {{2, 0}, 0, 0, 0}}, false, 0.1, 26},
      // Radius 100, 180 degrees at 0.01: 2 acos(1 - 1e-4) a chord, 111.07 so 112.
      {"tolerance governs an arc", {{{0, 0}, 1, 2, 2}, {{200, 0}, 0, 2, 2}}, false, 0.01, 113},
      {"closing segment bulged", {{{0, 0}, 0, 0, 0}, {{2, 0}, 0, 0, 0}, {{2, 2}, -1, 0, 0}},
       true, 1.0, 2 + 18},
      {"zero-length tapered segment", {{{1, 1}, 0.5, 0, 4}, {{1, 1}, 0, 0, 0}}, false, 0.01, 2},
  };
  for (const Case& c : cases) {
    const std::vector<WideVertex> out = Chords(c.in, c.closed, c.tolerance);
    EXPECT_EQ(out.size(), c.vertices) << c.what;
    const std::size_t segments = c.closed ? out.size() : out.size() - 1;
    for (std::size_t k = 0; k < segments; ++k) {
      EXPECT_EQ(out[k].start_width, out[k].end_width) << c.what << " piece " << k;
    }
    // Cutting again changes nothing.
    const std::vector<WideVertex> again = Chords(AsInput(out), c.closed, c.tolerance);
    ASSERT_EQ(again.size(), out.size()) << c.what;
    for (std::size_t k = 0; k < out.size(); ++k) {
      EXPECT_EQ(again[k].point, out[k].point) << c.what;
      EXPECT_EQ(again[k].start_width, out[k].start_width) << c.what;
    }
  }
}

// The floor of an arc's own size (note [own size]) at 1/5000. Bulge 7.7e30
// over 100 units is a circle of radius 1.9e32 all but closed: at the
// tolerance alone it takes the most chords an arc may have; at r / 5000 a
// chord spans 4 asin(0.01) = 0.04 rad, 2 pi / 0.04 = 157.08 so 158. A half
// circle of radius 100 has the floor 200 / sqrt(2) / 5000 = 0.0283, which
// beats 0.01 (4 asin(sqrt(0.0283 / 200)) = 0.0476 rad a chord, 66.04 so 67)
// but not 0.05 (0.0633 rad, 49.67 so 50).
TEST(WidePolylineTest, OwnSizeFloorBoundsGiantArcs) {
  const std::vector<PolylineVertex> giant = {{{0, 0}, 7.7e30, 0, 0}, {{100, 0}, 0, 0, 0}};
  const std::vector<PolylineVertex> half = {{{0, 0}, 1, 0, 0}, {{200, 0}, 0, 0, 0}};
  const struct {
    const char* what;
    const std::vector<PolylineVertex>& in;
    double tolerance, relative;
    std::size_t vertices;
  } cases[] = {
      {"giant arc, no floor", giant, 0.02, 0.0, kMaxChords + 1},
      {"giant arc, floor", giant, 0.02, 1.0 / 5000, 159},
      {"half circle, floor governs", half, 0.01, 1.0 / 5000, 68},
      {"half circle, tolerance governs", half, 0.05, 1.0 / 5000, 51},
  };
  for (const auto& c : cases) {
    std::vector<WideVertex> out;
    WidePolylineChords(c.in, false, c.tolerance, &out, c.relative);
    EXPECT_EQ(out.size(), c.vertices) << c.what;
    EXPECT_EQ(out.back().point, c.in.back().point) << c.what;
  }
}

}  // namespace
}  // namespace orvin::geometry
