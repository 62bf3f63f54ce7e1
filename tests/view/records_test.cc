// Reading record lines: numbers as "%g" writes them, the fields of each
// kind, names with blanks, and lines that are not records.
#include <gtest/gtest.h>

#include <cmath>

#include "view/records.h"

namespace orvin::view {
namespace {

TEST(RecordsTest, NumbersAsTheRecordsWriteThem) {
  // taken is the number of characters read: "-3.93403e-05 x" gives 12, stopping at the blank.
  const struct {
    const char* text;
    double value;
    std::size_t taken;
  } cases[] = {
      {"0", 0.0, 1},       {"-250", -250.0, 4},         {"12345.7", 12345.7, 7},
      {"0.05", 0.05, 4},   {"2.38419e-05", 2.38419e-05, 11}, {"1.5e+06", 1.5e6, 7},
      {"0.", 0.0, 2},      {"-3.93403e-05 x", -3.93403e-05, 12},
      {"12345678901234567890123", 12345678901234567890123.0, 23},
  };
  for (const auto& c : cases) {
    // No row expects -1, so a call that stores nothing fails.
    double value = -1.0;
    EXPECT_EQ(ParseNumber(c.text, value), c.taken) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
  // A count of 0 is how ParseNumber says that no number starts the text.
  for (const char* text : {"", "-", ".", "e5", "x1"}) {
    double value = 0.0;
    EXPECT_EQ(ParseNumber(text, value), 0u) << text;
  }
}

TEST(RecordsTest, FieldsOfEachKind) {
  Record r;
  ASSERT_TRUE(ParseRecord("a 1 9000 3000 10500 3000 7500 3000", r));
  EXPECT_EQ(r.kind, RecordKind::kArc);
  EXPECT_EQ(r.layer, 1);
  EXPECT_EQ(r.v[4], 7500.0);
  ASSERT_TRUE(ParseRecord("r 10 2000 5000 5000 5000 0 0.05", r));
  // 0.05 is the sixth number after the layer yet belongs in v[4], so an index into v is not always
  // the position on the line.
  EXPECT_EQ(r.v[4], 0.05);
  ASSERT_TRUE(ParseRecord("s 1 1 0 # two  blanks ", r));
  EXPECT_EQ(r.layer, 1) << "the more-flag";
  EXPECT_EQ(r.text, " two  blanks ");
  // The name may contain blanks, so it ends where the four trailing fields "0 0 0. 0" begin; the
  // SHORT line below has none of them.
  ASSERT_TRUE(ParseRecord("m 0 4000 0 -1 90 0 MY DOOR 0 0 0. 0", r));
  EXPECT_EQ(r.text, "MY DOOR");
  EXPECT_EQ(r.v[2], -1.0);
  EXPECT_EQ(r.v[3], 90.0);
  ASSERT_TRUE(ParseRecord("m 0 0 0 1 0 0 SHORT", r));
  EXPECT_EQ(r.text, "SHORT");
  ASSERT_TRUE(ParseRecord("# SOLID.000", r));
  EXPECT_EQ(r.kind, RecordKind::kComment);
}

TEST(RecordsTest, LinesThatAreNotRecords) {
  Record r;
  // 1e300 is a finite double and is still refused as a coordinate. In "0x10" the number ends after
  // the 0, and the x that follows spoils the field.
  for (const char* line : {"", "l", "l1 0 0 1 1 0 0", "l 1 0 0 1000", "l 1.5 0 0 1 1 0 0",
                           "c 1 0 0 1e300 0", "s 1 0 0 text", "m 0 0 0 1 0 0", "z 1 2 3",
                           "p 1 0x10 0"}) {
    EXPECT_FALSE(ParseRecord(line, r)) << line;
  }
}

}  // namespace
}  // namespace orvin::view
