// The MULTILEADER reader on pair lists as drawings hold them, and leader
// paths and arrowheads against values worked out by hand.
#include "geometry/multileader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace orvin::geometry {
namespace {

using Pairs = std::vector<std::pair<int, std::string>>;

Multileader Read(const Pairs& pairs) {
  Multileader out;
  MultileaderReader reader(&out);
  for (const auto& [code, text] : pairs) reader.Feed(code, text, std::atof(text.c_str()));
  return out;
}

void ExpectAt(Vec3 actual, Vec3 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-12) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-12) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-12) << what;
}

// The text content's 304 and the leader line's 304 LEADER_LINE{, the 290
// and 170 of the content and of the entity, a leader with two lines and
// one with none.
const Pairs kTextLeader = {
    {270, "2"}, {300, "CONTEXT_DATA{"}, {40, "2.0"}, {10, "1"}, {20, "1"}, {30, "0"},
    {41, "0.5"}, {140, "0.4"}, {145, "0.2"}, {174, "1"}, {290, "1"},
    {304, "Valve\\PDN 50"}, {11, "0"}, {21, "0"}, {31, "1"}, {340, "11"},
    {12, "3"}, {22, "4"}, {32, "0"}, {13, "0"}, {23, "1"}, {33, "0"}, {42, "0"},
    {43, "6"}, {44, "0"}, {45, "1.5"}, {170, "1"}, {90, "-1056964608"}, {171, "2"},
    {172, "1"}, {291, "0"}, {292, "0"}, {295, "1"}, {296, "0"},
    {110, "0"}, {120, "0"}, {130, "0"}, {297, "0"},
    {302, "LEADER{"}, {290, "1"}, {291, "1"}, {10, "2"}, {20, "4.25"}, {30, "0"},
    {11, "1"}, {21, "0"}, {31, "0"}, {90, "0"}, {40, "0.8"},
    {304, "LEADER_LINE{"}, {10, "-4"}, {20, "-3"}, {30, "0"}, {10, "-2"}, {20, "-1"},
    {30, "0"}, {91, "0"}, {92, "-1056964608"}, {305, "}"},
    {304, "LEADER_LINE{"}, {10, "0"}, {20, "9"}, {30, "1"}, {91, "1"}, {305, "}"},
    {271, "0"}, {303, "}"},
    {302, "LEADER{"}, {10, "9"}, {20, "9"}, {30, "0"}, {271, "1"}, {303, "}"},
    {272, "9"}, {273, "9"}, {301, "}"},
    {340, "12"}, {90, "0"}, {170, "2"}, {291, "0"}, {41, "8"}, {342, "0"}, {42, "4"},
    {94, "1"}, {345, "1F"}, {172, "2"}, {290, "1"}};

TEST(MultileaderReaderTest, TextContentAndLeaders) {
  const Multileader m = Read(kTextLeader);
  EXPECT_TRUE(m.has_context);
  EXPECT_EQ(m.scale, 2.0);
  EXPECT_EQ(m.text_height, 0.5);
  EXPECT_EQ(m.arrow_size, 0.4);
  ASSERT_TRUE(m.text.present);
  EXPECT_FALSE(m.block.present);
  EXPECT_EQ(m.text.contents, "Valve\\PDN 50");
  EXPECT_EQ(m.text.style_handle, "11");
  ExpectAt(m.text.insertion, {3, 4, 0}, "text insertion");
  ExpectAt(m.text.direction, {0, 1, 0}, "text direction");
  EXPECT_EQ(m.text.width, 6.0);
  EXPECT_EQ(m.text.line_spacing, 1.5);
  EXPECT_EQ(m.text.attachment, 2);
  // The entity's own 170, 291 and arrowheads, after the context.
  EXPECT_EQ(m.leader_type, 2);
  EXPECT_FALSE(m.dogleg);
  EXPECT_EQ(m.arrow_handle, "0");
  ASSERT_EQ(m.arrows.size(), 1u);
  EXPECT_EQ(m.arrows[0].index, 1);
  EXPECT_EQ(m.arrows[0].handle, "1F");
  ASSERT_EQ(m.leaders.size(), 2u);
  const MleaderLeader& first = m.leaders[0];
  ExpectAt(first.last_point, {2, 4.25, 0}, "last point");
  ExpectAt(first.dogleg_direction, {1, 0, 0}, "dogleg");
  EXPECT_EQ(first.dogleg_length, 0.8);
  EXPECT_FALSE(first.vertical);
  ASSERT_EQ(first.lines.size(), 2u);
  ASSERT_EQ(first.lines[0].vertices.size(), 2u);
  ExpectAt(first.lines[0].vertices[1], {-2, -1, 0}, "line vertex");
  ExpectAt(first.lines[1].vertices[0], {0, 9, 1}, "second line");
  EXPECT_EQ(first.lines[1].index, 1);
  EXPECT_TRUE(m.leaders[1].vertical);
  EXPECT_TRUE(m.leaders[1].lines.empty());
}

TEST(MultileaderReaderTest, BlockContentAndStrayPairs) {
  const Multileader m = Read({
      // Before the context: nothing of it.
      {304, "LEADER_LINE{"}, {10, "5"}, {20, "5"}, {303, "}"},
      {300, "CONTEXT_DATA{"}, {40, "1"}, {140, "0.5"}, {290, "0"}, {296, "1"},
      {341, "1A"}, {14, "0"}, {24, "0"}, {34, "1"}, {15, "7"}, {25, "8"}, {35, "0"},
      {16, "0.8"}, {26, "0.8"}, {36, "1"}, {46, "0.2617993877991494"}, {93, "-1056964608"},
      {47, "1"}, {47, "0"}, {110, "0"}, {120, "0"}, {130, "0"},
      // A line outside any leader, a leader never closed.
      {304, "LEADER_LINE{"}, {10, "1"}, {20, "1"}, {305, "}"},
      {302, "LEADER{"}, {10, "1"}, {20, "2"}, {304, "LEADER_LINE{"}, {10, "3"}, {20, "4"},
      {301, "}"}, {170, "1"}});
  EXPECT_FALSE(m.text.present);
  ASSERT_TRUE(m.block.present);
  EXPECT_EQ(m.block.record_handle, "1A");
  ExpectAt(m.block.normal, {0, 0, 1}, "normal");
  ExpectAt(m.block.insertion, {7, 8, 0}, "block insertion");
  ExpectAt(m.block.scale, {0.8, 0.8, 1}, "block scale");
  EXPECT_NEAR(m.block.rotation, 0.2617993877991494, 1e-15);
  EXPECT_EQ(m.leader_type, 1);
  ASSERT_EQ(m.leaders.size(), 1u);
  ExpectAt(m.leaders[0].last_point, {1, 2, 0}, "last point");
  ASSERT_EQ(m.leaders[0].lines.size(), 1u);
  ExpectAt(m.leaders[0].lines[0].vertices.at(0), {3, 4, 0}, "vertex");
  // Without a context there is nothing to draw.
  EXPECT_FALSE(Read({{170, "1"}, {10, "1"}}).has_context);
}

TEST(MultileaderPathTest, DoglegAndArrow) {
  MleaderLeader leader;
  leader.last_point = {2, 1, 0};
  leader.dogleg_direction = {-3, 0, 0};
  leader.dogleg_length = 0.5;
  MleaderLine line;
  line.vertices = {{-4, -3, 0}, {-4, -3, 0}, {0, 0, 0}};
  struct Case {
    const char* what;
    MleaderPath kind;
    bool vertical;
    std::vector<Vec3> path;
  } cases[] = {
      {"dogleg", MleaderPath::kDogleg, false, {{-4, -3, 0}, {0, 0, 0}, {2, 1, 0}, {1.5, 1, 0}}},
      {"straight", MleaderPath::kStraight, false, {{-4, -3, 0}, {0, 0, 0}, {2, 1, 0}}},
      // A spline's fit points go on to the dogleg's end, not by the last point.
      {"spline", MleaderPath::kSpline, false, {{-4, -3, 0}, {0, 0, 0}, {1.5, 1, 0}}},
      {"dogleg above the content", MleaderPath::kDogleg, true, {{-4, -3, 0}, {0, 0, 0}, {2, 1, 0}}},
      {"spline above the content", MleaderPath::kSpline, true, {{-4, -3, 0}, {0, 0, 0}, {2, 1, 0}}},
  };
  for (const Case& c : cases) {
    leader.vertical = c.vertical;
    std::vector<Vec3> path;
    MleaderLinePath(leader, line, c.kind, &path);
    EXPECT_EQ(path, c.path) << c.what;
  }
  leader.vertical = false;

  // From (0,0) to (8,6), 10 long: an arrow 2.5 long ends at (2, 1.5), and
  // the line starts there; its back corners lie 2.5 / 6 to either side,
  // counter-clockwise from the tip: (0.25, -1/3) off the back first.
  std::vector<Vec3> straight{{0, 0, 0}, {8, 6, 0}};
  std::array<Vec3, 3> arrow;
  ASSERT_TRUE(MleaderArrowhead(&straight, 2.5, &arrow));
  ExpectAt(straight[0], {2, 1.5, 0}, "start at the back");
  ExpectAt(arrow[0], {0, 0, 0}, "tip");
  ExpectAt(arrow[1], {2 + 0.25, 1.5 - 1.0 / 3.0, 0}, "side");
  ExpectAt(arrow[2], {2 - 0.25, 1.5 + 1.0 / 3.0, 0}, "other side");
  // An arrow longer than the first stretch keeps the start at the tip.
  std::vector<Vec3> short_first{{0, 0, 0}, {1, 0, 0}, {1, 5, 0}};
  ASSERT_TRUE(MleaderArrowhead(&short_first, 2, &arrow));
  ExpectAt(short_first[0], {0, 0, 0}, "short first stretch");
  std::vector<Vec3> single{{0, 0, 0}};
  EXPECT_FALSE(MleaderArrowhead(&single, 2, &arrow));
  EXPECT_FALSE(MleaderArrowhead(&straight, 0, &arrow));
}

TEST(MultileaderPathTest, SplineArrivesAlongTheDogleg) {
  MleaderLeader leader;
  leader.dogleg_direction = {1, 0, 0};
  leader.dogleg_length = 1;
  const std::vector<Vec3> fit{{0, 0, 0}, {4, 4, 0}, {8, 0, 0}};
  std::vector<Vec3> curve;
  ASSERT_TRUE(MleaderSplineCurve(leader, fit, 0.001, &curve));
  ASSERT_GE(curve.size(), 10u);
  ExpectAt(curve.front(), {0, 0, 0}, "start");
  ExpectAt(curve.back(), {8, 0, 0}, "end");
  double nearest = 1e9;
  for (const Vec3& p : curve) nearest = std::min(nearest, Distance(p, {4, 4, 0}));
  EXPECT_LE(nearest, 0.05);
  // It leaves along the first stretch (45 degrees) and arrives along x,
  // not along the last stretch (down at 45 degrees).
  const Vec3 first = curve[1] - curve[0];
  const Vec3 last = curve.back() - curve[curve.size() - 2];
  EXPECT_NEAR(std::atan2(first.y, first.x), std::atan(1.0), 0.05);
  EXPECT_NEAR(std::atan2(last.y, last.x), 0.0, 0.05);
  // Above the content it arrives along the last stretch.
  leader.vertical = true;
  curve.clear();
  ASSERT_TRUE(MleaderSplineCurve(leader, fit, 0.001, &curve));
  const Vec3 down = curve.back() - curve[curve.size() - 2];
  EXPECT_NEAR(std::atan2(down.y, down.x), -std::atan(1.0), 0.05);
  curve.clear();
  EXPECT_FALSE(MleaderSplineCurve(leader, {{1, 1, 0}, {1, 1, 0}}, 0.001, &curve));
}

}  // namespace
}  // namespace orvin::geometry
