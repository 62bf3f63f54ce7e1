// Frames of images and wipeouts against corners worked out by hand.
#include "geometry/image_frame.h"

#include <vector>

#include <gtest/gtest.h>

namespace orvin::geometry {
namespace {

TEST(ImageFrameTest, WorkedFrames) {
  // 4 x 2 pixels of 0.5 units, the lower left corner at (10, 20): the
  // picture spans x 10..12 and y 20..21.
  ImagePlacement picture{{10, 20, 0}, {0.5, 0, 0}, {0, 0.5, 0}, {4, 2}, {}, false};
  // Turned a quarter: u up, v to the left.
  ImagePlacement turned = picture;
  turned.u = {0, 0.5, 0};
  turned.v = {-0.5, 0, 0};
  struct Case {
    const char* what;
    ImagePlacement image;
    std::vector<Vec2> clip;
    bool clipped;
    std::vector<Vec3> corners;
  } cases[] = {
      // From the top left corner along the top.
      {"whole picture", picture, {}, false, {{10, 21, 0}, {12, 21, 0}, {12, 20, 0}, {10, 20, 0}}},
      // A clip boundary not in force leaves the whole picture.
      {"clip not in force", picture, {{0.5, 0.5}, {2.5, 1.5}}, false,
       {{10, 21, 0}, {12, 21, 0}, {12, 20, 0}, {10, 20, 0}}},
      // Pixel y runs down: y 0.5 is 0.5 units below the top (y 21 - 0.5).
      {"rectangle", picture, {{0.5, 0.5}, {2.5, 1.5}}, true,
       {{10.5, 20.5, 0}, {11.5, 20.5, 0}, {11.5, 20, 0}, {10.5, 20, 0}}},
      {"polygon closed by its first vertex", picture, {{-0.5, -0.5}, {3.5, 1.5}, {-0.5, 1.5}, {-0.5, -0.5}},
       true, {{10, 21, 0}, {12, 20, 0}, {10, 20, 0}}},
      {"one clip vertex", picture, {{1, 1}}, true, {{10, 21, 0}, {12, 21, 0}, {12, 20, 0}, {10, 20, 0}}},
      {"turned", turned, {}, false, {{9, 20, 0}, {9, 22, 0}, {10, 22, 0}, {10, 20, 0}}},
  };
  for (const Case& c : cases) {
    ImagePlacement image = c.image;
    image.clip = c.clip;
    image.clipped = c.clipped;
    std::vector<Vec3> loop{{7, 7, 7}};
    ASSERT_TRUE(ImageFrameLoop(image, &loop)) << c.what;
    ASSERT_EQ(loop.size(), c.corners.size() + 1) << c.what;
    for (std::size_t i = 0; i < c.corners.size(); ++i) {
      EXPECT_NEAR(loop[i + 1].x, c.corners[i].x, 1e-12) << c.what << " corner " << i;
      EXPECT_NEAR(loop[i + 1].y, c.corners[i].y, 1e-12) << c.what << " corner " << i;
    }
  }
}

TEST(ImageFrameTest, NoAreaNoFrame) {
  const ImagePlacement picture{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {4, 2}, {}, false};
  ImagePlacement flat = picture;
  flat.v = {2, 0, 0};  // parallel to u
  ImagePlacement line = picture;
  line.clip = {{0, 0}, {3, 0}};  // a rectangle of no height
  line.clipped = true;
  ImagePlacement repeated = picture;
  repeated.clip = {{0, 0}, {1, 1}, {1, 1}, {0, 0}};
  repeated.clipped = true;
  for (const ImagePlacement& image : {flat, line, repeated}) {
    std::vector<Vec3> loop;
    EXPECT_FALSE(ImageFrameLoop(image, &loop));
    EXPECT_TRUE(loop.empty());
  }
}

}  // namespace
}  // namespace orvin::geometry
