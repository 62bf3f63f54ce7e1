// The lenient reader on small in-memory and on-disk inputs: line ends, code
// line forms, junk lines, the end of the data, numbers and the open errors.
#include "prep/read/lenient_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace orvin::prep {
namespace {

struct Pair {
  int code;
  std::string text;
  uint64_t line;
  bool operator==(const Pair&) const = default;
};

void PrintTo(const Pair& p, std::ostream* os) { *os << p.code << "/\"" << p.text << "\"@" << p.line; }

std::vector<Pair> ReadAll(LenientReader& reader) {
  std::vector<Pair> pairs;
  SourcePair pair{};
  while (reader.Next(&pair)) pairs.push_back({pair.code, std::string(pair.text), pair.line});
  return pairs;
}

std::vector<Pair> ReadMemory(const std::string& data, ReadStats* stats = nullptr) {
  LenientReader reader;
  std::string error;
  EXPECT_TRUE(reader.OpenMemory(data, "mem.dxf", &error)) << error;
  std::vector<Pair> pairs = ReadAll(reader);
  EXPECT_FALSE(reader.failed());
  if (stats != nullptr) *stats = reader.stats();
  return pairs;
}

TEST(LenientReaderTest, EveryLineEndAndCodeLineFormGivesTheSamePairs) {
  const std::vector<Pair> expected = {{0, "SECTION", 1}, {2, "ENTITIES", 3}, {0, "LINE", 5},
                                      {10, "1.5", 7},    {0, "ENDSEC", 9},   {0, "EOF", 11}};
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"LF padded", "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n1.5\n  0\nENDSEC\n  0\nEOF\n"},
      {"CR LF", "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nLINE\r\n 10\r\n1.5\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n"},
      {"CR alone", "  0\rSECTION\r  2\rENTITIES\r  0\rLINE\r 10\r1.5\r  0\rENDSEC\r  0\rEOF\r"},
      {"CR CR LF", "  0\r\r\nSECTION\r\r\n  2\r\r\nENTITIES\r\r\n  0\r\r\nLINE\r\r\n 10\r\r\n1.5\r\r\n  0\r\r\nENDSEC\r\r\n  0\r\r\nEOF"},
      {"flush left, no final line end", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1.5\n0\nENDSEC\n0\nEOF"},
      {"tabs and trailing blanks", "\t0\nSECTION\n2 \nENTITIES\n0\t\nLINE\n  10  \n 1.5 \n0\nENDSEC\n0\nEOF\n"},
      {"mixed", "0\r\nSECTION\n2\rENTITIES\r\n0\nLINE\r10\r\n1.5\n0\nENDSEC\r\n0\rEOF\n"},
      {"byte-order mark", "\xEF\xBB\xBF  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n1.5\n  0\nENDSEC\n  0\nEOF\n"},
  };
  for (const auto& [what, data] : cases) {
    ReadStats stats;
    EXPECT_EQ(ReadMemory(data, &stats), expected) << what;
    EXPECT_EQ(stats.junk_lines, 0u) << what;
    EXPECT_FALSE(stats.supplied_eof) << what;
  }
}

TEST(LenientReaderTest, TextsKeepTheirBlanksNumbersAndZeroGroupsLoseThem) {
  const std::string data = "0\n LINE \n1\n  two words  \n8\n\n40\n  2.5\t\n70\n 1.0 \n999\n note \n0\nEOF\n";
  const std::vector<Pair> expected = {{0, "LINE", 1},      {1, "  two words  ", 3}, {8, "", 5},
                                      {40, "2.5", 7},      {70, "1.0", 9},          {999, " note ", 11},
                                      {0, "EOF", 13}};
  EXPECT_EQ(ReadMemory(data), expected);
}

TEST(LenientReaderTest, JunkLinesWhereACodeIsDueAreSkippedAndCounted) {
  // An empty line, a word, a real and a too-long number where codes are due.
  const std::string data = "0\nSECTION\n\nhello\n2\nENTITIES\n1.5\n12345678\n0\nEOF\n";
  ReadStats stats;
  const std::vector<Pair> expected = {{0, "SECTION", 1}, {2, "ENTITIES", 5}, {0, "EOF", 9}};
  EXPECT_EQ(ReadMemory(data, &stats), expected);
  EXPECT_EQ(stats.junk_lines, 4u);
}

TEST(LenientReaderTest, DataAfterEofIsIgnoredAndNoted) {
  const std::vector<std::pair<std::string, uint64_t>> cases = {
      {"0\nEOF\nignore\ninvalid\n0\nLINE\n", 1},
      {"0\nEOF\n\r\n  \n\x1a", 0},
      {"0\nEOF", 0},
  };
  for (const auto& [data, after] : cases) {
    ReadStats stats;
    EXPECT_EQ(ReadMemory(data, &stats), (std::vector<Pair>{{0, "EOF", 1}})) << data;
    EXPECT_EQ(stats.after_eof, after) << data;
  }
}

TEST(LenientReaderTest, AMissingEofIsSupplied) {
  const std::vector<std::pair<std::string, std::vector<Pair>>> cases = {
      {"0\nSECTION\n2\nENTITIES\n", {{0, "SECTION", 1}, {2, "ENTITIES", 3}, {0, "EOF", 5}}},
      // A code line without its value line at the end.
      {"0\nSECTION\n2\n", {{0, "SECTION", 1}, {0, "EOF", 4}}},
      {"", {{0, "EOF", 1}}},
  };
  for (const auto& [data, expected] : cases) {
    ReadStats stats;
    EXPECT_EQ(ReadMemory(data, &stats), expected) << data;
    EXPECT_TRUE(stats.supplied_eof) << data;
  }
}

TEST(LenientReaderTest, DecimalCommasInRealsBecomePoints) {
  const std::string data = "10\n-6,63671875\n20\n0,5\n1\nA, B\n70\n1,5\n40\n1,234.5\n0\nEOF\n";
  ReadStats stats;
  const std::vector<Pair> expected = {{10, "-6.63671875", 1}, {20, "0.5", 3},      {1, "A, B", 5},
                                      {70, "1,5", 7},          {40, "1,234.5", 9}, {0, "EOF", 11}};
  EXPECT_EQ(ReadMemory(data, &stats), expected);
  EXPECT_EQ(stats.decimal_commas, 2u);
}

TEST(LenientReaderTest, RewindReadsTheSamePairsAgain) {
  const std::string data = "0\nSECTION\njunk\n10\n1,5\n0\nEOF\nmore\n";
  LenientReader reader;
  std::string error;
  ASSERT_TRUE(reader.OpenMemory(data, "mem.dxf", &error));
  const std::vector<Pair> first = ReadAll(reader);
  const ReadStats stats = reader.stats();
  ASSERT_TRUE(reader.Rewind());
  EXPECT_EQ(ReadAll(reader), first);
  EXPECT_EQ(reader.stats().junk_lines, stats.junk_lines);
  EXPECT_EQ(reader.stats().decimal_commas, 1u);
  EXPECT_EQ(reader.stats().after_eof, 1u);
}

TEST(LenientReaderTest, InputsThatAreNoDxfAtAll) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"", false},
      {"hello\nworld\n", false},
      {"1\n2\n3\n4\n", false},
      {"\x89PNG\r\n\x1a\n\0\0\0\rIHDR", false},
      {"0\nEOF\n", true},
      {"junk\n0\nLINE\n8\n0\n", true},
  };
  for (const auto& [data, dxf] : cases) {
    LenientReader reader;
    std::string error;
    ASSERT_TRUE(reader.OpenMemory(data, "mem.dxf", &error));
    ReadAll(reader);
    EXPECT_EQ(reader.looks_like_dxf(), dxf) << data;
    EXPECT_EQ(reader.not_dxf_reason() == nullptr, dxf) << data;
  }
}

TEST(LenientReaderTest, OpenErrorsNameTheFileAndTheReason) {
  LenientReader reader;
  std::string error;
  EXPECT_FALSE(reader.Open("/nonexistent/dir/x.dxf", &error));
  EXPECT_EQ(error, "/nonexistent/dir/x.dxf: No such file or directory");
  EXPECT_FALSE(reader.Open("/", &error));
  EXPECT_EQ(error, "/: is a directory");
}

TEST(LenientReaderTest, AFileLargerThanTheBufferReadsLikeMemory) {
  // Pairs straddle the block boundaries (2.4 MB of CR LF lines, two lines a pair).
  std::string data;
  for (int i = 0; i < 200000; ++i) {
    data += i % 3 == 0 ? "  0\r\nLINE\r\n" : " 10\r\n";
    if (i % 3 != 0) data += std::to_string(i) + ".25\r\n";
  }
  data += "  0\r\nEOF\r\n";
  char path[] = "/tmp/lenient-reader-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
  close(fd);
  LenientReader file_reader;
  std::string error;
  ASSERT_TRUE(file_reader.Open(path, &error)) << error;
  const std::vector<Pair> from_file = ReadAll(file_reader);
  EXPECT_FALSE(file_reader.failed());
  unlink(path);
  const std::vector<Pair> from_memory = ReadMemory(data);
  ASSERT_EQ(from_file.size(), 200001u);
  EXPECT_EQ(from_file, from_memory);
  EXPECT_EQ(from_file[200000], (Pair{0, "EOF", 2 * 200000 + 1}));
}

TEST(ParseRealTest, NumbersAndNonFiniteSpellings) {
  struct Case {
    const char* text;
    bool ok;
    double value;  // NaN: expect not a number
  };
  const double nan = std::nan("");
  const double inf = HUGE_VAL;
  const Case cases[] = {
      {"1.5", true, 1.5},        {"  -2.25\t", true, -2.25}, {"+3", true, 3},       {"1e3", true, 1000},
      {".5", true, 0.5},         {"5.", true, 5},            {"0,5", true, 0.5},    {"1.5e", true, 1.5},
      {"12abc", true, 12},       {"1e999", true, inf},       {"-1e999", true, -inf}, {"1e-999", true, 0},
      {"nan", true, nan},        {"-NaN", true, nan},        {"inf", true, inf},    {"-Infinity", true, -inf},
      {"1.#IND", true, nan},     {"-1.#IND00", true, nan},   {"1.#QNAN", true, nan}, {"1.#INF", true, inf},
      {"-1.#INF", true, -inf},   {"", false, 0},             {"abc", false, 0},     {"-", false, 0},
      {".", false, 0},           {"e5", false, 0},
  };
  for (const Case& c : cases) {
    double value = 42;
    EXPECT_EQ(ParseReal(c.text, &value), c.ok) << c.text;
    if (!c.ok) continue;
    if (std::isnan(c.value)) {
      EXPECT_TRUE(std::isnan(value)) << c.text;
    } else {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(ParseIntTest, IntegersAndWholeRealValues) {
  struct Case {
    const char* text;
    bool ok;
    long value;
  };
  const Case cases[] = {
      {"0", true, 0},     {"  -12 ", true, -12}, {"+7", true, 7},   {"1.0", true, 1},   {"256.000", true, 256},
      {"1e2", true, 100}, {"1,0", true, 1},      {"1.5", false, 0}, {"abc", false, 0},  {"", false, 0},
      {"nan", false, 0},  {"1e30", false, 0},
  };
  for (const Case& c : cases) {
    long value = 42;
    EXPECT_EQ(ParseInt(c.text, &value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

}  // namespace
}  // namespace orvin::prep
