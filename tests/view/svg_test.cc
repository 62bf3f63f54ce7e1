// The SVG picture of small record files, against drawings worked out by hand
// from the records: y is negated (SVG's y runs down), coordinates are DXF
// units (the records' thousandths divided by 1000), the view box is the
// extent with 5 % of its larger side around it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

#include "view/svg_canvas.h"
#include "view_test_support.h"

namespace orvin::view::testing {
namespace {

// Layer colours: HSL with the hue 137.507764 degrees times the layer
// number, saturation 0.75, lightness 0.42 (worked out with Python's colorsys).
// Thin strokes are a pixel wide in DXF units: `unit` is the view's side
// divided by the picture's pixels along it, where the view fills the picture.
std::string Thin(const std::string& unit) {
  return "fill=\"none\" stroke-width=\"" + unit +
         "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"";
}

std::string Group(int layer, const std::string& colour, const std::string& body) {
  return "<g id=\"" + std::to_string(layer) + "\" class=\"layer\" stroke=\"" + colour +
         "\" fill=\"" + colour + "\">\n" + body + "</g>\n";
}
std::string Line(const std::string& d, const std::string& unit) {
  return "<path class=\"line\" " + Thin(unit) + " d=\"" + d + "\"/>\n";
}

TEST(SvgTest, EveryRecordKindBecomesItsPathOrText) {
  RecordDir dir;
  dir.Add("main.orv",
          "# a comment\n"
          "l 1 0 0 2000 0 0 0\n"
          "e 2 0 1000 2000 1000 0 0\n"
          "r 3 0 2000 2000 2000 0 0.5\n"
          "p 4 1000 3000 0. 0. 0 0\n"
          "c 5 1000 1000 1500 1000\n"
          "a 5 0 0 1000 0 0 1000\n"
          "t 6 0 4000 2.5 90 0 1\n"
          "s 1 1 0 #A&\n"
          "s 1 0 0 #<\n");
  // The box -1,-1,3,5 on 100x100 pixels: 16.67 pixels a unit along y, which
  // fills the picture; a pixel is 6 / 100 = 0.06 units.
  const ViewResult result = dir.Run({"@/main.orv", "--bbox", "-1,-1,3,5", "--size", "100x100"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const std::string expected =
      "<svg id=\"drawing\" xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" "
      "viewBox=\"-1 -5 4 6\">\n" +
      Group(1, "#1bbb4a", Line("M0 0L2 0", "0.06")) +
      // Dashes of 6 and gaps of 4 pixels; dots 4 pixels across.
      Group(2, "#791bbb",
            "<path class=\"dashed\" " + Thin("0.06") +
                " stroke-dasharray=\"0.36 0.24\" d=\"M0 -1L2 -1\"/>\n") +
      Group(3, "#bba71b",
            "<path class=\"wide\" fill=\"none\" stroke-width=\"0.5\" stroke-linecap=\"round\" "
            "stroke-linejoin=\"round\" d=\"M0 -2L2 -2\"/>\n") +
      Group(4, "#1ba1bb",
            "<path class=\"dots\" fill=\"none\" stroke-width=\"0.24\" stroke-linecap=\"round\" "
            "d=\"M1 -3h0\"/>\n") +
      // The circle through (1.5, 1) as two half arcs; the quarter arc from
      // (1, 0) counter-clockwise to (0, 1): sweep flag 0 in SVG's y-down plane.
      Group(5, "#bb1b72",
            Line("M1.5 -1A0.5 0.5 0 1 0 0.5 -1A0.5 0.5 0 1 0 1.5 -1M1 0A1 1 0 0 0 0 -1", "0.06")) +
      // Height 2.5 / 5 = 0.5 for the capitals: the font size 0.5 * 2048 / 1493
      // (DejaVu Sans's capitals are 1493 of its 2048 units); turned by 90
      // degrees, the baseline runs up the page.
      Group(6, "#43bb1b",
            "<g class=\"text\" stroke=\"none\" font-family=\"DejaVu Sans, sans-serif\">\n"
            "<text transform=\"matrix(0 -1 1 0 0 -4)\" font-size=\"0.685867\">A&amp;&lt;</text>\n"
            "</g>\n") +
      "</svg>";
  EXPECT_EQ(DrawingElement(result.output), expected);
  // The legend counts every record kind.
  for (const char* count :
       {">l lines  1<", ">e dashed lines  1<", ">r wide segments  1<", ">p points  1<",
        ">c circles  1<", ">a arcs  1<", ">t texts  1<", ">s text chunks  2<", ">f fills  0<",
        "># comments  1<", ">m placements  0<", ">layer 5  2<"}) {
    EXPECT_NE(result.output.find(count), std::string::npos) << count;
  }
}

TEST(SvgTest, PlacementsNestMirrorAndStopAtCyclesAndMissingNames) {
  RecordDir dir;
  dir.Add("main.orv",
          "m 0 10000 0 2 90 0 BLK 0 0 0. 0\n"
          "m 0 0 0 -1 0 0 BLK 0 0 0. 0\n"
          "m 0 5000 5000 1 0 0 GONE 0 0 0. 0\n");
  dir.Add("BLK",
          "l 1 0 0 1000 0 0 0\n"
          "a 1 0 0 1000 0 0 1000\n"
          "m 0 0 0 1 0 0 INNER 0 0 0. 0\n");
  dir.Add("INNER",
          "c 2 0 0 500 0\n"
          "m 0 0 0 1 0 0 BLK 0 0 0. 0\n");
  const ViewResult result = dir.Run({"@/main.orv", "--size", "100x100"});
  ASSERT_EQ(result.status, 0) << result.err;
  // At (10, 0), twice the size, turned by 90 degrees: the line (0,0)-(1,0)
  // becomes (10,0)-(10,2), the quarter arc runs from (10,2) to (8,0) with
  // radius 2. Mirrored at (0, 0): the line goes to (-1,0) and the arc from
  // (-1,0) clockwise (sweep flag 1) to (0,1). INNER's circle comes at each
  // placement with BLK's scale; its placement of BLK is a cycle, cut.
  // Extent x -1..11, y -1..5 (GONE's cross at (5,5)), margin 0.6; the cross
  // arms are 0.015 * 13.2 = 0.198. The view's 13.2 units fill 100 pixels: a
  // pixel is 0.132 units, a cross's stroke two pixels.
  const std::string expected =
      "<svg id=\"drawing\" xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" "
      "viewBox=\"-1.6 -5.6 13.2 7.2\">\n" +
      Group(1, "#1bbb4a",
            Line("M10 0L10 -2M10 -2A2 2 0 0 0 8 0M0 0L-1 0M-1 0A1 1 0 0 1 0 -1", "0.132")) +
      Group(2, "#791bbb",
            Line("M11 0A1 1 0 1 0 9 0A1 1 0 1 0 11 0M0.5 0A0.5 0.5 0 1 0 -0.5 0A0.5 0.5 0 1 0 0.5 0",
                 "0.132")) +
      "<g id=\"missing\" stroke=\"#ff0000\">\n<title>missing: GONE</title>\n"
      "<path class=\"cross\" " + Thin("0.264") +
      " d=\"M4.802 -4.802L5.198 -5.198M4.802 -5.198L5.198 -4.802\"/>\n</g>\n"
      "</svg>";
  EXPECT_EQ(DrawingElement(result.output), expected);
  EXPECT_EQ(result.err,
            "orvin-view: warning: INNER places BLK, which is already being drawn: a cycle, not followed\n"
            "orvin-view: missing: no file for GONE (1 placement), drawn as a cross\n");
  EXPECT_NE(result.output.find(">GONE  1<"), std::string::npos);
}

TEST(SvgTest, PlacementsNestSixteenDeep) {
  RecordDir dir;
  // main places F1, F1 places F2, ... : F16 is the sixteenth level, and its
  // placement of F17 is not followed.
  dir.Add("main.orv", "m 0 0 0 1 0 0 F1 0 0 0. 0\n");
  for (int i = 1; i <= 17; ++i) {
    dir.Add("F" + std::to_string(i), "p " + std::to_string(i) + " 0 0 0. 0. 0 0\nm 0 1000 0 1 0 0 F" +
                                         std::to_string(i + 1) + " 0 0 0. 0\n");
  }
  const ViewResult result = dir.Run({"@/main.orv", "--bbox", "0,0,20,1"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string drawing = DrawingElement(result.output);
  EXPECT_NE(drawing.find("d=\"M15 0h0\""), std::string::npos) << "F16 at x = 15";
  EXPECT_EQ(drawing.find("id=\"17\""), std::string::npos);
  EXPECT_EQ(result.err,
            "orvin-view: warning: F16 places F17 deeper than 16 levels of placement: not followed\n");
}

TEST(SvgTest, FillFollowsTheOutlineOfTheSymbolFile) {
  RecordDir dir;
  // A TRACE's edges: corners 1-2, 2-4, 3-4, 3-1, each edge with either end first.
  dir.Add("main.orv", "m 0 1000 1000 1 0 0 TRACE.000 0 0 0. 0\n");
  dir.Add("TRACE.000",
          "# TRACE.000\n"
          "l 7 0 0 2000 0 0 0\n"
          "l 7 2000 0 2000 100 0 0\n"
          "l 7 0 100 2000 100 0 0\n"
          "l 7 0 100 0 0 0 0\n"
          "f 7\n");
  const ViewResult result = dir.Run({"@/main.orv", "--bbox", "0,0,4,2", "--size", "200x100"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string expected =
      "<svg id=\"drawing\" xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\" "
      "viewBox=\"0 -2 4 2\">\n" +
      Group(7, "#221bbb",
            "<path class=\"fill\" stroke=\"none\" d=\"M1 -1L3 -1L3 -1.1L1 -1.1L1 -1Z\"/>\n" +
                Line("M1 -1L3 -1L3 -1.1M1 -1.1L3 -1.1M1 -1.1L1 -1", "0.02")) +
      "</svg>";
  EXPECT_EQ(DrawingElement(result.output), expected);
}

TEST(SvgTest, PlacedNamesUseTheBlockFileNames) {
  RecordDir dir;
  // An anonymous block *U3 is written to the file $U3; a name of more than
  // 40 characters to a file of its first 40.
  dir.Add("main.orv",
          "m 0 0 0 1 0 0 *U3 0 0 0. 0\n"
          "m 0 0 0 1 0 0 ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefgh 0 0 0. 0\n"
          "m 0 0 0 1 0 0 TWO WORDS 0 0 0. 0\n");
  dir.Add("$U3", "l 1 0 0 1000 0 0 0\n");
  dir.Add("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd", "l 2 0 0 2000 0 0 0\n");
  dir.Add("TWO WORDS", "l 3 0 0 3000 0 0 0\n");
  // 4 units on 1024 pixels: a pixel is 1 / 256 units.
  const ViewResult result = dir.Run({"@/main.orv", "--bbox", "0,0,4,2"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const std::string drawing = DrawingElement(result.output);
  EXPECT_NE(drawing.find(Line("M0 0L1 0", "0.00390625")), std::string::npos) << drawing;
  EXPECT_NE(drawing.find(Line("M0 0L2 0", "0.00390625")), std::string::npos) << drawing;
  EXPECT_NE(drawing.find(Line("M0 0L3 0", "0.00390625")), std::string::npos) << drawing;
}

TEST(SvgTest, LayersOptionDrawsOnlyThoseLayers) {
  RecordDir dir;
  dir.Add("main.orv",
          "l 1 0 0 1000 0 0 0\n"
          "l 5 0 0 2000 0 0 0\n"
          "c 49 0 0 500 0\n");
  const ViewResult result = dir.Run({"@/main.orv", "--layers", "5,49", "--bbox", "0,0,1,1"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string drawing = DrawingElement(result.output);
  EXPECT_EQ(drawing.find("id=\"1\""), std::string::npos);
  EXPECT_NE(drawing.find("id=\"5\""), std::string::npos);
  EXPECT_NE(drawing.find("id=\"49\""), std::string::npos);
  EXPECT_NE(result.output.find(">layer 1  1  (hidden)<"), std::string::npos);
}

TEST(SvgTest, TextFactorScalesTheHeight) {
  RecordDir dir;
  dir.Add("main.orv", "t 1 0 0 1 0 0 1\ns 1 0 0 #X\n");
  const ViewResult result = dir.Run({"@/main.orv", "--text-factor", "2", "--bbox", "0,0,1,1"});
  ASSERT_EQ(result.status, 0) << result.err;
  // Capitals 1 / 2 high: the font size 0.5 * 2048 / 1493.
  EXPECT_NE(
      result.output.find("<text transform=\"matrix(1 0 0 1 0 0)\" font-size=\"0.685867\">X</text>"),
      std::string::npos)
      << result.output;
}

TEST(SvgTest, DamagedLinesAreCountedAndSkipped) {
  RecordDir dir;
  dir.Add("main.orv",
          "\n"
          "l 1 0 0\x1b[31m\n"
          "q 1 2 3\n"
          "l 1 0 0 1000 0 0 0\n"
          "c 1 nan 0 1 0\n"
          "l 1 0 0 1000 0 0 x\n");
  dir.Add("BLK", "l 2 0 0 1000 0 0 0\nbad\n");
  dir.Add("PLACES", "m 0 0 0 1 0 0 BLK 0 0 0. 0\nm 0 0 0 1 0 0 BLK 0 0 0. 0\n");
  // One warning a file, however often it is placed: the count, and the first
  // line with its control characters escaped. An empty line is no damage.
  const ViewResult result = dir.Run({"@/main.orv", "--bbox", "0,0,1,1"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err,
            "orvin-view: warning: main.orv: 4 lines are not records, the first at line 2: "
            "l 1 0 0\\x1B[31m\n");
  EXPECT_NE(DrawingElement(result.output).find("M0 0L1 0"), std::string::npos);
  const ViewResult placed = dir.Run({"@/PLACES", "--bbox", "0,0,1,1"});
  ASSERT_EQ(placed.status, 0) << placed.err;
  EXPECT_EQ(placed.err, "orvin-view: warning: BLK: 1 line is not a record, the first at line 2: bad\n");
}

// Placements that nest 5 deep, 100 to a level, stand for 10^10 lines: the
// walk stops at --max-records, with a warning, having drawn the records
// before it in their order (about 100 lines to each placement of the last
// level's file).
TEST(SvgTest, NestedPlacementsStopAtTheRecordBound) {
  RecordDir dir;
  // main places L1 100 times, L1 places L2 100 times, ..., L5 holds 100 lines.
  auto places = [](const std::string& name) {
    std::string records;
    for (int i = 0; i < 100; ++i) {
      records += "m 0 " + std::to_string(i * 10) + " 0 0.01 0 0 " + name + " 0 0 0. 0\n";
    }
    return records;
  };
  dir.Add("main.orv", places("L1"));
  for (int level = 1; level <= 4; ++level) {
    dir.Add("L" + std::to_string(level), places("L" + std::to_string(level + 1)));
  }
  std::string lines;
  for (int i = 0; i < 100; ++i) {
    lines += "l 1 " + std::to_string(i) + " 0 " + std::to_string(i) + " 100 0 0\n";
  }
  dir.Add("L5", lines);
  const ViewResult result = dir.Run({"@/main.orv", "--max-records", "100000", "--bbox", "0,0,1,1"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err,
            "orvin-view: warning: more than 100000 records to draw with the placements "
            "(--max-records): the rest is not drawn\n");
  const std::string drawing = DrawingElement(result.output);
  const auto segments = std::count(drawing.begin(), drawing.end(), 'L');
  EXPECT_LE(segments, 100000);
  EXPECT_GE(segments, 98000);
}

// Each of 100,000 placements names a block file of its own that is missing:
// every name is listed once, in the order met, and each counted once.
TEST(SvgTest, ManyMissingNamesAreListedOnce) {
  RecordDir dir;
  std::string main;
  for (int i = 0; i < 100000; ++i) main += "m 0 0 0 1 0 0 N" + std::to_string(i) + " 0 0 0. 0\n";
  main += "m 0 0 0 1 0 0 N7 0 0 0. 0\n";
  dir.Add("main.orv", main);
  const ViewResult result = dir.Run({"@/main.orv", "--bbox", "0,0,1,1"});
  ASSERT_EQ(result.status, 0);
  const std::size_t title = result.output.find("<title>missing: N0, N1, N2, ");
  ASSERT_NE(title, std::string::npos);
  const std::size_t end = result.output.find("</title>", title);
  const std::string names = result.output.substr(title, end - title);
  EXPECT_EQ(std::count(names.begin(), names.end(), ','), 99999);
  EXPECT_NE(names.find(", N99999"), std::string::npos);
  EXPECT_NE(result.err.find("no file for N7 (2 placements)"), std::string::npos);
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 100000);
}

// The path data's numbers are the C library's "%.6f" with the trailing
// zeros and a bare point dropped, and "-0" as "0": checked against the
// library on values of every size, on exact ties at the seventh decimal
// (which round half to even) and their neighbours, and on random bit
// patterns.
TEST(SvgTest, NumbersAreTheLibrarysSixDecimals) {
  auto library = [](double value) {
    char text[400];
    int length = std::snprintf(text, sizeof text, "%.6f", value);
    while (length > 0 && text[length - 1] == '0') --length;
    if (length > 0 && text[length - 1] == '.') --length;
    std::string shown(text, static_cast<std::size_t>(length));
    return shown == "-0" ? std::string("0") : shown;
  };
  auto ours = [](double value) {
    std::string out;
    AppendNumber(out, value);
    return out;
  };
  std::vector<double> values = {0.0,        -0.0,     1.0,     -1.0,    0.5,
                                0.0078125,  0.0234375, 2.5e-7, -2.5e-7, 4.9999995e-7,
                                5e-7,       1e-7,     999999.9999995, 123456.7890125,
                                1e12 - 0.5, 1e12,     -1e12,   1e15,    3e300,
                                5e-324,     HUGE_VAL, -HUGE_VAL, std::nan("")};
  // k / 128 and k / 2^20 for odd k are ties or near ties at six decimals.
  for (int k = 1; k < 4000; k += 2) {
    values.push_back(k / 128.0);
    values.push_back(-k / 1048576.0);
    values.push_back(std::nextafter(k / 128.0, 0.0));
    values.push_back(std::nextafter(k / 128.0, 1e9));
  }
  std::mt19937_64 random(7);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t bits = random();
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    values.push_back(value);
    // Drawing-sized values with all 53 bits of a double.
    values.push_back(std::ldexp(static_cast<double>(bits >> 11), -static_cast<int>(bits % 64)));
  }
  for (const double value : values) {
    ASSERT_EQ(ours(value), library(value)) << std::hexfloat << value;
  }
}

}  // namespace
}  // namespace orvin::view::testing
