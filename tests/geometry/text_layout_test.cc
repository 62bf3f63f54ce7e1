// TEXT justification and the carrying of runs into the drawing, against
// starts worked by hand. "HELLO" at height 1.493 is 6.728 wide in the width
// model (6728 font units over the capital's 1493), its ink from 0.201 (the
// side bearing of H) to 6.613 (less that of O, 115), and the descent is 0.426.
#include "geometry/text_layout.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace orvin::geometry {
namespace {

// Checks how JustifyText turns a placement's points, angle and flags into a run and a map to its
// plane, and how PlaceRuns carries runs through an affine map into a start, rotation and height.
// The first four tests go through PlaceText, which chains the two and can add an outer map, and
// compare in ExpectPlaced. The last two hand PlaceRuns runs of their own, so line grouping and
// foreshortening are tested without justification.
constexpr double kH = 1.493;
constexpr double kW = 6.728;
constexpr double kLeft = 0.201;
constexpr double kRight = 6.613;
// The middle of the ink, 3.407, not of the advance, which would be 3.364.
constexpr double kMid = (kLeft + kRight) / 2;
constexpr double kDescent = 0.426;
// So tight a tolerance works because kH makes one font unit exactly 0.001, leaving only
// floating-point rounding.
constexpr double kTol = 1e-9;

// The justification's own map applies first, then plane_to_world; the case that is both backward
// and seen from below depends on this order.
PlacedText PlaceText(const TextPlacement& p, const Affine2& plane_to_world = {}) {
  const JustifiedText j = JustifyText(p, "HELLO");
  const std::vector<PlacedText> placed =
      PlaceRuns({j.run}, Compose(plane_to_world, j.to_plane));
  EXPECT_EQ(placed.size(), 1u);
  // The size check above does not stop the test, so an empty result must not be indexed.
  return placed.empty() ? PlacedText{} : placed[0];
}

// Angles are compared as plain numbers with no wrap at 360, so a table must say 330, not -30.
void ExpectPlaced(const PlacedText& t, Vec2 start, double rotation, double height,
                  const char* what) {
  EXPECT_NEAR(t.start.x, start.x, kTol) << what;
  EXPECT_NEAR(t.start.y, start.y, kTol) << what;
  EXPECT_NEAR(t.rotation, rotation, 1e-9) << what;
  EXPECT_NEAR(t.height, height, kTol) << what;
  EXPECT_EQ(t.text, "HELLO") << what;
}

TEST(TextLayoutTest, JustificationGivesTheBaselineStart) {
  // Group 10 at (1, 2), the alignment point 11 at (10, 20).
  struct Case {
    // These are the codes 72 and 73. Left cases put the pen itself on the point, while center and
    // right align the ink. Middle (4) centers the span from descent to capitals, a shift of (1.493
    // - 0.426) / 2 = 0.5335, where vertical 2 shifts by kH / 2 = 0.7465.
    int horizontal, vertical;
    double rotation;
    Vec2 start;
    const char* what;
  } cases[] = {
      {0, 0, 0, {1, 2}, "left: 10 itself, 11 unused"},
      {1, 0, 0, {10 - kMid, 20}, "center: the middle of the ink"},
      {2, 0, 0, {10 - kRight, 20}, "right: the end of the ink"},
      {0, 1, 0, {10, 20 + kDescent}, "bottom left: the point under the descent"},
      {1, 2, 0, {10 - kMid, 20 - kH / 2}, "middle center"},
      {2, 3, 0, {10 - kRight, 20 - kH}, "top right"},
      {0, 3, 0, {10, 20 - kH}, "top left"},
      {4, 0, 0, {10 - kMid, 20 - (kH - kDescent) / 2}, "middle: between descent and capitals"},
      {4, 3, 0, {10 - kMid, 20 - (kH - kDescent) / 2}, "middle ignores 73"},
      {2, 0, 90, {10, 20 - kRight}, "right, turned a quarter"},
      {1, 3, 180, {10 + kMid, 20 + kH}, "top center, turned half"},
      {7, 0, 0, {1, 2}, "unknown 72: left at 10"},
      {1, 9, 0, {1, 2}, "unknown 73: left at 10"},
      {4, 9, 0, {10 - kMid, 20 - (kH - kDescent) / 2}, "73 does not count for middle"},
  };
  for (const Case& c : cases) {
    TextPlacement p;
    p.first = {1, 2};
    p.second = {10, 20};
    p.has_second = true;
    p.height = kH;
    p.rotation = c.rotation;
    p.horizontal = c.horizontal;
    p.vertical = c.vertical;
    ExpectPlaced(PlaceText(p), c.start, c.rotation, kH, c.what);
  }
}

TEST(TextLayoutTest, WidthFactorWidensTheBox) {
  TextPlacement p;
  p.second = {10, 0};
  p.has_second = true;
  p.height = kH;
  p.width_factor = 0.5;
  p.horizontal = 2;
  ExpectPlaced(PlaceText(p), {10 - kRight / 2, 0}, 0, kH, "right, half as wide");
  // The second point keeps its value (10, 0), so this shows that the flag alone decides which
  // point is used.
  p.has_second = false;
  ExpectPlaced(PlaceText(p), {-kRight / 2, 0}, 0, kH, "no 11: aligned on 10");
}

TEST(TextLayoutTest, AlignedAndFitRunBetweenTheirPoints) {
  // The ink starts at 10: the pen starts its left bearing before.
  constexpr double kInk = kRight - kLeft;
  struct Case {
    int horizontal;
    Vec2 second;
    double rotation, height;
    Vec2 start;
    const char* what;
  } cases[] = {
      {3, {2 * kInk + 1, 2}, 0, 2 * kH, {1 - 2 * kLeft, 2}, "aligned over twice its ink: twice as tall"},
      {3, {1, 2 + kInk / 2}, 90, kH / 2, {1, 2 - kLeft / 2}, "aligned upwards, half the length"},
      {5, {1, -3}, 270, kH, {1, 2 + kLeft}, "fit keeps its height"},
      {5, {1, 2}, 30, kH, {1, 2}, "fit without length: left at 10 by 50"},
  };
  for (const Case& c : cases) {
    TextPlacement p;
    p.first = {1, 2};
    p.second = c.second;
    p.has_second = true;
    p.height = kH;
    // Shows up only when the two points coincide; otherwise the direction between them sets the
    // angle.
    p.rotation = 30;
    p.width_factor = 0.7;  // aligned text is measured without it
    p.horizontal = c.horizontal;
    p.vertical = 3;        // ignored
    ExpectPlaced(PlaceText(p), c.start, c.rotation, c.height, c.what);
  }
}

// A mirrored box is read from whichever end makes the text run rightwards. At 30 degrees from
// below, the baseline is reversed, so the start is its far end and the angle 330. At 120 the
// mirrored baseline already runs at 60, so the text flips across it and starts from the box's top
// corner.
TEST(TextLayoutTest, MirroredTextIsWrittenUnmirroredOverItsBox) {
  const double c30 = std::cos(M_PI / 6), s30 = std::sin(M_PI / 6);
  const double c120 = -0.5, s120 = std::sqrt(3.0) / 2;
  const Affine2 down = Scaling(-1, 1);  // seen from below: OCS (0,0,-1)
  struct Case {
    int generation;
    double rotation;
    Affine2 world;
    Vec2 start;
    double reads;
    const char* what;
  } cases[] = {
      {2, 0, {}, {1 - kW, 2}, 0, "backward: from the left end of its box"},
      {4, 0, {}, {1, 2 - kH}, 0, "upside down: standing on its box's top edge"},
      {6, 0, {}, {1, 2}, 180, "backward and upside down is turned, not mirrored"},
      {0, 0, down, {-1 - kW, 2}, 0, "seen from below: over the box, left to right"},
      {2, 0, down, {-1, 2}, 0, "backward seen from below reads forward"},
      {0, 30, down, {-(1 + kW * c30), 2 + kW * s30}, 330, "from below, turned 30"},
      {0, 120, down, {-(1 - kH * s120), 2 + kH * c120}, 60, "from below, turned 120"},
  };
  for (const Case& c : cases) {
    TextPlacement p;
    p.first = {1, 2};
    p.height = kH;
    p.rotation = c.rotation;
    p.generation = c.generation;
    ExpectPlaced(PlaceText(p, c.world), c.start, c.reads, kH, c.what);
  }
}

// The flip is taken over the whole line, not run by run: mirroring each box alone would put "ab"
// at -2 and "cd" at -7, swapping them. "ef" has its own line of width 5 and so starts at -5.
TEST(TextLayoutTest, RunsOfAMirroredLineKeepTheirOrder) {
  // Two runs of one line and one of the next, read backwards by the map.
  const std::vector<TextRun> runs{
      {{0, 0}, 2, 1, 0, "ab"}, {{3, 0}, 4, 2, 0, "cd"}, {{0, -3}, 5, 1, 1, "ef"}};
  const std::vector<PlacedText> placed = PlaceRuns(runs, Scaling(-1, 1));
  ASSERT_EQ(placed.size(), 3u);
  // Line 0 spans 0 to 7: "ab" now starts where the line's left end lands.
  EXPECT_NEAR(placed[0].start.x, -7, kTol);
  EXPECT_NEAR(placed[1].start.x, -4, kTol);
  EXPECT_NEAR(placed[2].start.x, -5, kTol);
  EXPECT_NEAR(placed[2].start.y, -3, kTol);
  for (const PlacedText& t : placed) EXPECT_NEAR(t.rotation, 0, kTol);
  EXPECT_NEAR(placed[1].height, 2, kTol);
}

// The x scale of 3 moves the start but leaves the height alone: 2 * 0.5 = 1. A map that flattens y
// to zero leaves no height, and the run is dropped.
TEST(TextLayoutTest, HeightIsMeasuredAcrossTheBaseline) {
  // A plane tilted about the x axis: y foreshortened to a half.
  const std::vector<PlacedText> placed =
      PlaceRuns({{{1, 1}, 3, 2, 0, "x"}}, Scaling(3, 0.5));
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_NEAR(placed[0].height, 1, kTol);
  EXPECT_NEAR(placed[0].start.x, 3, kTol);
  EXPECT_NEAR(placed[0].start.y, 0.5, kTol);
  EXPECT_TRUE(PlaceRuns({{{1, 1}, 3, 2, 0, "x"}}, Scaling(1, 0)).empty()) << "seen edge on";
}

}  // namespace
}  // namespace orvin::geometry
