// What the pictures show of the records' texts and layers: the DXF escapes of
// a text decoded, the layers named and coloured from a response file, and the
// SVG's path data held in memory up to its bound.
#include <gtest/gtest.h>

#include <string>

#include "view/display_text.h"
#include "view/layer_style.h"
#include "view/svg_canvas.h"
#include "view_test_support.h"

namespace orvin::view::testing {
namespace {

TEST(DisplayTextTest, EscapesAreDecoded) {
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"%%c50", "\xc3\x98" "50"},            // U+00D8
      {"90%%d", "90\xc2\xb0"},               // U+00B0
      {"%%P0.5", "\xc2\xb1" "0.5"},          // U+00B1
      {"\\U+00E9t\\U+20AC", "\xc3\xa9t\xe2\x82\xac"},
      {"\\U+12 %%x 100%", "\\U+12 %%x 100%"},  // no escapes: left as they are
      {"%%%c %%uunder%%u", "%c under"},
      {"\xe9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},  // Latin-1 and UTF-8
      {"\\U+D800", "\xef\xbf\xbd"},           // a surrogate is no character
  };
  for (const auto& c : cases) {
    std::string out;
    AppendDecoded(out, c.text);
    EXPECT_EQ(out, c.shown) << c.text;
  }
}

TEST(LayerStylesTest, ColourIndexOnAWhiteSheet) {
  const struct {
    int number;
    bool known;
    int red, green, blue;
  } cases[] = {
      {1, true, 255, 0, 0},     {3, true, 0, 255, 0},     {5, true, 0, 0, 255},
      {8, true, 128, 128, 128}, {30, true, 255, 127, 0},  {-5, true, 0, 0, 255},  // layer off
      {7, true, 0, 0, 0},       {255, true, 0, 0, 0},     // white draws black
      {0, false, 0, 0, 0},      {256, false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    Rgb rgb;
    EXPECT_EQ(DxfColour(c.number, rgb), c.known) << c.number;
    if (!c.known) continue;
    EXPECT_EQ(rgb.red, c.red) << c.number;
    EXPECT_EQ(rgb.green, c.green) << c.number;
    EXPECT_EQ(rgb.blue, c.blue) << c.number;
  }
}

// "N = NAME (C)" lines, as a template or a created response file writes them:
// each Orvelle layer lists its DXF layers in order and takes the colour of
// the first; other lines (plain answers) are skipped.
TEST(LayerStylesTest, NamesAndColoursFromAResponseFile) {
  RecordDir dir;
  dir.Add("main.orv", "l 1 0 0 1000 0 0 0\nl 2 0 0 1000 0 0 0\nl 3 0 0 1000 0 0 0\n");
  dir.Add("layers.rsp",
          "1 = WALLS (1)\n"
          "1 = DOORS (3)\n"
          "2 = A = B (C) (7)\n"
          "5\n"
          "3 = BYBLOCK (0)\n"
          "no answer\n");
  const ViewResult svg = dir.Run({"@/main.orv", "--names", "@/layers.rsp", "--bbox", "0,0,1,1"});
  ASSERT_EQ(svg.status, 0) << svg.err;
  EXPECT_NE(svg.output.find("<g id=\"1\" class=\"layer\" stroke=\"#ff0000\""), std::string::npos);
  EXPECT_NE(svg.output.find("<g id=\"2\" class=\"layer\" stroke=\"#000000\""), std::string::npos);
  // Colour 0 (by block) has no colour of its own: the palette's.
  EXPECT_NE(svg.output.find("<g id=\"3\" class=\"layer\" stroke=\"#bba71b\""), std::string::npos);
  EXPECT_NE(svg.output.find(">layer 1  1  WALLS, DOORS<"), std::string::npos) << svg.output;
  EXPECT_NE(svg.output.find(">layer 2  1  A = B (C)<"), std::string::npos);
  const ViewResult html = dir.Run({"@/main.orv", "--names", "@/layers.rsp", "--html"});
  EXPECT_NE(html.output.find("<td>WALLS, DOORS</td>"), std::string::npos);
  const ViewResult missing = dir.Run({"@/main.orv", "--names", "@/none.rsp"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("cannot open " + dir.File("none.rsp")), std::string::npos);
}

// The same drawing through a canvas whose path data may hold only 4 KB in
// memory: the document is byte for byte the one held whole, the rest having
// gone through the temporary file.
TEST(SvgSpoolTest, BoundedPathDataWritesTheSameDocument) {
  SvgCanvas whole;
  SvgCanvas bounded(4096);
  std::size_t most = 0;
  for (int i = 0; i < 20000; ++i) {
    for (SvgCanvas* canvas : {&whole, &bounded}) {
      const int layer = i % 7;
      canvas->Segment(layer, Stroke::kLine, Point{i * 0.5, 0}, Point{i * 0.5, 1}, 0.0);
      if (i % 3 == 0) canvas->Dot(layer + 1, Point{i * 0.25, 2});
      if (i % 5 == 0) canvas->Text(layer, Transform{}, 1.0, "T");
    }
    most = std::max(most, bounded.parts().held());
  }
  EXPECT_LE(most, std::size_t{4096} + 64) << "held beyond the bound and the last shape";
  EXPECT_FALSE(bounded.parts().spool_failed());
  orvin::testing::ScratchDir dir;
  const LayerStyles styles;
  for (SvgCanvas* canvas : {&whole, &bounded}) {
    OutputFile out;
    std::string error;
    ASSERT_TRUE(out.Open(dir.File(canvas == &whole ? "whole.svg" : "bounded.svg"), &error));
    canvas->WriteDrawing(out, styles, ViewOfExtent(canvas->extent()), 800, 600);
    ASSERT_TRUE(out.Commit(&error)) << error;
  }
  const std::string expected = orvin::testing::ReadFile(dir.File("whole.svg"));
  EXPECT_GT(expected.size(), std::size_t{400000});
  EXPECT_EQ(orvin::testing::ReadFile(dir.File("bounded.svg")), expected);
}

}  // namespace
}  // namespace orvin::view::testing
