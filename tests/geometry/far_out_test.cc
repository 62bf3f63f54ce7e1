// When six significant digits stop resolving a drawing, and the round offset
// chosen then, against values worked out by hand.
#include "geometry/far_out.h"

#include <gtest/gtest.h>

namespace orvin::geometry {
namespace {

TEST(FarOutTest, SixDigitStep) {
  struct Case {
    double v, step;
  } cases[] = {
      {12.5, 1e-4},  {-12.5, 1e-4},     {999999, 1}, {999999.5, 10},  // rounds up to 1e+06
      {1e6, 10},     {6712308.25, 10},  {0.05, 1e-7}, {0, 0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(SixDigitStep(c.v), c.step) << c.v;
}

TEST(FarOutTest, WhenSixDigitsResolveTheDrawing) {
  struct Case {
    const char* what;
    Extent extent;
    bool resolved;
  } cases[] = {
      // Step 10 at 6.7 million against 12.5 / 1000.
      {"survey plot", {{2523400, 6712300}, {2523412.5, 6712308.25}}, false},
      {"the plot at the origin", {{0, 0}, {12.5, 8.25}}, true},
      {"negative survey plot", {{-2523412.5, -6712308.25}, {-2523400, -6712300}}, false},
      // Step 0.1 at 10000 against 10000 / 1000.
      {"10 km site plan", {{0, 0}, {10000, 5000}}, true},
      // Extent 100 wants 0.1: 99999.9 has step 0.1, 99999.96 is written 100000, step 1.
      {"just resolved", {{99899.9, 0}, {99999.9, 50}}, true},
      {"rounds past the digit", {{99899.96, 0}, {99999.96, 50}}, false},
      {"a point", {{2523400, 6712300}, {2523400, 6712300}}, true},
      {"a far line along x", {{1e7, 5}, {1e7 + 100, 5}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(SixDigitsResolve(c.extent), c.resolved) << c.what;
}

TEST(FarOutTest, RoundOffsets) {
  struct Case {
    const char* what;
    Extent extent;
    Vec2 offset;
  } cases[] = {
      // Extent 12.5: multiples of 100 about the centre (2523406.25, 6712304.125).
      {"survey plot", {{2523400, 6712300}, {2523412.5, 6712308.25}}, {2523400, 6712300}},
      {"negative survey plot", {{-2523412.5, -6712308.25}, {-2523400, -6712300}},
       {-2523400, -6712300}},
      // Extent exactly 100: multiples of 100; centre (1000050, 2000010).
      {"a power of ten", {{1000000, 2000000}, {1000100, 2000020}}, {1000100, 2000000}},
      // Extent 0.004: multiples of 0.01 about (1000000.012, 7.0015).
      {"tiny and far", {{1000000.01, 7.0}, {1000000.014, 7.003}}, {1000000.01, 7.0}},
      {"a point", {{5e6, 5e6}, {5e6, 5e6}}, {0, 0}},
  };
  for (const Case& c : cases) {
    const Vec2 offset = RoundOffset(c.extent);
    EXPECT_EQ(offset.x, c.offset.x) << c.what;
    EXPECT_EQ(offset.y, c.offset.y) << c.what;
    // What is left after the shift is resolved.
    const Extent shifted{c.extent.min - offset, c.extent.max - offset};
    EXPECT_TRUE(SixDigitsResolve(shifted)) << c.what;
  }
}

}  // namespace
}  // namespace orvin::geometry
