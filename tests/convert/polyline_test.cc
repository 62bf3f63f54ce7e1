// POLYLINE: the four actions in the order the parser runs them, over a
// GroupStore filled by the test, and the "r" segments they write.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "convert/polyline.h"
#include "entity_test_fixture.h"

namespace orvin {
namespace {

class PolylineTest : public testing::EntityTest {
 protected:
  /// The POLYLINE keyword and its header pairs; a negative value is omitted.
  void BeginPolyline(int16_t flags, float width) {
    polyline_.Start();
    if (flags >= 0) store_.SetInt(70, flags);
    if (width >= 0.0f) store_.SetReal(40, width);
    polyline_.Header();
  }

  /// One VERTEX with its pairs; a negative width means no group-40 pair.
  void AddVertex(float x, float y, float width = -1.0f) {
    store_.SetReal(10, x);
    store_.SetReal(20, y);
    if (width >= 0.0f) store_.SetReal(40, width);
    polyline_.Vertex();
  }

  void AddSquareCorner() {
    AddVertex(0.0f, 0.0f);
    AddVertex(1.0f, 0.0f);
    AddVertex(1.0f, 1.0f);
  }

  Polyline polyline_{context_, origin_};
};

TEST_F(PolylineTest, OpenAndClosed) {
  MapLayer("OUTLINE", 2);
  store_.SetText(8, "OUTLINE");
  BeginPolyline(-1, 0.1f);
  AddSquareCorner();
  polyline_.End();
  BeginPolyline(1, 0.1f);
  AddSquareCorner();
  polyline_.End();
  EXPECT_EQ(Output(),
            "r 2 0 0 1000 0 0 0.1\r\n"
            "r 2 1000 0 1000 1000 0 0.1\r\n"
            "r 2 0 0 1000 0 0 0.1\r\n"
            "r 2 1000 0 1000 1000 0 0.1\r\n"
            "r 2 1000 1000 0 0 0 0.1\r\n");
}

// Only bit 0 of group 70 closes; the other flag bits do not.
TEST_F(PolylineTest, ClosedFlagIsBitZero) {
  BeginPolyline(8, 0.0f);
  AddSquareCorner();
  polyline_.End();
  BeginPolyline(9, 0.0f);
  AddVertex(0.0f, 0.0f);
  AddVertex(1.0f, 0.0f);
  polyline_.End();
  EXPECT_EQ(Output(),
            "r 0 0 0 1000 0 0 0\r\n"
            "r 0 1000 0 1000 1000 0 0\r\n"
            "r 0 0 0 1000 0 0 0\r\n"
            "r 0 1000 0 0 0 0 0\r\n");
}

TEST_F(PolylineTest, OneVertexAndNoVertex) {
  BeginPolyline(0, 0.25f);
  AddVertex(1.0f, 1.0f);
  polyline_.End();
  BeginPolyline(1, 0.25f);
  polyline_.End();
  EXPECT_EQ(Output(), "");
  BeginPolyline(1, 0.25f);
  AddVertex(1.0f, 1.0f);
  polyline_.End();
  EXPECT_EQ(Output(), "r 0 1000 1000 1000 1000 0 0.25\r\n");
}

// The start action clears 70 and 40, so a header without them is open with
// DefaultWidth 0 whatever an earlier entity left there.
TEST_F(PolylineTest, StartClearsFlagsAndWidth) {
  store_.SetInt(70, 1);
  store_.SetReal(40, 0.3f);
  BeginPolyline(-1, -1.0f);
  AddSquareCorner();
  polyline_.End();
  EXPECT_EQ(Output(),
            "r 0 0 0 1000 0 0 0\r\n"
            "r 0 1000 0 1000 1000 0 0\r\n");
}

// Group 40 is cleared by the header action only: a VERTEX without its own
// width takes the last earlier VERTEX's width; 0 takes DefaultWidth. Widths
// stay in DXF units.
TEST_F(PolylineTest, VertexWidths) {
  BeginPolyline(1, 0.1f);
  AddVertex(0.0f, 0.0f, 0.5f);
  AddVertex(1.0f, 0.0f);
  AddVertex(2.0f, 0.0f, 0.0f);
  AddVertex(3.0f, 0.0f, 2.0f);
  AddVertex(4.0f, 0.0f, 0.0f);
  polyline_.End();
  EXPECT_EQ(Output(),
            "r 0 0 0 1000 0 0 0.5\r\n"
            "r 0 1000 0 2000 0 0 0.5\r\n"
            "r 0 2000 0 3000 0 0 0.1\r\n"
            "r 0 3000 0 4000 0 0 2\r\n"
            "r 0 4000 0 0 0 0 0.1\r\n");
}

// The header action takes group 40 as DefaultWidth and clears it, so the
// entities after the polyline see 0.0 there.
TEST_F(PolylineTest, HeaderClearsWidthSlot) {
  BeginPolyline(0, 0.2f);
  EXPECT_EQ(store_.Real(40), 0.0f);
  AddVertex(0.0f, 0.0f);
  AddVertex(1.0f, 0.0f);
  polyline_.End();
  EXPECT_EQ(Output(), "r 0 0 0 1000 0 0 0.2\r\n");
}

// note [vertex rounding]: the stored vertex 1.1f * 1000 rounds to 1100.0f, the
// Origin of a block whose base point is 1.1, so the vertex comes out as 0.
TEST_F(PolylineTest, VertexOnBlockBasePointIsZero) {
  origin_ = {1100.0f, 2200.0f};
  BeginPolyline(0, 0.0f);
  AddVertex(1.1f, 2.2f);
  AddVertex(2.1f, 2.2f);
  polyline_.End();
  EXPECT_EQ(Output(), "r 0 0 0 1000 0 0 0\r\n");
}

TEST_F(PolylineTest, LayerLookedUpPerRecord) {
  MapLayer("A", 1);
  MapLayer("B", 2);
  store_.SetText(8, "A");
  BeginPolyline(1, 0.0f);
  AddVertex(0.0f, 0.0f);
  store_.SetText(8, "B");  // the last VERTEX's layer
  AddVertex(1.0f, 0.0f);
  polyline_.End();
  EXPECT_EQ(Output(),
            "r 2 0 0 1000 0 0 0\r\n"
            "r 2 1000 0 0 0 0 0\r\n");
}

// No vertex is lost beyond the first 50, and a shorter polyline after a long
// one writes only its own vertices.
TEST_F(PolylineTest, ThousandVertices) {
  BeginPolyline(1, 0.5f);
  std::string expected;
  for (int i = 0; i < 1000; ++i) AddVertex(static_cast<float>(i), static_cast<float>(i % 2));
  for (int i = 0; i < 999; ++i) {
    expected += "r 0 " + std::to_string(i * 1000) + " " + std::to_string(i % 2 * 1000) + " " +
                std::to_string((i + 1) * 1000) + " " + std::to_string((i + 1) % 2 * 1000) +
                " 0 0.5\r\n";
  }
  expected += "r 0 999000 1000 0 0 0 0.5\r\n";
  polyline_.End();
  BeginPolyline(0, 0.0f);
  AddSquareCorner();
  polyline_.End();
  expected += "r 0 0 0 1000 0 0 0\r\nr 0 1000 0 1000 1000 0 0\r\n";
  EXPECT_EQ(Output(), expected);
}

// A slot that overflowed 32 bits (1e39 in the DXF) holds inf and is written so.
TEST_F(PolylineTest, InfiniteVertex) {
  const float inf = std::numeric_limits<float>::infinity();
  BeginPolyline(0, 0.0f);
  AddVertex(inf, 0.0f);
  AddVertex(0.0f, -inf);
  polyline_.End();
  EXPECT_EQ(Output(), "r 0 inf 0 0 -inf 0 0\r\n");
}

}  // namespace
}  // namespace orvin
