// Polylines with bulges and tapers, and entities in tilted object
// coordinates, through the whole normalization: the vertices written are
// held against the circles and lines they must lie on, worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "prep/normalizer.h"
#include "prep/prep_options.h"

namespace orvin::prep {
namespace {

struct Vertex {
  double x = 0.0, y = 0.0, width = 0.0;
};

/// The VERTEX points (10, 20) and start widths (40) of a normalized drawing.
std::vector<Vertex> Vertices(const std::string& input, double tolerance) {
  RuleOptions options;
  options.chord_tolerance = tolerance;
  std::string output;
  std::string error;
  Report report;
  EXPECT_EQ(NormalizeText(input, options, false, &output, &report, &error),
            NormalizeStatus::kWritten)
      << error;
  std::vector<Vertex> vertices;
  bool in_vertex = false;
  for (std::size_t at = 0; at < output.size();) {
    const std::size_t code_end = output.find('\n', at);
    const std::size_t value_end = output.find('\n', code_end + 1);
    const int code = std::atoi(output.c_str() + at);
    const std::string value = output.substr(code_end + 1, value_end - code_end - 1);
    at = value_end + 1;
    if (code == 0) {
      in_vertex = value == "VERTEX";
      if (in_vertex) vertices.emplace_back();
    } else if (in_vertex && code == 10) {
      vertices.back().x = std::strtod(value.c_str(), nullptr);
    } else if (in_vertex && code == 20) {
      vertices.back().y = std::strtod(value.c_str(), nullptr);
    } else if (in_vertex && code == 40) {
      vertices.back().width = std::strtod(value.c_str(), nullptr);
    }
  }
  return vertices;
}

std::string Entities(const std::string& body) {
  return "0\nSECTION\n2\nENTITIES\n" + body + "0\nENDSEC\n0\nEOF\n";
}

// Bulge 1 from (0,0) to (2,0) is the half circle below the chord about
// (1,0) (counter-clockwise from 180 to 360 degrees). With a loose
// tolerance the 10-degree bound decides: 18 chords, the lowest point (1,-1)
// in the middle, every vertex on the circle.
TEST(Bulges, HalfCircleInTenDegreeChords) {
  const std::vector<Vertex> v = Vertices(
      Entities("0\nLWPOLYLINE\n8\nP\n90\n2\n70\n0\n10\n0\n20\n0\n42\n1\n10\n2\n20\n0\n"), 1.0);
  ASSERT_EQ(v.size(), 19u);
  EXPECT_EQ(v.front().x, 0.0);
  EXPECT_EQ(v.back().x, 2.0);
  EXPECT_NEAR(v[9].x, 1.0, 1e-12);
  EXPECT_NEAR(v[9].y, -1.0, 1e-12);
  for (const Vertex& p : v) {
    EXPECT_NEAR(std::hypot(p.x - 1.0, p.y), 1.0, 1e-12);
    EXPECT_LE(p.y, 1e-12);
  }
  // A finer tolerance takes over from the angle: a chord of a unit circle
  // over 10 degrees lies 1 - cos 5 = 0.0038 from its arc.
  const std::vector<Vertex> fine = Vertices(
      Entities("0\nLWPOLYLINE\n8\nP\n90\n2\n70\n0\n10\n0\n20\n0\n42\n1\n10\n2\n20\n0\n"), 0.001);
  EXPECT_GT(fine.size(), 19u);
  for (std::size_t i = 0; i + 1 < fine.size(); ++i) {
    const double mx = (fine[i].x + fine[i + 1].x) / 2 - 1.0;
    const double my = (fine[i].y + fine[i + 1].y) / 2;
    EXPECT_LE(1.0 - std::hypot(mx, my), 0.001);
  }
}

// A straight segment tapering from 1 to 0 becomes steps along the same
// line, each narrower than the one before, within the taper's range.
TEST(Bulges, TaperInSteps) {
  const std::vector<Vertex> v = Vertices(
      Entities("0\nLWPOLYLINE\n8\nP\n90\n2\n70\n0\n10\n0\n20\n0\n40\n1\n41\n0\n10\n10\n20\n0\n"),
      0.05);
  ASSERT_GT(v.size(), 3u);
  EXPECT_EQ(v.back().x, 10.0);
  for (std::size_t i = 0; i + 1 < v.size(); ++i) {
    EXPECT_EQ(v[i].y, 0.0);
    EXPECT_LT(v[i].x, v[i + 1].x);
    EXPECT_LT(v[i].width, 1.0);
    EXPECT_GT(v[i].width, 0.0);
    if (i > 0) {
      EXPECT_LT(v[i].width, v[i - 1].width);
    }
  }
}

// Extrusion (1,0,0): the arbitrary axes are x = (0,1,0), y = (0,0,1), so
// the object point (x, y, z) is the world point (z, x, y). A circle about
// (2,3) at elevation 5 stands upright: seen from above it is the line x = 5
// from y = 1 to y = 3. An LWPOLYLINE at elevation 5 from (0,0) to (4,0)
// lies along world y at x = 5.
TEST(Extrusions, TiltedCircleAndPolylineByArbitraryAxes) {
  const std::vector<Vertex> circle = Vertices(
      Entities("0\nCIRCLE\n8\nC\n10\n2\n20\n3\n30\n5\n40\n1\n210\n1\n220\n0\n230\n0\n"), 0.01);
  ASSERT_GT(circle.size(), 30u);
  double low = 10.0;
  double high = -10.0;
  for (const Vertex& p : circle) {
    EXPECT_NEAR(p.x, 5.0, 1e-12);
    low = std::min(low, p.y);
    high = std::max(high, p.y);
  }
  EXPECT_NEAR(low, 1.0, 0.01);
  EXPECT_NEAR(high, 3.0, 0.01);
  const std::vector<Vertex> line = Vertices(
      Entities("0\nLWPOLYLINE\n8\nP\n90\n2\n70\n0\n38\n5\n10\n0\n20\n0\n10\n4\n20\n0\n"
               "210\n1\n220\n0\n230\n0\n"),
      0.01);
  ASSERT_EQ(line.size(), 2u);
  EXPECT_NEAR(line[0].x, 5.0, 1e-12);
  EXPECT_NEAR(line[0].y, 0.0, 1e-12);
  EXPECT_NEAR(line[1].x, 5.0, 1e-12);
  EXPECT_NEAR(line[1].y, 4.0, 1e-12);
}

TEST(Options, ChordToleranceTakesAPositiveNumber) {
  const struct {
    const char* arg;
    bool ok;
  } cases[] = {{"--chord-tolerance=0.5", true}, {"--chord-tolerance=2e-3", true},
               {"--chord-tolerance=0", false},  {"--chord-tolerance=-1", false},
               {"--chord-tolerance=1mm", false}, {"--chord-tolerance=", false},
               {"--chord-tolerance=nan", false}};
  for (const auto& c : cases) {
    const char* argv[] = {c.arg, "in.dxf"};
    PrepOptions options;
    std::string error;
    EXPECT_EQ(ParsePrepOptions(2, argv, &options, &error) == platform::ParseOutcome::kRun, c.ok) << c.arg;
    if (c.ok) {
      EXPECT_GT(options.rules.chord_tolerance, 0.0) << c.arg;
    }
  }
}

}  // namespace
}  // namespace orvin::prep
