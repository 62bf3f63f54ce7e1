// The bundled example drawing, converted by orvin and drawn by orvin-view,
// checked in real renderers: the PNG (Cairo) and the SVG as librsvg
// (rsvg-convert) and headless Chromium show it, probed at pixels worked out
// from the records; and a text's capitals, as tall as its record says.
//
// With --bbox -1,-1,13,10 and --size 700x550 a DXF unit is 50 pixels both
// ways, so the point (x, y) falls on the pixel ((x + 1) * 50, (10 - y) * 50).
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <string>

#include "view_test_support.h"

namespace orvin::view::testing {
namespace {

constexpr const char* kView[] = {"--bbox", "-1,-1,13,10", "--size", "700x550"};

class Picture {
 public:
  explicit Picture(const std::string& path)
      : surface_(cairo_image_surface_create_from_png(path.c_str())) {}
  ~Picture() { cairo_surface_destroy(surface_); }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  bool ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
  int width() const { return cairo_image_surface_get_width(surface_); }
  int height() const { return cairo_image_surface_get_height(surface_); }
  /// The pixel as 0xRRGGBB.
  unsigned At(int x, int y) const {
    const unsigned char* row =
        cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xffffffu;
  }
  static bool IsBackground(unsigned rgb) {
    return ((rgb >> 16) & 255) > 245 && ((rgb >> 8) & 255) > 245 && (rgb & 255) > 245;
  }
  /// Pixels of the rectangle [x0, x1] x [y0, y1] that are not background.
  int Ink(int x0, int y0, int x1, int y1) const {
    int count = 0;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) count += !IsBackground(At(x, y));
    }
    return count;
  }

 private:
  cairo_surface_t* surface_;
};

// Pixel of a drawing point.
int Px(double x) { return static_cast<int>((x + 1.0) * 50.0); }
int Py(double y) { return static_cast<int>((10.0 - y) * 50.0); }

// The probes, shared by both renderers.
void ExpectExampleDrawing(const Picture& picture) {
  ASSERT_TRUE(picture.ok());
  ASSERT_GE(picture.width(), 700);
  ASSERT_GE(picture.height(), 550);
  // "l 10 0 0 12000 0 0 0": the line along y = 0, at x = 6, a pixel wide:
  // five pixels above and below it, the background.
  EXPECT_GT(picture.Ink(Px(6) - 1, Py(0) - 1, Px(6) + 1, Py(0) + 1), 0) << "the wall line";
  EXPECT_EQ(picture.Ink(Px(6) - 1, Py(0) - 5, Px(6) + 1, Py(0) - 5), 0) << "above the wall";
  EXPECT_EQ(picture.Ink(Px(6) - 1, Py(0) + 5, Px(6) + 1, Py(0) + 5), 0) << "below the wall";
  // "l 10 12000 0 12000 9000 0 0": the wall along x = 12, at y = 4.5.
  EXPECT_GT(picture.Ink(Px(12) - 1, Py(4.5) - 1, Px(12) + 1, Py(4.5) + 1), 0) << "the right wall";
  EXPECT_EQ(picture.Ink(Px(12) - 5, Py(4.5) - 1, Px(12) - 5, Py(4.5) + 1), 0) << "left of it";
  EXPECT_EQ(picture.Ink(Px(12) + 5, Py(4.5) - 1, Px(12) + 5, Py(4.5) + 1), 0) << "right of it";
  // "c 1 3000 3000 4000 3000": the circle of radius 1 round (3, 3), at its
  // top and its left; inside it, above the line through its centre, nothing.
  EXPECT_GT(picture.Ink(Px(3) - 1, Py(4) - 1, Px(3) + 1, Py(4) + 1), 0) << "circle top";
  EXPECT_EQ(picture.Ink(Px(3) - 1, Py(4) - 5, Px(3) + 1, Py(4) - 5), 0) << "above the circle";
  EXPECT_GT(picture.Ink(Px(2) - 1, Py(3.5) - 12, Px(2) + 1, Py(3.5) + 12), 0) << "circle left";
  EXPECT_EQ(picture.Ink(Px(3) - 5, Py(3.5) - 5, Px(3) + 5, Py(3.5) + 5), 0) << "inside the circle";
  // "m 0 6000 6000 1 0 0 SOLID.002": the filled unit square on layer 1 at
  // (6, 6): its middle in layer 1's colour (#1bbb4a).
  const unsigned fill = picture.At(Px(6.5), Py(6.5));
  EXPECT_NEAR(static_cast<int>((fill >> 16) & 255), 0x1b, 3);
  EXPECT_NEAR(static_cast<int>((fill >> 8) & 255), 0xbb, 3);
  EXPECT_NEAR(static_cast<int>(fill & 255), 0x4a, 3);
  EXPECT_EQ(picture.Ink(Px(6.5) - 20, Py(6.5) - 20, Px(6.5) + 20, Py(6.5) + 20), 41 * 41)
      << "the whole square is filled";
  // "t 20 1000 8000 1.25 0 0 1", "Ground floor plan": capitals 1.25 / 5 =
  // 0.25 units high from its baseline at y = 8, starting at x = 1.
  EXPECT_GT(picture.Ink(Px(1), Py(8.25), Px(1.3), Py(8) - 1), 10) << "the text's first letters";
  EXPECT_EQ(picture.Ink(Px(1), Py(7.9), Px(1.6), Py(7.7)), 0) << "below the baseline";
  EXPECT_EQ(picture.Ink(Px(0.5), Py(8.25), Px(0.9), Py(8)), 0) << "before the text";
  // "p 20 6000 4500": a dot.
  EXPECT_GT(picture.Ink(Px(6) - 1, Py(4.5) - 1, Px(6) + 1, Py(4.5) + 1), 0) << "the point";
  // Nothing is drawn around (6, 2), nor outside the drawing at (12.5, 9.5).
  EXPECT_EQ(picture.Ink(Px(6) - 10, Py(2) - 10, Px(6) + 10, Py(2) + 10), 0);
  EXPECT_EQ(picture.Ink(Px(12.4), Py(9.8), Px(12.9), Py(9.4)), 0);
}

class ExampleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string command = std::string("cd '") + dir_.path() + "' && '" ORVIN_BINARY "' -r '" +
                                ORVIN_SOURCE_DIR "/examples/drawing.rsp' -o drawing.orv '" +
                                ORVIN_SOURCE_DIR "/examples/drawing.dxf' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  ViewResult View(const std::string& output) {
    std::vector<std::string> args{dir_.path() + "/drawing.orv", "-o", dir_.File(output)};
    args.insert(args.end(), std::begin(kView), std::end(kView));
    RecordDirRunner runner;
    return runner.Run(args);
  }
  orvin::testing::ScratchDir dir_;
};

TEST_F(ExampleTest, PngShowsTheRecordsAtTheirPixels) {
  const ViewResult result = View("drawing.png");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  Picture picture(dir_.File("drawing.png"));
  EXPECT_EQ(picture.width(), 700);
  EXPECT_EQ(picture.height(), 550);
  ExpectExampleDrawing(picture);
}

TEST_F(ExampleTest, LibrsvgShowsTheSvgAtTheSamePixels) {
  if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "rsvg-convert is not installed (Debian package librsvg2-bin)";
  }
  const ViewResult result = View("drawing.svg");
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string command = "rsvg-convert -o '" + dir_.File("rsvg.png") + "' '" +
                              dir_.File("drawing.svg") + "' 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  Picture picture(dir_.File("rsvg.png"));
  ExpectExampleDrawing(picture);
}

TEST_F(ExampleTest, ChromiumShowsTheSvgAtTheSamePixels) {
  if (std::system("command -v chromium >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "chromium is not installed (Debian package chromium)";
  }
  const ViewResult result = View("drawing.svg");
  ASSERT_EQ(result.status, 0) << result.err;
  // The legend stands at the right of the drawing; the window takes both.
  const std::string command = "chromium --headless --no-sandbox --disable-gpu --hide-scrollbars "
                              "--window-size=940,550 --screenshot='" +
                              dir_.File("shot.png") + "' 'file://" + dir_.File("drawing.svg") +
                              "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  Picture picture(dir_.File("shot.png"));
  ExpectExampleDrawing(picture);
}

// "HHH" with capitals 1 unit high (5 / 5), its baseline at y = 1 from x = 1,
// in the box 0,0,4,3 on 400x300 pixels: 100 pixels a unit, the baseline
// between rows 199 and 200 and the capitals' top between rows 99 and 100.
// The first H's left stem (DejaVu Sans: 201 to 402 of 2048 units of an em
// of 1 / 0.729 units) covers columns 113 to 126.
void ExpectCapitals(const Picture& picture) {
  ASSERT_TRUE(picture.ok());
  EXPECT_GT(picture.Ink(115, 100, 124, 101), 15) << "the stem reaches the capital height";
  EXPECT_EQ(picture.Ink(100, 90, 399, 98), 0) << "and no higher";
  EXPECT_GT(picture.Ink(115, 198, 124, 199), 15) << "the stem stands on the baseline";
  EXPECT_EQ(picture.Ink(100, 201, 399, 210), 0) << "nothing below the baseline";
  EXPECT_EQ(picture.Ink(100, 102, 110, 197), 0) << "nothing before the text";
}

class CapitalsTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_.Add("main.orv", "t 1 1000 1000 5 0 0 1\ns 1 0 0 #HHH\n"); }
  ViewResult View(const std::string& output) {
    return dir_.Run({"@/main.orv", "--bbox", "0,0,4,3", "--size", "400x300", "-o", "@/" + output});
  }
  RecordDir dir_;
};

TEST_F(CapitalsTest, PngCapitalsAreTheRecordsHeight) {
  const ViewResult result = View("text.png");
  ASSERT_EQ(result.status, 0) << result.err;
  ExpectCapitals(Picture(dir_.File("text.png")));
}

TEST_F(CapitalsTest, LibrsvgCapitalsAreTheRecordsHeight) {
  if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "rsvg-convert is not installed (Debian package librsvg2-bin)";
  }
  const ViewResult result = View("text.svg");
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string command = "rsvg-convert -o '" + dir_.File("rsvg.png") + "' '" +
                              dir_.File("text.svg") + "' 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  ExpectCapitals(Picture(dir_.File("rsvg.png")));
}

TEST(BboxTest, TheBoxFillsThePictureCentredAlongTheOtherAxis) {
  RecordDir dir;
  // The box 0,0,2,1 on 100x100 pixels: 50 pixels a unit, and the box's 50
  // rows centred, from row 25 to row 75. Lines along its bottom (y = 0) and
  // its middle (y = 0.5), and one outside it at y = 1.4, still on the picture.
  dir.Add("main.orv",
          "l 1 0 0 2000 0 0 0\n"
          "l 1 0 500 2000 500 0 0\n"
          "l 1 0 1400 2000 1400 0 0\n");
  const ViewResult result =
      dir.Run({"@/main.orv", "--bbox", "0,0,2,1", "--size", "100x100", "-o", "@/box.png"});
  ASSERT_EQ(result.status, 0) << result.err;
  Picture picture(dir.File("box.png"));
  ASSERT_TRUE(picture.ok());
  EXPECT_GT(picture.Ink(50, 74, 50, 75), 0) << "y = 0 on row 75";
  EXPECT_GT(picture.Ink(50, 49, 50, 50), 0) << "y = 0.5 on row 50";
  EXPECT_GT(picture.Ink(50, 4, 50, 5), 0) << "y = 1.4 on row 5, above the box";
  EXPECT_EQ(picture.Ink(0, 52, 99, 72), 0);
  EXPECT_EQ(picture.Ink(0, 77, 99, 99), 0) << "nothing below the box";
}

}  // namespace
}  // namespace orvin::view::testing
