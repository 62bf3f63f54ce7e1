// LINE, POINT, CIRCLE, ARC, DIMENSION, TEXT and the SHAPE/ATTDEF/ATTRIB notes,
// driven through their actions over a GroupStore filled by the test.

#include <gtest/gtest.h>

#include <string>

#include "convert/simple_entities.h"
#include "entity_test_fixture.h"

namespace orvin {
namespace {

class SimpleEntitiesTest : public testing::EntityTest {
 protected:
  void SetPoint(int x_code, float x, float y) {
    store_.SetReal(x_code, x);
    store_.SetReal(x_code + 10, y);
  }

  SimpleEntities entities_{context_, origin_};
};

TEST_F(SimpleEntitiesTest, LineRecordByLayerAndLiteralMode) {
  MapLayer("WALLS", 3);
  MapLayer("HIDDEN", 49);
  const struct {
    const char* layer;
    int16_t literal_mode;
    const char* record;
  } kCases[] = {
      {"WALLS", 0, "l 3 1000 2000 5000 2000 0 0\r\n"},
      {"HIDDEN", 0, "e 49 1000 2000 5000 2000 0 0\r\n"},
      {"HIDDEN", 1, "l 49 1000 2000 5000 2000 0 0\r\n"},
      {"HIDDEN", 2, "l 49 1000 2000 5000 2000 0 0\r\n"},
      {"walls", 0, "l 0 1000 2000 5000 2000 0 0\r\n"},
      {"", 0, "l 0 1000 2000 5000 2000 0 0\r\n"},
  };
  std::string expected;
  for (const auto& c : kCases) {
    store_.SetText(8, c.layer);
    options_.literal_mode = c.literal_mode;
    SetPoint(10, 1.0f, 2.0f);
    SetPoint(11, 5.0f, 2.0f);
    entities_.Line();
    expected += c.record;
  }
  EXPECT_EQ(Output(), expected);
}

// A LINE without a group-11 pair takes whatever group 11 held last.
TEST_F(SimpleEntitiesTest, LineKeepsEarlierEndPoint) {
  SetPoint(10, 1.0f, 2.0f);
  SetPoint(11, 5.0f, 2.0f);
  entities_.Line();
  SetPoint(10, -0.25f, 0.0f);
  store_.SetReal(21, 1500.0f);
  entities_.Line();
  EXPECT_EQ(Output(),
            "l 0 1000 2000 5000 2000 0 0\r\n"
            "l 0 -250 0 5000 1.5e+06 0 0\r\n");
}

TEST_F(SimpleEntitiesTest, LineInsideBlockKeepsOriginResidual) {
  origin_ = {1100.0f, 0.0f};  // base point x 1.1, rounded to 32 bits
  SetPoint(10, 1.1f, 0.0f);
  SetPoint(11, 2.1f, 1.0f);
  entities_.Line();
  EXPECT_EQ(Output(), "l 0 2.38419e-05 0 1000 1000 0 0\r\n");
}

TEST_F(SimpleEntitiesTest, Point) {
  MapLayer("DOTS", 7);
  store_.SetText(8, "DOTS");
  SetPoint(10, 1.5f, -0.25f);
  entities_.Point();
  EXPECT_EQ(Output(), "p 7 1500 -250 0. 0. 0 0\r\n");
}

TEST_F(SimpleEntitiesTest, CirclePointAtAngleZero) {
  MapLayer("RINGS", 4);
  store_.SetText(8, "RINGS");
  SetPoint(10, 2.0f, 3.0f);
  store_.SetReal(40, 0.5f);
  entities_.Circle();
  // Centre 1.1 inside a block whose base point is 1.2 (Origin 1200): the
  // point is (1.1f + 0.1f) * 1000 - 1200 with the sum kept in double;
  // rounding the sum to 32 bits would give 4.76837e-05.
  origin_ = {1200.0f, 0.0f};
  SetPoint(10, 1.1f, 0.0f);
  store_.SetReal(40, 0.1f);
  entities_.Circle();
  EXPECT_EQ(Output(),
            "c 4 2000 3000 2500 3000\r\n"
            "c 4 -100 0 2.5332e-05 0\r\n");
}

// note [arc rounding]: each case below shows one of the 32-bit roundings.
TEST_F(SimpleEntitiesTest, ArcRoundsEveryStepTo32Bits) {
  const struct {
    float x, y, radius, start, end;
    const char* fields;
  } kCases[] = {
      // cos(float(pi / 2)) * 1000, not 0.
      {0.0f, 0.0f, 1.0f, 0.0f, 90.0f, "0 0 1000 0 -4.37114e-05 1000"},
      {0.0f, 0.0f, 1.0f, 180.0f, 270.0f, "0 0 -1000 -8.74228e-05 1.19249e-05 -1000"},
      // Equal angles give equal points.
      {2.5f, -1.0f, 0.75f, 30.0f, 30.0f, "2500 -1000 3149.52 -625 3149.52 -625"},
      // The start x cancels to the roundings of the centre, the radius and
      // the angle: without them it would be -0.000404358, 0.000404358 or 0.
      {12.3456789f, 0.0f, 12.3456789f, 180.0f, 0.0f,
       "12345.7 0 4.72937e-11 -0.00107929 24691.4 0"},
      // The start y rounded to 32 bits: 8496.67, not 8496.68.
      {2.831f, 2.386f, 7.056f, 120.0f, 270.0f, "2831 2386 -697 8496.67 2831 -4670"},
      // Angles are neither normalised nor ordered.
      {1.0f, 0.0f, 1.0f, 180.0f, -90.0f, "1000 0 3.75167e-12 -8.74228e-05 1000 -1000"},
  };
  MapLayer("ARCS", 6);
  store_.SetText(8, "ARCS");
  std::string expected;
  for (const auto& c : kCases) {
    SetPoint(10, c.x, c.y);
    store_.SetReal(40, c.radius);
    store_.SetReal(50, c.start);
    store_.SetReal(51, c.end);
    entities_.Arc();
    expected += std::string("a 6 ") + c.fields + "\r\n";
  }
  EXPECT_EQ(Output(), expected);
}

TEST_F(SimpleEntitiesTest, DimensionLinesByType) {
  SetPoint(10, 1.0f, 2.0f);
  SetPoint(13, 3.0f, 4.0f);
  SetPoint(14, 5.0f, 6.0f);
  SetPoint(15, 7.0f, 8.0f);
  const std::string first = "l 0 1000 2000 7000 8000 0 0\r\n";
  const std::string second = "l 0 3000 4000 5000 6000 0 0\r\n";
  const struct {
    int16_t type;
    std::string records;
  } kCases[] = {
      {2, first + second}, {130, first + second}, {66, ""}, {3, first}, {4, first},
      {131, first},        {0, ""},               {1, ""},  {5, ""},    {6, ""},
  };
  for (const auto& c : kCases) {
    const std::size_t before = Output().size();
    entities_.DimensionStart();
    store_.SetInt(70, c.type);
    entities_.Dimension();
    EXPECT_EQ(Output().substr(before), c.records) << "type " << c.type;
  }
}

// Without its own group-70 pair a DIMENSION is type 0, whatever came before.
TEST_F(SimpleEntitiesTest, DimensionStartClearsType) {
  store_.SetInt(70, 2);
  entities_.DimensionStart();
  EXPECT_EQ(store_.Int(70), 0);
  entities_.Dimension();
  EXPECT_EQ(Output(), "");
}

TEST_F(SimpleEntitiesTest, TextHello) {
  MapLayer("NOTES", 5);
  store_.SetText(8, "NOTES");
  entities_.TextStart();
  store_.SetText(1, "HELLO");
  SetPoint(10, 1.0f, 2.0f);
  store_.SetReal(40, 0.2f);
  entities_.Text();
  EXPECT_EQ(Output(), "t 5 1000 2000 1 0 0 1\r\ns 1 0 0 #HELLO\r\n");
}

TEST_F(SimpleEntitiesTest, TextChunksOfForty) {
  const std::string digits = "0123456789012345678901234567890123456789";  // 40
  ASSERT_EQ(digits.size(), 40u);
  const std::string t = "t 0 0 0 1 0 0 1\r\n";
  const struct {
    std::string text;
    std::string records;
  } kCases[] = {
      {"", t},
      {digits, t + "s 1 0 0 #" + digits + "\r\n"},
      {digits + "X", t + "s 1 1 0 #" + digits + "\r\ns 1 0 0 #X\r\n"},
      {digits + digits, t + "s 1 1 0 #" + digits + "\r\ns 1 0 0 #" + digits + "\r\n"},
      {digits + digits + "Y",
       t + "s 1 1 0 #" + digits + "\r\ns 1 1 0 #" + digits + "\r\ns 1 0 0 #Y\r\n"},
      {" 50% off %%d ", t + "s 1 0 0 # 50% off %%d \r\n"},
  };
  store_.SetReal(40, 0.2f);
  for (const auto& c : kCases) {
    const std::size_t before = Output().size();
    entities_.TextStart();
    store_.SetText(1, c.text.c_str());
    entities_.Text();
    EXPECT_EQ(Output().substr(before), c.records) << c.text.size() << " characters";
  }
}

// The height is TextFactor times group 40, the exact product of two 32-bit
// reals: 2 * 0.2f = 0.4000000059604645, written 0.4. The rotation is group 50
// as it stands.
TEST_F(SimpleEntitiesTest, TextHeightAndRotation) {
  options_.text_factor = 2.0f;
  entities_.TextStart();
  store_.SetText(1, "A");
  store_.SetReal(40, 0.2f);
  store_.SetReal(50, 370.0f);
  entities_.Text();
  options_.text_factor = 0.3f;
  entities_.TextStart();
  store_.SetReal(40, 0.1f);
  entities_.Text();
  // 0.3f * 0.1f = 0.03000000163912775, written 0.03.
  EXPECT_EQ(Output(),
            "t 0 0 0 0.4 370 0 1\r\ns 1 0 0 #A\r\n"
            "t 0 0 0 0.03 0 0 1\r\ns 1 0 0 #A\r\n");
}

// The start action of TEXT and SHAPE clears 41, 50 and 51; a TEXT without
// group 1 repeats the last string.
TEST_F(SimpleEntitiesTest, TextStartAndShapeDefaults) {
  store_.SetReal(41, 1.5f);
  store_.SetReal(50, 45.0f);
  store_.SetReal(51, 15.0f);
  store_.SetText(1, "AGAIN");
  entities_.TextStart();
  entities_.Shape();
  EXPECT_EQ(store_.Real(41), 0.0f);
  EXPECT_EQ(store_.Real(50), 0.0f);
  EXPECT_EQ(store_.Real(51), 0.0f);
  entities_.Text();
  entities_.Attdef();
  entities_.Attrib();
  EXPECT_EQ(Output(),
            "# SHAPE\r\n"
            "t 0 0 0 0 0 0 1\r\ns 1 0 0 #AGAIN\r\n"
            "# ATTDEF\r\n"
            "# ATTRIB\r\n");
}

}  // namespace
}  // namespace orvin
