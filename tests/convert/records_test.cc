// The record formats byte for byte, "%g" against the C library over dense
// value tables, and OutputCoord's rounding against the Origin.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "convert/record_writer.h"
#include "support/support.h"

namespace orvin {
namespace {

using testing::ReadFile;
using testing::ScratchDir;

/// A DosTextWriter on a scratch file, read back as bytes.
class RecordFile {
 public:
  RecordFile() { EXPECT_TRUE(out.OpenFile(dir_.File("records.orv"))); }
  std::string Bytes() {
    (void)out.Flush();
    return ReadFile(dir_.File("records.orv"));
  }

  DosTextWriter out;

 private:
  ScratchDir dir_;
};

std::string PrintfG(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

/// Writes every value on its own line and checks each against snprintf("%g").
void ExpectSameAsPrintf(const std::vector<double>& values) {
  RecordFile file;
  std::string expected;
  for (double v : values) {
    WriteReal(file.out, v);
    file.out.Put('\n');
    expected += PrintfG(v);
    expected += "\r\n";
  }
  const std::string actual = file.Bytes();
  if (actual == expected) return;
  // Find the first value that differs, for a readable failure.
  std::size_t at = 0;
  for (double v : values) {
    const std::string want = PrintfG(v) + "\r\n";
    const std::string got = actual.substr(at, want.size());
    ASSERT_EQ(got, want) << "value " << std::hexfloat << v;
    at += want.size();
  }
  FAIL() << "output longer than expected";
}

TEST(WriteRealTest, WorkedValues) {
  const struct {
    double value;
    const char* text;
  } kCases[] = {
      {1100.0000238418579, "1100"},
      {12345.678, "12345.7"},
      {999999, "999999"},
      {999999.5, "1e+06"},
      {1500000, "1.5e+06"},
      {static_cast<double>(0.05f), "0.05"},
      {0.0000238418579, "2.38419e-05"},
      {-250, "-250"},
      {0, "0"},
      {-0.000404358, "-0.000404358"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {123456.5, "123456"},  // a tie goes to the even digit
      {1e300, "1e+300"},
  };
  for (const auto& c : kCases) {
    RecordFile file;
    WriteReal(file.out, c.value);
    EXPECT_EQ(file.Bytes(), c.text) << c.value;
    EXPECT_EQ(PrintfG(c.value), c.text) << "table entry disagrees with the C library";
  }
}

// -0.0 is "-0" under "%g", and a NaN keeps its sign: the same bytes as printf.
TEST(WriteRealTest, SpecialValuesAsPrintf) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double value;
    const char* text;
  } kCases[] = {
      {inf, "inf"},
      {-inf, "-inf"},
      {nan, "nan"},
      {-nan, "-nan"},
      {-0.0, "-0"},
      {static_cast<double>(std::numeric_limits<float>::infinity()), "inf"},
  };
  for (const auto& c : kCases) {
    RecordFile file;
    WriteReal(file.out, c.value);
    EXPECT_EQ(file.Bytes(), c.text);
    EXPECT_EQ(PrintfG(c.value), c.text);
  }
  ExpectSameAsPrintf({std::numeric_limits<double>::denorm_min(),
                      -std::numeric_limits<double>::denorm_min(),
                      std::numeric_limits<double>::min(),
                      std::numeric_limits<double>::max(),
                      static_cast<double>(std::numeric_limits<float>::denorm_min()),
                      static_cast<double>(std::numeric_limits<float>::max()),
                      static_cast<double>(std::numeric_limits<float>::min())});
}

TEST(WriteRealTest, RandomBitPatternsAsPrintf) {
  std::mt19937_64 random(20240601);
  std::vector<double> values;
  for (int i = 0; i < 200000; ++i) {
    const uint64_t bits = random();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    values.push_back(v);
  }
  for (int i = 0; i < 200000; ++i) {
    const uint32_t bits = static_cast<uint32_t>(random());
    float f;
    std::memcpy(&f, &bits, sizeof f);
    values.push_back(static_cast<double>(f));
  }
  ExpectSameAsPrintf(values);
}

// Values of the size that records carry: coordinates in output units, their
// 32-bit forms, and products of two 32-bit reals as the text height is formed.
TEST(WriteRealTest, RecordSizedValuesAsPrintf) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> coordinate(-2.0e7, 2.0e7);
  std::uniform_real_distribution<double> small(-1.0e-3, 1.0e-3);
  std::uniform_int_distribution<int> exponent(-12, 12);
  std::vector<double> values;
  for (int i = 0; i < 100000; ++i) {
    const double c = coordinate(random);
    values.push_back(c);
    values.push_back(static_cast<double>(static_cast<float>(c)));
    values.push_back(small(random));
    const float a = static_cast<float>(small(random) * 1e3);
    const float b = static_cast<float>(coordinate(random) * 1e-6);
    values.push_back(static_cast<double>(a) * static_cast<double>(b));
    values.push_back(std::ldexp(c, exponent(random) * 4));
  }
  ExpectSameAsPrintf(values);
}

// Around each rounding boundary of six digits (d.ddddd5 x 10^e), and around
// the switches between the fixed and the scientific form.
TEST(WriteRealTest, RoundingBoundariesAsPrintf) {
  std::vector<double> values;
  const double kBoundaries[] = {9.999995, 1.000005, 1.234565, 5.000005, 9.5, 0.99999949999};
  for (int e = -8; e <= 9; ++e) {
    const double scale = std::pow(10.0, e);
    for (double b : kBoundaries) {
      double v = b * scale;
      for (int step = 0; step < 4; ++step) v = std::nextafter(v, 0.0);
      for (int step = 0; step < 9; ++step) {
        values.push_back(v);
        values.push_back(-v);
        v = std::nextafter(v, std::numeric_limits<double>::infinity());
      }
    }
  }
  ExpectSameAsPrintf(values);
}

/// Counts the values whose FormatReal() text differs from snprintf("%g") and
/// reports the first few.
class PrintfComparison {
 public:
  void Check(double v) {
    ++compared_;
    char want[64];
    std::snprintf(want, sizeof want, "%g", v);
    char got[kRealTextLength + 1];
    char* const end = FormatReal(v, got);
    *end = '\0';
    if (std::strcmp(got, want) == 0) return;
    if (++differing_ <= 10) {
      ADD_FAILURE() << std::hexfloat << v << std::defaultfloat << ": wrote " << got
                    << ", printf writes " << want;
    }
  }
  /// Checks v and its neighbours up to `steps` representable values away.
  void CheckAround(double v, int steps) {
    const double inf = std::numeric_limits<double>::infinity();
    double below = v;
    double above = v;
    Check(v);
    for (int i = 0; i < steps; ++i) {
      below = std::nextafter(below, -inf);
      above = std::nextafter(above, inf);
      Check(below);
      Check(above);
    }
  }
  long compared() const { return compared_; }
  long differing() const { return differing_; }

 private:
  long compared_ = 0;
  long differing_ = 0;
};

// Millions of values against the C library: log-uniform magnitudes over and
// beyond the short path's range, the neighbours of every kind of six-digit
// rounding point (d.ddddd5 x 10^e, the carries into the next decade, the
// switches between the fixed and the scientific form), exact halfway values
// that round to the even digit, and the values that records carry: 32-bit
// reals widened, their products with 1000, and the residuals of an Origin.
TEST(WriteRealTest, MillionsOfValuesAsPrintf) {
  PrintfComparison compare;
  std::mt19937_64 random(31337);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> decade(-20, 30);
  std::uniform_int_distribution<uint32_t> six_digits(100000, 999999);
  for (int i = 0; i < 1000000; ++i) {
    const double v = std::pow(10.0, decade(random) + unit(random));
    compare.Check(random() & 1 ? -v : v);
  }
  // Rounding points: (n + 0.5) x 10^(e - 5), near or on them.
  for (int e = -18; e <= 28; ++e) {
    const double scale = std::pow(10.0, e - 5);
    for (int i = 0; i < 1500; ++i) {
      const double point = (six_digits(random) + 0.5) * scale;
      compare.CheckAround(random() & 1 ? -point : point, 3);
    }
    for (double top : {999999.5, 99999.95, 100000.0, 1000000.0}) compare.CheckAround(top * scale, 40);
  }
  for (double v : {999999.5, 0.000099999995, 0.0000999999949999, 0.00009999995, 99999.95,
                   0.0001, 0.00001, 100000.0, 999999.0, 1e6, 1e-5, 1e-4}) {
    compare.CheckAround(v, 200);
  }
  // Exactly halfway values: n + 0.5 and (10 n + 5) x 10^k are doubles.
  for (int i = 0; i < 20000; ++i) {
    const uint32_t n = six_digits(random);
    compare.Check(n + 0.5);
    compare.Check(static_cast<double>(10 * n + 5) * std::pow(10.0, i % 16));
  }
  // Values of records: 32-bit reals of a few decimals, times 1000, and what is
  // left after subtracting the 32-bit real nearest that product.
  std::uniform_int_distribution<int64_t> ten_thousandths(-100000000000, 100000000000);
  for (int i = 0; i < 300000; ++i) {
    const float f = static_cast<float>(static_cast<double>(ten_thousandths(random)) / 1e4);
    const double product = static_cast<double>(f) * 1000.0;
    compare.Check(static_cast<double>(f));
    compare.Check(product);
    compare.Check(product - static_cast<double>(static_cast<float>(product)));
    const float g = std::bit_cast<float>(static_cast<uint32_t>(random()));
    compare.Check(static_cast<double>(g));
    compare.Check(static_cast<double>(g) * 1000.0);
  }
  EXPECT_GT(compare.compared(), 3000000);
  EXPECT_EQ(compare.differing(), 0);
}

TEST(WriteIntegerTest, Decimal) {
  RecordFile file;
  for (long v : {0L, 7L, -3L, 32767L, -32768L}) {
    WriteInteger(file.out, v);
    file.out.Put(' ');
  }
  EXPECT_EQ(file.Bytes(), "0 7 -3 32767 -32768 ");
}

TEST(WriteIntegerTest, SameAsPrintf) {
  RecordFile file;
  std::string expected;
  std::vector<long> values = {std::numeric_limits<long>::min(), std::numeric_limits<long>::max(),
                              -1000000, 1000000};
  for (long v = -40000; v <= 40000; ++v) values.push_back(v);
  for (long v : values) {
    WriteInteger(file.out, v);
    file.out.Put(' ');
    char text[32];
    std::snprintf(text, sizeof text, "%ld ", v);
    expected += text;
  }
  EXPECT_EQ(file.Bytes(), expected);
}

TEST(RecordWriterTest, EveryRecordKind) {
  RecordFile file;
  DosTextWriter& out = file.out;
  WriteSegmentRecord(out, 'l', 3, 1000, 2000, 5000, 2000, 0.0);
  WriteSegmentRecord(out, 'e', 49, 1000, 2000, 5000, 2000, 0.0);
  WriteSegmentRecord(out, 'r', -2, -250, 1.5e6, 0.0000238418579, 0, static_cast<double>(0.1f));
  WritePointRecord(out, 0, 1500, -250);
  WriteCircleRecord(out, 4, 2000, 3000, 2500, 3000);
  WriteArcRecord(out, 1, 0, 0, 1000, 0, -4.37114e-05, 1000);
  WriteTextRecord(out, 5, 1000, 2000, 1.0000000149011612, 370);
  WriteTextChunkRecord(out, 1, "0123456789012345678901234567890123456789");
  WriteTextChunkRecord(out, 0, "50% off %%d  two  blanks");
  WriteSymbolRecord(out, 0, 12345.678, 999999.5, 1, 45, "SOLID.007");
  WriteFillRecord(out, 12);
  WriteNoteRecord(out, "SHAPE");
  WriteNoteRecord(out, "TRACE.000");
  EXPECT_EQ(file.Bytes(),
            "l 3 1000 2000 5000 2000 0 0\r\n"
            "e 49 1000 2000 5000 2000 0 0\r\n"
            "r -2 -250 1.5e+06 2.38419e-05 0 0 0.1\r\n"
            "p 0 1500 -250 0. 0. 0 0\r\n"
            "c 4 2000 3000 2500 3000\r\n"
            "a 1 0 0 1000 0 -4.37114e-05 1000\r\n"
            "t 5 1000 2000 1 370 0 1\r\n"
            "s 1 1 0 #0123456789012345678901234567890123456789\r\n"
            "s 1 0 0 #50% off %%d  two  blanks\r\n"
            "m 0 12345.7 1e+06 1 45 0 SOLID.007 0 0 0. 0\r\n"
            "f 12\r\n"
            "# SHAPE\r\n"
            "# TRACE.000\r\n");
}

// Inside a block the Origin is the 32-bit real nearest the scaled base point,
// while an entity's coordinate keeps its full product, so a point on the base
// point leaves the rounding residual.
TEST(OutputCoordTest, ScaledMinusOrigin) {
  EXPECT_EQ(OutputCoord(1.0f, 0.0f), 1000.0);
  EXPECT_EQ(OutputCoord(-0.25f, 0.0f), -250.0);
  EXPECT_EQ(OutputCoord(1.5f, 500.0f), 1000.0);
  // The product of a 32-bit real and 1000 is exact in double.
  EXPECT_EQ(OutputCoord(0.1f, 0.0f), 100.00000149011612);
  const float base_x = 1.1f;
  const float origin_x = static_cast<float>(static_cast<double>(base_x) * COORD_SCALE);
  EXPECT_EQ(origin_x, 1100.0f);
  EXPECT_EQ(OutputCoord(base_x, origin_x), 2.384185791015625e-05);
  const float base_y = 12.3456789f;
  const float origin_y = static_cast<float>(static_cast<double>(base_y) * COORD_SCALE);
  EXPECT_EQ(OutputCoord(base_y, origin_y), -0.00040435791015625);

  RecordFile file;
  WriteReal(file.out, OutputCoord(base_x, origin_x));
  file.out.Put(' ');
  WriteReal(file.out, OutputCoord(base_y, origin_y));
  EXPECT_EQ(file.Bytes(), "2.38419e-05 -0.000404358");
}

}  // namespace
}  // namespace orvin
