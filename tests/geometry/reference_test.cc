// The geometry functions against an independent reader: Debian's python3-ezdxf
// computes the same bulge arcs, object coordinate systems, ellipse points, rational
// B-spline points and fit-point splines, and the results must agree.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/arcs.h"
#include "geometry/bspline.h"
#include "geometry/ellipse.h"
#include "geometry/ocs.h"

namespace orvin::geometry {
namespace {

constexpr const char* kPython = "/usr/bin/python3";

// Runs `script` with the reference reader; the numbers it prints, or empty
// with `*skip` set when the reader is not there.
std::vector<double> RunReference(const std::string& script, std::string* skip) {
  if (access(kPython, X_OK) != 0) {
    *skip = "no /usr/bin/python3";
    return {};
  }
  char path[] = "/tmp/orvin_geometry_reference_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) {
    *skip = "no temporary file";
    return {};
  }
  const std::string text = "import sys\ntry:\n    import ezdxf.math as m\nexcept ImportError:\n"
                           "    print('skip'); sys.exit(0)\n" + script;
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  std::vector<double> values;
  if (written) {
    const std::string command = std::string(kPython) + " " + path;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe != nullptr) {
      char word[64];
      while (std::fscanf(pipe, "%63s", word) == 1) {
        if (std::string(word) == "skip") *skip = "python3-ezdxf is not installed";
        values.push_back(std::strtod(word, nullptr));
      }
      pclose(pipe);
    }
  }
  unlink(path);
  return values;
}

std::string Point(Vec3 p) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "(%.17g, %.17g, %.17g)", p.x, p.y, p.z);
  return buffer;
}

std::string Points(const std::vector<Vec3>& points) {
  std::string list = "[";
  for (const Vec3& p : points) list += Point(p) + ", ";
  return list + "]";
}

// Compares `ours` with the reference's numbers from `*at`, three at a time.
void ExpectSame(const std::vector<Vec3>& ours, const std::vector<double>& theirs,
                std::size_t* at, double tolerance, const std::string& what) {
  for (std::size_t i = 0; i < ours.size(); ++i) {
    ASSERT_LE(*at + 3, theirs.size()) << what;
    EXPECT_NEAR(ours[i].x, theirs[*at], tolerance) << what << " point " << i;
    EXPECT_NEAR(ours[i].y, theirs[*at + 1], tolerance) << what << " point " << i;
    EXPECT_NEAR(ours[i].z, theirs[*at + 2], tolerance) << what << " point " << i;
    *at += 3;
  }
}

const char kPrint[] = "def out(vs):\n    for v in vs: print(repr(v.x), repr(v.y), repr(v.z))\n";

TEST(ReferenceTest, BulgeArcs) {
  struct Case {
    Vec2 from, to;
    double bulge;
  } cases[] = {
      {{0, 0}, {2, 0}, 1.0},      {{0, 0}, {2, 0}, -1.0},   {{1, 2}, {4, -2}, 0.25},
      {{1, 2}, {4, -2}, -0.25},   {{-5, 3}, {-5, 9}, 3.5},  {{10, 10}, {12, 11}, -0.01},
  };
  std::string script;
  std::vector<Vec3> ours;
  for (const Case& c : cases) {
    const Vec3 from = Lift(c.from);
    const Vec3 to = Lift(c.to);
    script += "c, a, b, r = m.bulge_to_arc(" + Point(from) + ", " + Point(to) + ", " +
              std::to_string(c.bulge) + ")\nprint(repr(c.x), repr(c.y), repr(r))\n";
    BulgeArc arc;
    ASSERT_TRUE(ArcFromBulge(c.from, c.to, std::strtod(std::to_string(c.bulge).c_str(), nullptr),
                             &arc));
    ours.push_back({arc.centre.x, arc.centre.y, arc.radius});
  }
  std::string skip;
  const std::vector<double> theirs = RunReference(script, &skip);
  if (!skip.empty()) GTEST_SKIP() << skip;
  std::size_t at = 0;
  ExpectSame(ours, theirs, &at, 1e-12, "bulge arc (centre x, centre y, radius)");
  EXPECT_EQ(at, theirs.size());
}

TEST(ReferenceTest, ObjectCoordinateSystems) {
  const Vec3 extrusions[] = {{0, 0, -1}, {1, 0, 0}, {0, 1, 0},     {0.01, 0, 1},
                             {0.02, 0, 1}, {0.3, -0.4, 0.866}, {-1, 2, -3}, {0.001, 0.002, -1}};
  const Vec3 p{12.5, -3.25, 7.0};
  std::string script = kPrint;
  std::vector<Vec3> ours;
  for (const Vec3& e : extrusions) {
    script += "out([m.OCS(" + Point(e) + ").to_wcs(" + Point(p) + ")])\n";
    ours.push_back(OcsToWorld(e, p));
  }
  std::string skip;
  const std::vector<double> theirs = RunReference(script, &skip);
  if (!skip.empty()) GTEST_SKIP() << skip;
  std::size_t at = 0;
  ExpectSame(ours, theirs, &at, 1e-12, "OCS");
  EXPECT_EQ(at, theirs.size());
}

TEST(ReferenceTest, EllipsePoints) {
  struct Case {
    Vec3 centre, major, extrusion;
    double ratio;
  } cases[] = {
      {{1, 2, 0}, {2, 0, 0}, {0, 0, -1}, 0.5},
      {{-3, 4, 0}, {3, 4, 0}, {0, 0, 1}, 0.25},
      {{0, 0, 5}, {0, 2, 1}, {1, 0, 0}, 0.75},
  };
  const std::vector<double> params{0.0, 0.4, 1.3, 2.9, 4.4, 6.0};
  std::string script = kPrint;
  std::vector<Vec3> ours;
  for (const Case& c : cases) {
    script += "out(m.ConstructionEllipse(center=" + Point(c.centre) +
              ", major_axis=" + Point(c.major) + ", extrusion=" + Point(c.extrusion) +
              ", ratio=" + std::to_string(c.ratio) + ").vertices([0.0, 0.4, 1.3, 2.9, 4.4, 6.0]))\n";
    const Ellipse e = MakeEllipse(c.centre, c.major, c.extrusion, c.ratio);
    for (double t : params) ours.push_back(EllipsePoint(e, t));
  }
  std::string skip;
  const std::vector<double> theirs = RunReference(script, &skip);
  if (!skip.empty()) GTEST_SKIP() << skip;
  std::size_t at = 0;
  ExpectSame(ours, theirs, &at, 1e-12, "ellipse");
  EXPECT_EQ(at, theirs.size());
}

TEST(ReferenceTest, RationalBSplinePoints) {
  BSpline s{3, {0, 0, 0, 0, 0.3, 0.3, 0.7, 1, 1, 1, 1},
            {{0, 0, 0}, {2, 5, 1}, {4, -5, 0}, {6, 5, -1}, {8, -5, 0}, {9, 2, 0}, {10, 0, 0}},
            {1, 2, 1, 0.5, 1, 3, 1}};
  ASSERT_TRUE(Repair(&s));
  std::string script = kPrint + std::string("b = m.BSpline(") + Points(s.control) +
                       ", order=4, knots=[0,0,0,0,0.3,0.3,0.7,1,1,1,1], weights=[1,2,1,0.5,1,3,1])\n";
  std::vector<Vec3> ours;
  for (int i = 0; i <= 20; ++i) {
    const double u = i / 20.0;
    script += "out([b.point(" + std::to_string(u) + ")])\n";
    ours.push_back(Evaluate(s, std::strtod(std::to_string(u).c_str(), nullptr)));
  }
  std::string skip;
  const std::vector<double> theirs = RunReference(script, &skip);
  if (!skip.empty()) GTEST_SKIP() << skip;
  std::size_t at = 0;
  ExpectSame(ours, theirs, &at, 1e-12, "rational B-spline");
  EXPECT_EQ(at, theirs.size());
}

TEST(ReferenceTest, SplinesThroughFitPoints) {
  struct Case {
    const char* what;
    std::vector<Vec3> fit;
    bool tangents;
    Vec3 start, end;
  } cases[] = {
      {"five points with tangents", {{0, 0, 0}, {1, 2, 0}, {3, 3, 0}, {6, 1, 0}, {8, 4, 0}},
       true, {0, 1, 0}, {1, -1, 0}},
      {"five points, tangents estimated", {{0, 0, 0}, {1, 2, 0}, {3, 3, 0}, {6, 1, 0}, {8, 4, 0}},
       false, {}, {}},
      {"three points", {{0, 0, 0}, {5, 5, 0}, {10, 0, 0}}, false, {}, {}},
      {"three points with long tangents", {{0, 0, 0}, {5, 5, 0}, {10, 0, 0}}, true, {3, 0, 0},
       {0, -7, 0}},
      {"in space, uneven spacing",
       {{0, 0, 0}, {0.1, 0.2, 0.3}, {4, 1, -2}, {4.5, 1.5, -2}, {9, 7, 1}, {12, 2, 0}, {20, 0, 5}},
       false, {}, {}},
  };
  std::string script = kPrint;
  std::vector<Vec3> ours;
  std::vector<Vec3> knots;
  for (const Case& c : cases) {
    script += "s = m.fit_points_to_cad_cv(" + Points(c.fit) +
              (c.tangents ? ", tangents=[" + Point(c.start) + ", " + Point(c.end) + "]" : "") +
              ")\nout(s.control_points)\n";
    BSpline s;
    ASSERT_TRUE(InterpolateFitPoints(c.fit, c.tangents ? &c.start : nullptr,
                                     c.tangents ? &c.end : nullptr, &s))
        << c.what;
    ours.insert(ours.end(), s.control.begin(), s.control.end());
  }
  std::string skip;
  const std::vector<double> theirs = RunReference(script, &skip);
  if (!skip.empty()) GTEST_SKIP() << skip;
  std::size_t at = 0;
  ExpectSame(ours, theirs, &at, 1e-9, "fit-point splines");
  EXPECT_EQ(at, theirs.size());
}

}  // namespace
}  // namespace orvin::geometry
