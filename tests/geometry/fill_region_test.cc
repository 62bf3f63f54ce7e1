#include "geometry/fill_region.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace orvin::geometry {
namespace {

using Loops = std::vector<std::vector<Vec2>>;

double PieceArea(const FillPiece& p) {
  double twice = 0.0;
  for (int k = 0; k < p.count; ++k) {
    twice += Cross(p.corners[static_cast<std::size_t>(k)],
                   p.corners[static_cast<std::size_t>((k + 1) % p.count)]);
  }
  return twice / 2.0;
}

double LoopArea(const std::vector<Vec2>& loop) {
  double twice = 0.0;
  for (std::size_t k = 0; k < loop.size(); ++k) twice += Cross(loop[k], loop[(k + 1) % loop.size()]);
  return twice / 2.0;
}

// Counter-clockwise and convex: no corner turns right.
bool Convex(const FillPiece& p) {
  for (int k = 0; k < p.count; ++k) {
    const Vec2 a = p.corners[static_cast<std::size_t>(k)];
    const Vec2 b = p.corners[static_cast<std::size_t>((k + 1) % p.count)];
    const Vec2 c = p.corners[static_cast<std::size_t>((k + 2) % p.count)];
    if (Cross(b - a, c - b) < -1e-9) return false;
  }
  return true;
}

// Two convex pieces overlap when no edge direction separates them
// (touching along an edge or at a corner is no overlap).
bool Overlap(const FillPiece& p, const FillPiece& q, double eps) {
  for (const FillPiece* s : {&p, &q}) {
    for (int k = 0; k < s->count; ++k) {
      const Vec2 a = s->corners[static_cast<std::size_t>(k)];
      const Vec2 b = s->corners[static_cast<std::size_t>((k + 1) % s->count)];
      const Vec2 n = Perp(b - a);
      double lp = INFINITY, hp = -INFINITY, lq = INFINITY, hq = -INFINITY;
      for (int i = 0; i < p.count; ++i) {
        const double d = Dot(n, p.corners[static_cast<std::size_t>(i)] - a);
        lp = std::min(lp, d);
        hp = std::max(hp, d);
      }
      for (int i = 0; i < q.count; ++i) {
        const double d = Dot(n, q.corners[static_cast<std::size_t>(i)] - a);
        lq = std::min(lq, d);
        hq = std::max(hq, d);
      }
      if (hp <= lq + eps * Length(n) || hq <= lp + eps * Length(n)) return false;
    }
  }
  return true;
}

// Odd-even count of the loops around `p`.
int Count(const Loops& loops, Vec2 p) {
  int count = 0;
  for (const auto& loop : loops) {
    bool in = false;
    for (std::size_t k = 0, j = loop.size() - 1; k < loop.size(); j = k++) {
      const Vec2 a = loop[k], b = loop[j];
      if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) in = !in;
    }
    count += in ? 1 : 0;
  }
  return count;
}

// The properties every result must have; the pieces' total area.
double CheckPieces(const Loops& loops, FillStyle style, const std::vector<FillPiece>& pieces) {
  double area = 0.0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const FillPiece& p = pieces[i];
    EXPECT_GE(p.count, 3);
    EXPECT_LE(p.count, 4);
    EXPECT_TRUE(Convex(p)) << "piece " << i;
    EXPECT_GT(PieceArea(p), 0.0) << "piece " << i;
    area += PieceArea(p);
    // The piece's centre lies in the filled region.
    Vec2 centre;
    for (int k = 0; k < p.count; ++k) centre = centre + p.corners[static_cast<std::size_t>(k)];
    centre = (1.0 / p.count) * centre;
    const int count = Count(loops, centre);
    const bool filled = style == FillStyle::kNormal  ? count % 2 == 1
                        : style == FillStyle::kOuter ? count == 1
                                                     : count >= 1;
    EXPECT_TRUE(filled) << "piece " << i << " at " << centre.x << ", " << centre.y;
  }
  if (pieces.size() <= 400) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      for (std::size_t j = i + 1; j < pieces.size(); ++j) {
        EXPECT_FALSE(Overlap(pieces[i], pieces[j], 1e-9)) << "pieces " << i << " and " << j;
      }
    }
  }
  return area;
}

std::vector<Vec2> Rect(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}
std::vector<Vec2> Reversed(std::vector<Vec2> loop) {
  std::reverse(loop.begin(), loop.end());
  return loop;
}

struct Worked {
  const char* name;
  Loops loops;
  FillStyle style;
  double area;
  std::size_t pieces;  // the fewest there can be
};

TEST(DecomposeFill, WorkedCases) {
  const Worked cases[] = {
      // Square 10 x 10 with a square hole 4 x 4 in the middle: a ring of four
      // quadrilaterals is the least (eight corners, two of them reflex).
      {"square with a hole", {Rect(0, 0, 10, 10), Reversed(Rect(3, 3, 7, 7))}, FillStyle::kNormal,
       84.0, 4},
      // The hole running the same way round as the square.
      {"hole the same way round", {Rect(0, 0, 10, 10), Rect(3, 3, 7, 7)}, FillStyle::kNormal, 84.0,
       4},
      // L shape: one reflex corner, two rectangles.
      {"L shape", {{{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 5}, {0, 5}}}, FillStyle::kNormal, 18.0, 2},
      // A concave polygon with its first vertex repeated and a notch at the
      // top: five corners, one reflex, so two pieces.
      {"repeated vertex",
       {{{0, 0}, {0, 0}, {4, 0}, {4, 4}, {4, 4}, {2, 2}, {0, 4}, {0, 0}}},
       FillStyle::kNormal,
       12.0,
       2},
      // Ten collinear points along the bottom stay one rectangle.
      {"collinear edges",
       {{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {5, 0}, {7, 0}, {7, 1}, {3, 1}, {0, 1}}},
       FillStyle::kNormal,
       7.0,
       1},
      // A back-turning spike adds nothing.
      {"spike", {{{0, 0}, {4, 0}, {6, 0}, {4, 0}, {4, 2}, {0, 2}}}, FillStyle::kNormal, 8.0, 1},
  };
  for (const Worked& w : cases) {
    SCOPED_TRACE(w.name);
    std::vector<FillPiece> pieces;
    ASSERT_EQ(DecomposeFill(w.loops, w.style, 1000, &pieces), FillOutcome::kDone);
    EXPECT_NEAR(CheckPieces(w.loops, w.style, pieces), w.area, 1e-9);
    EXPECT_EQ(pieces.size(), w.pieces);
  }
}

TEST(DecomposeFill, StylesOfNestedLoops) {
  // A square, a hole in it, an island in the hole, a hole in the island.
  const Loops loops = {Rect(0, 0, 20, 20), Rect(2, 2, 18, 18), Reversed(Rect(5, 5, 15, 15)),
                       Rect(8, 8, 12, 12)};
  struct Case {
    FillStyle style;
    double area;
  };
  for (const Case c : {Case{FillStyle::kNormal, 400 - 256 + 100 - 16},
                       Case{FillStyle::kOuter, 400 - 256}, Case{FillStyle::kIgnore, 400}}) {
    SCOPED_TRACE(static_cast<int>(c.style));
    std::vector<FillPiece> pieces;
    ASSERT_EQ(DecomposeFill(loops, c.style, 1000, &pieces), FillOutcome::kDone);
    EXPECT_NEAR(CheckPieces(loops, c.style, pieces), c.area, 1e-9);
  }
}

TEST(DecomposeFill, TouchingLoops) {
  const Loops cases[] = {
      // Two holes that share a corner.
      {Rect(0, 0, 10, 10), Rect(2, 2, 5, 5), Rect(5, 5, 8, 8)},
      // A hole touching the outline at a corner and along part of a side.
      {Rect(0, 0, 10, 10), Rect(0, 3, 4, 6)},
      // A hole whose corner lies on the middle of the outline's side.
      {Rect(0, 0, 10, 10), {{5, 0}, {7, 2}, {5, 4}, {3, 2}}},
      // Two squares side by side: their common side leaves one area.
      {Rect(0, 0, 2, 2), Rect(2, 0, 4, 2)},
      // Two squares touching at a corner, and a bow tie of one loop.
      {Rect(0, 0, 2, 2), Rect(2, 2, 4, 4)},
      {{{0, 0}, {2, 2}, {4, 0}, {4, 4}, {2, 2}, {0, 4}}},
  };
  const double areas[] = {100 - 9 - 9, 100 - 12, 100 - 8, 8, 8, 8};
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(k);
    std::vector<FillPiece> pieces;
    ASSERT_EQ(DecomposeFill(cases[k], FillStyle::kNormal, 1000, &pieces), FillOutcome::kDone);
    EXPECT_NEAR(CheckPieces(cases[k], FillStyle::kNormal, pieces), areas[k], 1e-9);
  }
}

TEST(DecomposeFill, CrossingEdgesAndBounds) {
  std::vector<FillPiece> pieces;
  const Loops crossing = {Rect(0, 0, 4, 4), Rect(2, 2, 6, 6)};
  EXPECT_EQ(DecomposeFill(crossing, FillStyle::kNormal, 1000, &pieces), FillOutcome::kCrossing);
  EXPECT_TRUE(pieces.empty());
  // A circle of 400 points: near the 199 quadrilaterals a convex polygon
  // needs, and refused when fewer are allowed.
  std::vector<Vec2> circle;
  for (int k = 0; k < 400; ++k) {
    const double a = 2.0 * std::numbers::pi * k / 400;
    circle.push_back({std::cos(a), std::sin(a)});
  }
  ASSERT_EQ(DecomposeFill({circle}, FillStyle::kNormal, 1000, &pieces), FillOutcome::kDone);
  EXPECT_NEAR(CheckPieces({circle}, FillStyle::kNormal, pieces), LoopArea(circle), 1e-9);
  EXPECT_LE(pieces.size(), 200u);
  EXPECT_EQ(DecomposeFill({circle}, FillStyle::kNormal, 150, &pieces), FillOutcome::kTooMany);
  const Loops broken = {{{0, 0}, {1, 0}, {NAN, 1}}};
  EXPECT_EQ(DecomposeFill(broken, FillStyle::kNormal, 1000, &pieces), FillOutcome::kNotFinite);
  EXPECT_EQ(DecomposeFill({{{0, 0}, {1, 1}}}, FillStyle::kNormal, 1000, &pieces), FillOutcome::kDone);
  EXPECT_TRUE(pieces.empty());
}

// A star-shaped loop around `centre`: radii in [r0, r1], n angles each
// within 0.8 of its own n-th of the turn.
std::vector<Vec2> Star(std::mt19937& rng, Vec2 centre, double r0, double r1, int n) {
  std::uniform_real_distribution<double> radius(r0, r1), jitter(0.0, 0.8);
  std::vector<Vec2> loop;
  for (int k = 0; k < n; ++k) {
    const double a = 2.0 * std::numbers::pi * (k + jitter(rng)) / n;
    const double r = radius(rng);
    loop.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
  }
  return loop;
}

TEST(DecomposeFill, RandomPolygonsWithHoles) {
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    Loops loops;
    // Radii from 8 to 10 keep a disc of radius 7 inside for 12 points or more.
    loops.push_back(Star(rng, {0, 0}, 8.0, 10.0, 12 + round % 40));
    std::vector<Vec2> centres;
    const int holes = round % 7;
    for (int tries = 0; tries < 50 && static_cast<int>(centres.size()) < holes; ++tries) {
      const Vec2 c{5.5 * unit(rng), 5.5 * unit(rng)};
      if (Length(c) > 5.5) continue;
      bool apart = true;
      for (const Vec2 o : centres) apart = apart && Distance(c, o) > 2.2;
      if (!apart) continue;
      centres.push_back(c);
      loops.push_back(Star(rng, c, 0.3, 1.0, 3 + (tries + round) % 9));
    }
    for (auto& loop : loops) {
      if (rng() % 2 == 0) std::reverse(loop.begin(), loop.end());
    }
    double region = 0.0;
    for (std::size_t k = 0; k < loops.size(); ++k) {
      region += (k == 0 ? 1.0 : -1.0) * std::fabs(LoopArea(loops[k]));
    }
    std::vector<FillPiece> pieces;
    ASSERT_EQ(DecomposeFill(loops, FillStyle::kNormal, 100000, &pieces), FillOutcome::kDone);
    EXPECT_NEAR(CheckPieces(loops, FillStyle::kNormal, pieces), region, 1e-7 * std::fabs(region));
    std::size_t vertices = 0;
    for (const auto& loop : loops) vertices += loop.size();
    // At most the triangles a triangulation has.
    EXPECT_LE(pieces.size(), vertices + 2 * (loops.size() - 1) - 2);
  }
}

}  // namespace
}  // namespace orvin::geometry
