// The extent walk of a PNG takes each placed block file as the box around
// its shapes: the extent it finds holds every shape, and equals the exact
// one when no placement turns.
#include <gtest/gtest.h>

#include <cmath>

#include <fcntl.h>
#include <unistd.h>

#include "view/drawing_walker.h"
#include "view/extent.h"
#include "view/parallel_extent.h"
#include "view_test_support.h"

namespace orvin::view::testing {
namespace {

Box Extent(const RecordDir& dir, bool by_box) {
  DiskRecordFiles files;
  WalkOptions options;
  options.place_by_box = by_box;
  ExtentCanvas canvas;
  DrawingWalker walker(files, options, canvas);
  EXPECT_TRUE(walker.Draw(dir.File("main.orv")));
  return canvas.box();
}

TEST(ExtentTest, BoxesOfPlacedFilesHoldTheirShapes) {
  RecordDir dir;
  // BLK: a circle of radius 1 round (1, 0) and a line to (3, 0), placed
  // twice the size, turned by 45 degrees at (10, 10), and mirrored at (0, 0).
  dir.Add("BLK", "c 1 1000 0 2000 0\nl 1 0 0 3000 0 0 0\n");
  dir.Add("main.orv",
          "m 0 10000 10000 2 45 0 BLK 0 0 0. 0\n"
          "m 0 0 0 -1 0 0 BLK 0 0 0. 0\n");
  const Box exact = Extent(dir, false);
  const Box boxed = Extent(dir, true);
  // Exact: the mirrored copy reaches x = -3, y = -1..1; the turned one has
  // its circle of radius 2 round (10 + sqrt 2, 10 + sqrt 2) and its line to
  // (10 + 3 sqrt 2, 10 + 3 sqrt 2).
  EXPECT_NEAR(exact.x0, -3.0, 1e-9);
  EXPECT_NEAR(exact.y0, -1.0, 1e-9);
  EXPECT_NEAR(exact.x1, 10.0 + 3.0 * std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(exact.y1, 10.0 + 3.0 * std::sqrt(2.0), 1e-9);
  // By boxes: BLK's box (0, -1)-(3, 1), doubled and turned, holds the exact
  // extent.
  EXPECT_LE(boxed.x0, exact.x0);
  EXPECT_LE(boxed.y0, exact.y0);
  EXPECT_GE(boxed.x1, exact.x1);
  EXPECT_GE(boxed.y1, exact.y1);
  // The corner (3, 1) of the box, doubled to (6, 2) and turned by 45
  // degrees: (6 - 2, 6 + 2) / sqrt 2, at (10, 10).
  EXPECT_NEAR(boxed.y1, 10.0 + 8.0 / std::sqrt(2.0), 1e-9);
}

TEST(ExtentTest, BoxesAreExactWithoutTurns) {
  RecordDir dir;
  dir.Add("BLK", "a 1 0 0 1000 0 -1000 0\nt 1 0 0 5 0 0 1\ns 1 0 0 #AB\n");
  dir.Add("INNER", "m 0 2000 0 1 0 0 BLK 0 0 0. 0\n");
  dir.Add("main.orv",
          "m 0 5000 0 3 0 0 INNER 0 0 0. 0\n"
          "m 0 0 7000 -1 0 0 BLK 0 0 0. 0\n");
  const Box exact = Extent(dir, false);
  const Box boxed = Extent(dir, true);
  EXPECT_DOUBLE_EQ(boxed.x0, exact.x0);
  EXPECT_DOUBLE_EQ(boxed.y0, exact.y0);
  EXPECT_DOUBLE_EQ(boxed.x1, exact.x1);
  EXPECT_DOUBLE_EQ(boxed.y1, exact.y1);
}

TEST(ExtentTest, PartsOfTheMainFileStartAtLinesThatAreNotChunks) {
  RecordDir dir;
  std::string lines;
  for (int i = 0; i < 40; ++i) {
    lines += "t 1 " + std::to_string(1000 * i) + " 0 5 0 0 1\ns 1 1 0 #ABCDEFGH\ns 1 0 0 #IJ\n";
  }
  dir.Add("main.orv", lines);
  const std::string path = dir.File("main.orv");
  const std::string bytes = orvin::testing::ReadFile(path);
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  const std::vector<std::uint64_t> starts = SplitAtLines(fd, bytes.size(), 7, 100);
  ::close(fd);
  ASSERT_EQ(starts.size(), 7u);
  EXPECT_EQ(starts[0], 0u);
  for (std::uint64_t start : starts) {
    if (start > 0) {
      EXPECT_EQ(bytes[start - 1], '\n') << start;
    }
    EXPECT_EQ(bytes[start], 't') << start;
  }
}

TEST(ExtentTest, PartsWalkedSideBySideGiveTheWholeExtent) {
  RecordDir dir;
  dir.Add("BLK", "c 1 0 0 1000 0\n");
  std::string lines;
  for (int i = 0; i < 50; ++i) {
    const std::string x = std::to_string(100 * i);
    lines += "l 1 " + x + " 0 " + x + " " + std::to_string(50 * i) + " 0 0\n";
    lines += "t 2 " + x + " -1000 5 90 0 1\ns 1 1 0 #WORD\ns 1 0 0 #S\n";
    lines += "m 0 " + x + " 9000 " + std::to_string(1 + i % 3) + " 30 0 BLK 0 0 0. 0\n";
  }
  lines += "m 0 -7000 0 1 0 0 GONE 0 0 0. 0\n";
  dir.Add("main.orv", lines);
  DiskRecordFiles files;
  WalkOptions options;
  Box whole;
  Box parted;
  std::string error;
  ASSERT_TRUE(FindExtent(files, options, dir.File("main.orv"), 1, 1, whole, &error)) << error;
  ASSERT_TRUE(FindExtent(files, options, dir.File("main.orv"), 4, 64, parted, &error)) << error;
  EXPECT_EQ(parted.x0, whole.x0);
  EXPECT_EQ(parted.y0, whole.y0);
  EXPECT_EQ(parted.x1, whole.x1);
  EXPECT_EQ(parted.y1, whole.y1);
  EXPECT_EQ(whole.x0, -7.0) << "the missing name's cross";
  EXPECT_FALSE(FindExtent(files, options, dir.File("none.orv"), 4, 64, parted, &error));
  EXPECT_NE(error.find("none.orv"), std::string::npos);
}

}  // namespace
}  // namespace orvin::view::testing
