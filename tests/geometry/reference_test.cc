// The geometry functions against an independent reader: Debian's python3-ezdxf
// computes the same bulge arcs, object coordinate systems, ellipse points, rational
// B-spline points, fit-point splines and HATCH boundary loops, and the
// results must agree.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/arcs.h"
#include "geometry/bspline.h"
#include "geometry/ellipse.h"
#include "geometry/flatten.h"
#include "geometry/hatch_loop.h"
#include "geometry/ocs.h"

namespace orvin::geometry {
namespace {

// The Python that the build found able to import ezdxf; empty without one.
constexpr const char* kPython = ORVIN_PYTHON;

// Runs `script` with the reference reader; the numbers it prints, or empty
// with `*skip` set when the reader is not there.
std::vector<double> RunReference(const std::string& script, std::string* skip) {
  // Both tests come before the temporary file is made, so these returns leave nothing to remove. A
  // blank path means the build found no interpreter, and X_OK catches one that has since gone.
  if (kPython[0] == '\0' || access(kPython, X_OK) != 0) {
    *skip = "no python3 that imports ezdxf";
    return {};
  }
  // mkstemp writes the chosen name over the six X's, so this must be a writable array and the X's
  // must stay last.
  char path[] = "/tmp/orvin_geometry_reference_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) {
    *skip = "no temporary file";
    return {};
  }
  // The import stands alone inside the try and `script` follows at top level, so an ImportError
  // ends in the single word "skip". An exception raised by `script` itself is not caught: it cuts
  // the output short, `*skip` stays empty, and the callers' count checks fail instead of skipping.
  const std::string text = "import sys\ntry:\n    import ezdxf.math as m\nexcept ImportError:\n"
                           "    print('skip'); sys.exit(0)\n" + script;
  // A short write counts as a failure, so half a script is never run. The empty result then comes
  // back without `*skip` being set.
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  std::vector<double> values;
  if (written) {
    const std::string command = std::string(kPython) + " " + path;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe != nullptr) {
      char word[64];
      // Words are split at any white space, so how the script breaks its lines does not matter.
      // The limit of 63 leaves room in `word` for the terminating zero.
      while (std::fscanf(pipe, "%63s", word) == 1) {
        // The word "skip" is also pushed, as 0, so callers must look at `*skip` before they use
        // the values.
        if (std::string(word) == "skip") *skip = "python3-ezdxf is not installed";
        values.push_back(std::strtod(word, nullptr));
      }
      pclose(pipe);
    }
  }
  // The file can go only now: pclose has waited for the interpreter, which reads the script from
  // this path.
  unlink(path);
  return values;
}

// Writes a Python tuple. Seventeen significant digits bring a double back unchanged, so both sides
// compute from identical coordinates.
std::string Point(Vec3 p) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "(%.17g, %.17g, %.17g)", p.x, p.y, p.z);
  return buffer;
}

// Python accepts the comma left after the last element, and no points give "[]".
std::string Points(const std::vector<Vec3>& points) {
  std::string list = "[";
  for (const Vec3& p : points) list += Point(p) + ", ";
  return list + "]";
}

// Compares `ours` with the reference's numbers from `*at`, three at a time.
void ExpectSame(const std::vector<Vec3>& ours, const std::vector<double>& theirs,
                std::size_t* at, double tolerance, const std::string& what) {
  for (std::size_t i = 0; i < ours.size(); ++i) {
    // A failed ASSERT leaves only this helper, not the test that called it. `*at` then stays short
    // of the end, so the caller's final count check normally fails as well.
    ASSERT_LE(*at + 3, theirs.size()) << what;
    EXPECT_NEAR(ours[i].x, theirs[*at], tolerance) << what << " point " << i;
    EXPECT_NEAR(ours[i].y, theirs[*at + 1], tolerance) << what << " point " << i;
    EXPECT_NEAR(ours[i].z, theirs[*at + 2], tolerance) << what << " point " << i;
    *at += 3;
  }
}

// repr prints enough digits to recover the double exactly. Each vector gives x, y, z in that
// order, which is the grouping by three that ExpectSame reads.
const char kPrint[] = "def out(vs):\n    for v in vs: print(repr(v.x), repr(v.y), repr(v.z))\n";

// All cases go into one script, so the interpreter starts once. Only centre and radius are
// compared; the angles a and b are dropped. For (0,0) to (2,0) with bulge 1, a half circle, both
// sides should give centre (1,0) and radius 1.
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
    // to_string keeps six decimals, so our side parses the same text back instead of using
    // c.bulge. Otherwise the two sides could start from slightly different bulges.
    ASSERT_TRUE(ArcFromBulge(c.from, c.to, std::strtod(std::to_string(c.bulge).c_str(), nullptr),
                             &arc));
    // The radius travels in z, so that ExpectSame can compare the triple that the script prints as
    // c.x, c.y, r.
    ours.push_back({arc.centre.x, arc.centre.y, arc.radius});
  }
  std::string skip;
  const std::vector<double> theirs = RunReference(script, &skip);
  if (!skip.empty()) GTEST_SKIP() << skip;
  std::size_t at = 0;
  ExpectSame(ours, theirs, &at, 1e-12, "bulge arc (centre x, centre y, radius)");
  // ExpectSame notices missing numbers; this notices surplus ones.
  EXPECT_EQ(at, theirs.size());
}

// The x values 0.01 and 0.02 lie on either side of the 1/64 (0.015625) threshold, and the last
// extrusion is nearly but not exactly down. Several are not of unit length, so normalising is
// compared too.
TEST(ReferenceTest, ObjectCoordinateSystems) {
  const Vec3 extrusions[] = {{0, 0, -1}, {1, 0, 0}, {0, 1, 0},     {0.01, 0, 1},
                             {0.02, 0, 1}, {0.3, -0.4, 0.866}, {-1, 2, -3}, {0.001, 0.002, -1}};
  const Vec3 p{12.5, -3.25, 7.0};
  std::string script = kPrint;
  std::vector<Vec3> ours;
  for (const Vec3& e : extrusions) {
    // to_wcs gives one point, wrapped in a list because out() loops over its argument.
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
  // The same six parameters are written out again in the script text below; change both together,
  // or the points no longer pair up.
  const std::vector<double> params{0.0, 0.4, 1.3, 2.9, 4.4, 6.0};
  std::string script = kPrint;
  std::vector<Vec3> ours;
  for (const Case& c : cases) {
    // The ratios 0.5, 0.25 and 0.75 survive to_string's six decimals exactly. One that does not
    // would need the parse back used for the bulges.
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
  // Seven control points of degree 3 need 7 + 3 + 1 = 11 knots. The doubled knot 0.3 and the
  // unequal weights exercise more than a plain uniform curve would.
  BSpline s{3, {0, 0, 0, 0, 0.3, 0.3, 0.7, 1, 1, 1, 1},
            {{0, 0, 0}, {2, 5, 1}, {4, -5, 0}, {6, 5, -1}, {8, -5, 0}, {9, 2, 0}, {10, 0, 0}},
            {1, 2, 1, 0.5, 1, 3, 1}};
  ASSERT_TRUE(Repair(&s));
  // The control points are taken from `s`, but the knots and weights are repeated as literals and
  // must be kept in step with it. ezdxf takes the order, which is the degree plus one.
  std::string script = kPrint + std::string("b = m.BSpline(") + Points(s.control) +
                       ", order=4, knots=[0,0,0,0,0.3,0.3,0.7,1,1,1,1], weights=[1,2,1,0.5,1,3,1])\n";
  std::vector<Vec3> ours;
  // Steps of 0.05 include both ends of the curve, and i = 6 and i = 14 land on the knots 0.3 and
  // 0.7.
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

// Compares control points, not points on the curve, so both sides must build the same spline and
// not just a similar shape. The tangents of length 3 and 7 show whether a tangent's length is
// treated alike.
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
    // Null tangents ask for estimated ones, matching the call without the tangents argument.
    ASSERT_TRUE(InterpolateFitPoints(c.fit, c.tangents ? &c.start : nullptr,
                                     c.tangents ? &c.end : nullptr, &s))
        << c.what;
    // The cases are joined end to end, so a differing number of control points in one case shifts
    // every later comparison.
    ours.insert(ours.end(), s.control.begin(), s.control.end());
  }
  std::string skip;
  const std::vector<double> theirs = RunReference(script, &skip);
  if (!skip.empty()) GTEST_SKIP() << skip;
  std::size_t at = 0;
  ExpectSame(ours, theirs, &at, 1e-9, "fit-point splines");
  EXPECT_EQ(at, theirs.size());
}

// A boundary edge for both sides: ours, and the DXF tags that ezdxf loads.
struct RefEdge {
  HatchEdge edge;
  std::string python;
};

// The script's T() turns a tuple into a DXFVertex and any other value into a DXFTag, so points
// must go through here and plain numbers through Real.
std::string Point2(Vec2 p) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "(%.17g, %.17g)", p.x, p.y);
  return buffer;
}

std::string Real(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

// The edge type is left at HatchEdge's default, unlike in the other builders.
RefEdge RefLine(Vec2 a, Vec2 b) {
  RefEdge r;
  r.edge.start = a;
  r.edge.end = b;
  r.python = "L(" + Point2(a) + ", " + Point2(b) + ")";
  return r;
}

// Angles are in degrees and reach both sides as given, with no conversion or reordering for
// clockwise arcs.
RefEdge RefArc(Vec2 c, double radius, double start, double end, bool ccw) {
  RefEdge r;
  r.edge.type = HatchEdgeType::kArc;
  r.edge.centre = c;
  r.edge.radius = radius;
  r.edge.start_angle = start;
  r.edge.end_angle = end;
  r.edge.ccw = ccw;
  r.python = "A(" + Point2(c) + ", " + Real(radius) + ", " + Real(start) + ", " + Real(end) +
             ", " + (ccw ? "1" : "0") + ")";
  return r;
}

RefEdge RefEllipse(Vec2 c, Vec2 major, double ratio, double start, double end, bool ccw) {
  // RefArc fills in the centre, angles and direction. Its type and Python text are both replaced
  // below, and the radius of 0 is only a filler.
  RefEdge r = RefArc(c, 0, start, end, ccw);
  r.edge.type = HatchEdgeType::kEllipse;
  r.edge.major_axis = major;
  r.edge.ratio = ratio;
  r.python = "E(" + Point2(c) + ", " + Point2(major) + ", " + Real(ratio) + ", " + Real(start) +
             ", " + Real(end) + ", " + (ccw ? "1" : "0") + ")";
  return r;
}

// Describes a spline either by control points, with `fit` empty, or by fit points, with a default
// `s`. `tangents` is null or points to two vectors, the start's first.
RefEdge RefSpline(const BSpline& s, const std::vector<Vec2>& fit, const Vec2* tangents) {
  RefEdge r;
  r.edge.type = HatchEdgeType::kSpline;
  r.edge.spline = s;
  // The group codes are 94 degree, 73 rational flag, 40 knots, 10 control points, 42 weights, 11
  // fit points, and 12 and 13 the tangents.
  std::string tags = "(94, " + std::to_string(s.degree) + "), (73, " +
                     (s.weights.empty() ? "0" : "1") + ")";
  for (double k : s.knots) tags += ", (40, " + Real(k) + ")";
  for (const Vec3& p : s.control) tags += ", (10, " + Point2(Xy(p)) + ")";
  for (double w : s.weights) tags += ", (42, " + Real(w) + ")";
  for (const Vec2& p : fit) {
    r.edge.fit.push_back(Lift(p));
    tags += ", (11, " + Point2(p) + ")";
  }
  if (tangents != nullptr) {
    r.edge.has_tangents = true;
    r.edge.start_tangent = Lift(tangents[0]);
    r.edge.end_tangent = Lift(tangents[1]);
    tags += ", (12, " + Point2(tangents[0]) + "), (13, " + Point2(tangents[1]) + ")";
  }
  r.python = "SplineEdge.load_tags(T(" + tags + "))";
  return r;
}

// Distance from `p` to the closed polygon `loop`.
double ToLoop(Vec2 p, const std::vector<Vec2>& loop) {
  // An empty loop leaves this huge value, so it fails the tolerance check instead of passing
  // unnoticed.
  double nearest = 1e300;
  for (std::size_t i = 0; i < loop.size(); ++i) {
    // The modulo adds the segment from the last point back to the first, so the loop need not
    // repeat its first point.
    nearest = std::min(nearest, DistanceToSegment(Lift(p), Lift(loop[i]),
                                                  Lift(loop[(i + 1) % loop.size()])));
  }
  return nearest;
}

// The two sides place their vertices differently, so the loops are compared by distance and not
// point by point.
TEST(ReferenceTest, HatchEdgeLoops) {
  const Vec2 tangents[] = {{0, 1}, {1, -2}};
  // Clockwise arcs count their angles clockwise: in the second case 0 to 90 about (0,0) with
  // radius 10 runs from (10,0) to (0,-10), where the next line starts. In the third, the line is
  // listed from the centre outwards, so its end, not its start, meets the arc's end at 60 degrees.
  const std::vector<std::vector<RefEdge>> cases = {
      {RefLine({0, 0}, {10, 0}), RefArc({10, 5}, 5, 270, 90, true), RefLine({10, 10}, {0, 10}),
       RefLine({0, 10}, {0, 0})},
      {RefLine({0, 0}, {10, 0}), RefArc({0, 0}, 10, 0, 90, false), RefLine({0, -10}, {0, 0})},
      {RefArc({3, 4}, 2.5, 300, 60, true), RefLine({3, 4}, {4.25, 4 + 2.5 * std::sqrt(0.75)})},
      {RefArc({-2, 1}, 4, -45, 200, false)},
      {RefEllipse({1, 2}, {8, 3}, 0.4, 30, 200, false)},
      {RefEllipse({1, 2}, {-2, 6}, 0.7, 100, 20, true)},
      {RefEllipse({0, 0}, {3, 0}, 0.5, 0, 360, true)},
      {RefSpline({3, {0, 0, 0, 0, 0.4, 1, 1, 1, 1},
                  {{0, 0, 0}, {2, 6, 0}, {5, -3, 0}, {8, 4, 0}, {10, 0, 0}},
                  {1, 2, 0.5, 1, 1}},
                 {}, nullptr),
       RefLine({10, 0}, {0, 0})},
      {RefSpline({}, {{0, 0}, {3, 2}, {6, 1}, {9, 4}}, tangents), RefLine({9, 4}, {0, 0})},
  };
  // Our flattening tolerance. The reference is flattened much finer, at 0.0005, and the checks
  // below allow twice this value.
  constexpr double kTolerance = 0.01;
  // loop() prints the number of points before the points, two numbers each. The reading code below
  // depends on that, because the count cannot be known beforehand.
  std::string script =
      "from ezdxf.entities.boundary_paths import EdgePath, ArcEdge, LineEdge, EllipseEdge, "
      "SplineEdge\nfrom ezdxf.lldxf.types import DXFTag, DXFVertex\nfrom ezdxf import path\n"
      "def T(*pairs): return [DXFVertex(c, v) if isinstance(v, tuple) else DXFTag(c, v) "
      "for c, v in pairs]\n"
      "def L(a, b): return LineEdge.load_tags(T((10, a), (11, b)))\n"
      "def A(c, r, s, e, ccw): return ArcEdge.load_tags(T((10, c), (40, r), (50, s), (51, e), "
      "(73, ccw)))\n"
      "def E(c, m, q, s, e, ccw): return EllipseEdge.load_tags(T((10, c), (11, m), (40, q), "
      "(50, s), (51, e), (73, ccw)))\n"
      "def loop(*edges):\n    p = EdgePath()\n    p.edges.extend(edges)\n"
      "    vs = list(path.from_hatch_edge_path(p).flattening(0.0005))\n    print(len(vs))\n"
      "    for v in vs: print(repr(v.x), repr(v.y))\n";
  std::vector<std::vector<Vec2>> ours;
  for (const std::vector<RefEdge>& c : cases) {
    std::vector<HatchEdge> edges;
    std::string call = "loop(";
    for (const RefEdge& e : c) {
      edges.push_back(e.edge);
      call += e.python + ", ";
    }
    script += call + ")\n";
    // Added before the call, so the size in the failure message is the case's number counted from
    // one; the later messages count from zero.
    ours.emplace_back();
    ASSERT_TRUE(HatchEdgeLoop(edges, kTolerance, &ours.back())) << ours.size();
  }
  std::string skip;
  const std::vector<double> theirs = RunReference(script, &skip);
  if (!skip.empty()) GTEST_SKIP() << skip;
  std::size_t at = 0;
  for (std::size_t k = 0; k < ours.size(); ++k) {
    ASSERT_LT(at, theirs.size()) << "loop " << k;
    const auto n = static_cast<std::size_t>(theirs[at++]);
    // Checked before the points are read, so a truncated output cannot run past the end of
    // `theirs`.
    ASSERT_LE(at + 2 * n, theirs.size()) << "loop " << k;
    std::vector<Vec2> reference;
    for (std::size_t i = 0; i < n; ++i, at += 2) reference.push_back({theirs[at], theirs[at + 1]});
    // Both ways: our points near their loop, their points near ours.
    for (const Vec2& p : ours[k]) EXPECT_LE(ToLoop(p, reference), 2 * kTolerance) << "loop " << k;
    // If our loop missed a whole edge, its remaining points could still lie on the reference; only
    // this direction would show the gap.
    for (const Vec2& p : reference) EXPECT_LE(ToLoop(p, ours[k]), 2 * kTolerance) << "loop " << k;
  }
  EXPECT_EQ(at, theirs.size());
}

}  // namespace
}  // namespace orvin::geometry
