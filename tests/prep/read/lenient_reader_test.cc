// The lenient reader on small in-memory and on-disk inputs: line ends, code
// line forms, junk lines, the end of the data, numbers, the open errors,
// binary files of both code widths and the encodings of texts.
#include "prep/read/lenient_reader.h"
#include "prep/read/text_decoder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace orvin::prep {
namespace {

// Feeds small DXF inputs to LenientReader and compares the pairs it gives, together with its
// statistics, with lists written by hand. ReadAll drains an open reader into owned Pair values,
// and ReadMemory wraps it for data in memory; tests that need a file go through WriteTemp. For
// binary input, BinaryDxf and AsciiDxf write one list of pairs in both forms, so that the two
// readings can be compared. The line of a pair is that of its code line, counted from 1, or the
// ordinal of the pair in a binary file. Statistics are looked at after the last pair, as they grow
// during reading. The last tests call the UTF-8 and number helpers directly.
struct Pair {
  int code;
  std::string text;
  uint64_t line;
  // Equality takes in the line, so comparing two lists also checks the position given to each
  // pair.
  bool operator==(const Pair&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Pair. A
// failure then shows a pair as 10/"1.5"@7.
void PrintTo(const Pair& p, std::ostream* os) { *os << p.code << "/\"" << p.text << "\"@" << p.line; }

// Next returns false at the end and also on a read error, so a caller that cares asks failed()
// afterwards. The reader stays with the caller for that and for its statistics. Each text is
// copied, so the list does not depend on what the reader does with its buffer.
std::vector<Pair> ReadAll(LenientReader& reader) {
  std::vector<Pair> pairs;
  SourcePair pair{};
  while (reader.Next(&pair)) pairs.push_back({pair.code, std::string(pair.text), pair.line});
  return pairs;
}

// Uses EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
// function that returns one.
std::vector<Pair> ReadMemory(const std::string& data, ReadStats* stats = nullptr) {
  LenientReader reader;
  std::string error;
  EXPECT_TRUE(reader.OpenMemory(data, "mem.dxf", &error)) << error;
  std::vector<Pair> pairs = ReadAll(reader);
  EXPECT_FALSE(reader.failed());
  // Copied after the pairs are drained, so that the counts cover the whole input.
  if (stats != nullptr) *stats = reader.stats();
  return pairs;
}

// The caller must unlink the returned path.
std::string WriteTemp(const std::string& data) {
  // mkstemp writes the final name over the X's, so this has to be a writable array and not a
  // pointer to a literal.
  char path[] = "/tmp/lenient-reader-XXXXXX";
  const int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  // write may take fewer bytes than asked; the comparison reports that instead of leaving a short
  // file to confuse the test.
  EXPECT_EQ(write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
  close(fd);
  return path;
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
    // Equal pairs alone would not show that nothing was skipped on the way; a zero count does.
    EXPECT_EQ(stats.junk_lines, 0u) << what;
    // The last line may lack its line end, and its EOF must still count as read and not as
    // supplied.
    EXPECT_FALSE(stats.supplied_eof) << what;
  }
}

TEST(LenientReaderTest, TextsKeepTheirBlanksNumbersAndZeroGroupsLoseThem) {
  // The empty line after code 8 stands where a value is due, so it is an empty text and not junk.
  // Groups 0, 40 and 70 lose their outer blanks; groups 1 and 999 keep them.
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
  const std::vector<Pair> expected = {{0, "SECTION", 1}, {2, "ENTITIES", 5}, {0, "ENDSEC", 9}, {0, "EOF", 9}};
  EXPECT_EQ(ReadMemory(data, &stats), expected);
  EXPECT_EQ(stats.junk_lines, 4u);
}

TEST(LenientReaderTest, CodeLineForms) {
  // Each form stands where a code is due, before the value line "X"; a junk
  // form is skipped, and "X" then fails as a code line too.
  const std::vector<std::pair<std::string, int>> valid = {
      {"  0", 0},     {" 10", 10},  {"999", 999}, {"0", 0},       {"10 \t", 10}, {"\t10", 10},
      {" 0 ", 0},     {"+10", 10},  {"-5", -5},   {"0010", 10},   {"123456", 123456},
      {"  -5 ", -5},  {"1001", 1001}};
  // A code may have a sign, leading zeros and blanks around it: "0010" is 10. Six digits are still
  // a code; the seven of "1234567" below are junk.
  for (const auto& [form, code] : valid) {
    ReadStats stats;
    const std::vector<Pair> expected = {{code, "X", 1}, {0, "EOF", 3}};
    EXPECT_EQ(ReadMemory(form + "\nX\n0\nEOF\n", &stats), expected) << '"' << form << '"';
    EXPECT_EQ(stats.junk_lines, 0u) << '"' << form << '"';
  }
  // The loop variable is a std::string so that the literals can be joined with +.
  for (const std::string form : {"1 2", "  a", " 1a", "1.5", "", "   ", "+", "- 5", "1234567", "12 3"}) {
    ReadStats stats;
    EXPECT_EQ(ReadMemory(form + "\nX\n0\nEOF\n", &stats), (std::vector<Pair>{{0, "EOF", 3}}))
        << '"' << form << '"';
    EXPECT_EQ(stats.junk_lines, 2u) << '"' << form << '"';
  }
}

TEST(LenientReaderTest, DataAfterEofIsIgnoredAndNoted) {
  // The first row has four lines after its EOF but expects 1, so the number is not a count of
  // lines. Blank lines and a final 0x1A byte do not count as data.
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

TEST(LenientReaderTest, AMissingEofOrEndsecIsSupplied) {
  // supplied_endsec is a count, as several sections of one input may lack their end, while only
  // one EOF can be supplied.
  struct Case {
    std::string data;
    std::vector<Pair> expected;
    bool supplied_eof;
    uint64_t supplied_endsec;
  };
  const std::vector<Case> cases = {
      {"0\nSECTION\n2\nENTITIES\n", {{0, "SECTION", 1}, {2, "ENTITIES", 3}, {0, "ENDSEC", 5}, {0, "EOF", 5}},
       true, 1},
      // A code line without its value line at the end.
      {"0\nSECTION\n2\n", {{0, "SECTION", 1}, {0, "ENDSEC", 4}, {0, "EOF", 4}}, true, 1},
      {"", {{0, "EOF", 1}}, true, 0},
      // An ENTITIES-only file without SECTION has no section to end.
      {"0\nLINE\n8\n0\n", {{0, "LINE", 1}, {8, "0", 3}, {0, "EOF", 5}}, true, 0},
      {"0\nSECTION\n2\nHEADER\n0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n",
       {{0, "SECTION", 1}, {2, "HEADER", 3}, {0, "ENDSEC", 5}, {0, "SECTION", 5}, {2, "ENTITIES", 7},
        {0, "ENDSEC", 9}, {0, "EOF", 11}},
       false, 1},
      {"0\nSECTION\n2\nENTITIES\n0\nEOF\n", {{0, "SECTION", 1}, {2, "ENTITIES", 3}, {0, "ENDSEC", 5}, {0, "EOF", 5}},
       false, 1},
      // A stray ENDSEC opens nothing.
      {"0\nENDSEC\n0\nEOF\n", {{0, "ENDSEC", 1}, {0, "EOF", 3}}, false, 0},
  };
  for (const Case& c : cases) {
    ReadStats stats;
    EXPECT_EQ(ReadMemory(c.data, &stats), c.expected) << c.data;
    EXPECT_EQ(stats.supplied_eof, c.supplied_eof) << c.data;
    EXPECT_EQ(stats.supplied_endsec, c.supplied_endsec) << c.data;
  }
}

TEST(LenientReaderTest, DecimalCommasInRealsBecomePoints) {
  const std::string data = "10\n-6,63671875\n20\n0,5\n1\nA, B\n70\n1,5\n40\n1,234.5\n0\nEOF\n";
  ReadStats stats;
  // Only the reals of groups 10 and 20 change, which makes the count 2. Group 1 is text and group
  // 70 an integer, so their commas stay; "1,234.5" already has a point, so its comma is not taken
  // for a decimal one.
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
  // A copy, so that the numbers of the first pass are still there to compare after the second.
  const ReadStats stats = reader.stats();
  ASSERT_TRUE(reader.Rewind());
  EXPECT_EQ(ReadAll(reader), first);
  // Rewind must also restart the counters. If they ran on, the second pass would end with two junk
  // lines and two decimal commas instead of one of each.
  EXPECT_EQ(reader.stats().junk_lines, stats.junk_lines);
  EXPECT_EQ(reader.stats().decimal_commas, 1u);
  EXPECT_EQ(reader.stats().after_eof, 1u);
}

TEST(LenientReaderTest, InputsThatAreNoDxfAtAll) {
  // An empty reason means that the input passes for DXF. The number of lines read includes junk:
  // the row with "junk" and two pairs says 5.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "the file is empty"},
      {"hello\nworld\n", "no line is a group code"},
      {"\x89PNG\r\n\x1a\n", "no line is a group code"},
      // Pairs, but none in a section: an older format, or entities alone.
      {"1\n2\n3\n4\n", "no SECTION found; 4 lines read"},
      {"0\nEOF\n", "no SECTION found; 2 lines read"},
      {"junk\n0\nLINE\n8\n0\n", "no SECTION found; 5 lines read"},
      {"999\nnote\n0\nSECTION\n2\nENTITIES\n", ""},
      {"junk\n0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n", ""},
  };
  for (const auto& [data, reason] : cases) {
    LenientReader reader;
    std::string error;
    // Opening succeeds even for empty or foreign data; the verdict comes from the reading.
    ASSERT_TRUE(reader.OpenMemory(data, "mem.dxf", &error));
    // The pairs are dropped. This call only drives the reader to the end, so that it has seen
    // whether there is a SECTION.
    ReadAll(reader);
    EXPECT_EQ(reader.not_dxf_reason(), reason) << data;
    EXPECT_EQ(reader.looks_like_dxf(), reason.empty()) << data;
  }
}

TEST(LenientReaderTest, TheRepairsSayWhere) {
  // The fields from section to dangling describe where the data stopped, and stay empty or zero if
  // the input has its own EOF. The last two are about sections that were not ended before the next
  // SECTION or the EOF.
  struct Case {
    std::string data;
    uint64_t end_line;  // 0: the input has its 0/EOF
    std::string section;
    std::string entity;
    uint64_t entity_line;
    bool dangling;
    uint64_t unended;
    uint64_t first_unended;
  };
  const std::vector<Case> cases = {
      {"0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nA\n10\n", 9, "ENTITIES", "LINE", 5, true, 0, 0},
      {"0\nSECTION\n2\nTABLES\n", 4, "TABLES", "", 0, false, 0, 0},
      {"0\nSECTION\n0\nLINE\n", 4, "", "LINE", 3, false, 0, 0},
      {"0\nSECTION\n2\nENTITIES\n0\nENDSEC\n", 6, "", "", 0, false, 0, 0},
      {"0\nSECTION\n2\nHEADER\n0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n", 0, "", "", 0, false, 1, 5},
      {"0\nSECTION\n2\nA\n0\nSECTION\n2\nB\n0\nEOF\n", 0, "", "", 0, false, 2, 5},
  };
  for (const Case& c : cases) {
    ReadStats stats;
    ReadMemory(c.data, &stats);
    EXPECT_EQ(stats.supplied_eof, c.end_line != 0) << c.data;
    EXPECT_EQ(stats.end_line, c.end_line) << c.data;
    // Either name is enough to show an open section: the third row has a SECTION without a name,
    // and only its LINE tells.
    EXPECT_EQ(stats.ended_in_section, !c.section.empty() || !c.entity.empty()) << c.data;
    EXPECT_EQ(stats.open_section, c.section) << c.data;
    EXPECT_EQ(stats.open_entity, c.entity) << c.data;
    EXPECT_EQ(stats.open_entity_line, c.entity_line) << c.data;
    EXPECT_EQ(stats.dangling_code, c.dangling) << c.data;
    EXPECT_EQ(stats.unended_sections, c.unended) << c.data;
    EXPECT_EQ(stats.first_unended_line, c.first_unended) << c.data;
  }
  // An entity that began blocks before the end, in a file and in memory.
  std::string long_entity = "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n";
  while (long_entity.size() < (std::size_t{3} << 20)) long_entity += " 10\n1.5\n";
  const std::string path = WriteTemp(long_entity);
  for (const bool from_file : {true, false}) {
    LenientReader reader;
    std::string error;
    ASSERT_TRUE(from_file ? reader.Open(path.c_str(), &error) : reader.OpenMemory(long_entity, "mem", &error));
    ReadAll(reader);
    // The name and its line must outlast the data they were read from, so the reader has to keep
    // them by itself while it goes on through the file.
    EXPECT_STREQ(reader.stats().open_entity, "POLYLINE") << from_file;
    EXPECT_EQ(reader.stats().open_entity_line, 5u) << from_file;
    EXPECT_STREQ(reader.stats().open_section, "ENTITIES") << from_file;
  }
  unlink(path.c_str());

  ReadStats stats;
  ReadMemory("x\n0\nSECTION\n2\nENTITIES\ny\nz\n0\nENDSEC\n0\nEOF\n", &stats);
  EXPECT_EQ(stats.junk_lines, 3u);  // x, y and z
  EXPECT_EQ(stats.first_junk_line, 1u);
  EXPECT_EQ(stats.sections, 1u);
}

TEST(LenientReaderTest, OpenErrorsNameTheFileAndTheReason) {
  LenientReader reader;
  std::string error;
  EXPECT_FALSE(reader.Open("/nonexistent/dir/x.dxf", &error));
  // The whole message is compared, so a second failure must replace the text of the first and not
  // add to it. The reader is used again after a failed Open.
  EXPECT_EQ(error, "/nonexistent/dir/x.dxf: No such file or directory");
  EXPECT_FALSE(reader.Open("/", &error));
  EXPECT_EQ(error, "/: is a directory");
}

TEST(LenientReaderTest, AFileLargerThanTheBufferReadsLikeMemory) {
  // Pairs straddle the block boundaries (2.4 MB of CR LF lines, two lines a pair).
  std::string data;
  // Every third pair is a LINE and the others are reals of growing length, so block boundaries
  // fall at changing places within the pairs.
  for (int i = 0; i < 200000; ++i) {
    data += i % 3 == 0 ? "  0\r\nLINE\r\n" : " 10\r\n";
    if (i % 3 != 0) data += std::to_string(i) + ".25\r\n";
  }
  data += "  0\r\nEOF\r\n";
  const std::string path = WriteTemp(data);
  LenientReader file_reader;
  std::string error;
  ASSERT_TRUE(file_reader.Open(path.c_str(), &error)) << error;
  const std::vector<Pair> from_file = ReadAll(file_reader);
  EXPECT_FALSE(file_reader.failed());
  unlink(path.c_str());
  const std::vector<Pair> from_memory = ReadMemory(data);
  ASSERT_EQ(from_file.size(), 200001u);
  EXPECT_EQ(from_file, from_memory);
  EXPECT_EQ(from_file[200000], (Pair{0, "EOF", 2 * 200000 + 1}));
}

// --- binary files -----------------------------------------------------------

// A binary DXF file made here from (code, text) pairs: the sentinel, then per
// pair the code in `width` bytes (with one-byte codes, 255 and two more bytes
// for codes from 255 on) and the value in the form DXF gives that code:
// reals as doubles, 16/32/64-bit integers, booleans as one byte, chunks as a
// length byte and the bytes, everything else as a NUL-terminated text.
void PutLittleEndian(std::string* out, uint64_t value, int bytes) {
  // Low byte first: 10 in two bytes is 0A 00. A negative number cast to uint64_t keeps its two's
  // complement bytes, so -1 becomes FF FF.
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Takes the values as text and converts them by code, so the same list can also go to AsciiDxf. A
// text must not hold a NUL, as that ends it in the file.
std::string BinaryDxf(int width, const std::vector<std::pair<int, std::string>>& pairs) {
  // The length is given because the sentinel ends in a NUL: 18 letters and blanks, CR, LF, 0x1A
  // and NUL make 22. Without it the string would stop before the NUL.
  std::string out("AutoCAD Binary DXF\r\n\x1a\0", 22);
  for (const auto& [code, text] : pairs) {
    if (width == 2) {
      PutLittleEndian(&out, static_cast<uint64_t>(code), 2);
    } else if (code < 255) {
      out.push_back(static_cast<char>(code));
    } else {
      // The byte 0xFF announces a two-byte code, so 255 itself cannot be written as one byte. Code
      // 999 becomes FF E7 03.
      out.push_back('\xFF');
      PutLittleEndian(&out, static_cast<uint64_t>(code), 2);
    }
    const bool real = (code >= 10 && code <= 59) || (code >= 1010 && code <= 1059);
    if (real) {
      const double value = std::strtod(text.c_str(), nullptr);
      uint64_t bits = 0;
      // memcpy takes the bits of the double as they are; a cast to uint64_t would convert the
      // number instead.
      std::memcpy(&bits, &value, sizeof bits);
      PutLittleEndian(&out, bits, 8);
    } else if ((code >= 60 && code <= 79) || (code >= 90 && code <= 99) || code == 1071 ||
               (code >= 160 && code <= 169) || (code >= 290 && code <= 299)) {
      // The tests run from low codes up, with 1071 caught beside the nineties: 62 takes 2 bytes,
      // 90 and 1071 take 4, 160 takes 8 and 290 takes 1.
      const int bytes = code < 80 ? 2 : code < 100 || code == 1071 ? 4 : code < 170 ? 8 : 1;
      PutLittleEndian(&out, static_cast<uint64_t>(std::strtoll(text.c_str(), nullptr, 10)), bytes);
    } else if (code >= 310 && code <= 319) {
      // The text has two hex digits a byte, so "00FF10AB" becomes the length 04 and then 00 FF 10
      // AB. It needs an even number of digits and at most 255 bytes, as the length is one byte.
      out.push_back(static_cast<char>(text.size() / 2));
      for (std::size_t i = 0; i < text.size(); i += 2) {
        out.push_back(static_cast<char>(std::strtol(text.substr(i, 2).c_str(), nullptr, 16)));
      }
    } else {
      out += text;
      out.push_back('\0');
    }
  }
  return out;
}

std::string AsciiDxf(const std::vector<std::pair<int, std::string>>& pairs) {
  std::string out;
  for (const auto& [code, text] : pairs) {
    char code_line[16];
    // Codes are padded to three places, so 0 becomes "  0", while 1071 simply takes four. Sixteen
    // bytes hold any int with the line end and the NUL.
    std::snprintf(code_line, sizeof code_line, "%3d\n", code);
    out += code_line;
    out += text + "\n";
  }
  return out;
}

// Every value form, codes from both sides of 255, a comment first (so that
// the code width cannot be told from a 0 group) and a text in the header's
// code page. The reals are written in their shortest round-trip form, which
// is the text the reader gives binary reals.
const std::vector<std::pair<int, std::string>> kTwinPairs = {
    {999, "made by hand"}, {0, "SECTION"},    {2, "HEADER"},        {9, "$ACADVER"},
    {1, "AC1015"},         {9, "$DWGCODEPAGE"}, {3, "ANSI_1252"},   {9, "$EXTMIN"},
    {10, "-1.5"},          {20, "1e20"},      {30, "0"},            {0, "ENDSEC"},
    {0, "SECTION"},        {2, "ENTITIES"},   {0, "LINE"},          {5, "2F"},
    {8, "W\xE4nde"},       {10, "0.1"},       {20, "-0.25"},        {30, "3.0000000000000004"},
    {11, "1e-07"},         {21, "123456789012"}, {31, "-0"},        {62, "-1"},
    {70, "32767"},         {90, "-2147483648"}, {160, "1234567890123"}, {290, "1"},
    {310, "00FF10AB"},     {1001, "ORVIN"},   {1000, ""},           {1040, "2.5"},
    {1071, "70000"},       {0, "ENDSEC"},     {0, "EOF"},
};

// Drops the lines, since an ASCII file counts lines and a binary one counts pairs, so they differ
// between twins.
std::vector<std::pair<int, std::string>> CodesAndTexts(const std::vector<Pair>& pairs) {
  std::vector<std::pair<int, std::string>> out;
  for (const Pair& p : pairs) out.emplace_back(p.code, p.text);
  return out;
}

TEST(LenientReaderBinaryTest, ABinaryFileAndItsAsciiTwinGiveTheSamePairs) {
  // Index 16 below is the pair of code 8, the one text with a byte outside ASCII; adding a pair
  // before it in kTwinPairs moves the index.
  std::vector<std::pair<int, std::string>> expected = kTwinPairs;
  expected[16].second = "W\xC3\xA4nde";  // the ANSI_1252 text in UTF-8
  ReadStats ascii_stats;
  EXPECT_EQ(CodesAndTexts(ReadMemory(AsciiDxf(kTwinPairs), &ascii_stats)), expected);
  EXPECT_FALSE(ascii_stats.binary);
  for (int width : {1, 2}) {
    const std::string binary = BinaryDxf(width, kTwinPairs);
    LenientReader reader;
    std::string error;
    ASSERT_TRUE(reader.OpenMemory(binary, "bin.dxf", &error)) << error;
    const std::vector<Pair> pairs = ReadAll(reader);
    EXPECT_EQ(CodesAndTexts(pairs), expected) << width;
    EXPECT_EQ(pairs.back().line, kTwinPairs.size()) << width;  // the pair's ordinal
    EXPECT_TRUE(reader.stats().binary);
    EXPECT_EQ(reader.stats().code_width, width);
    EXPECT_STREQ(reader.stats().code_page, "ANSI_1252");
    EXPECT_FALSE(reader.stats().supplied_eof);
    // A second pass must give the same texts and ordinals, so the ordinal has to start again as
    // well.
    ASSERT_TRUE(reader.Rewind());
    EXPECT_EQ(ReadAll(reader), pairs) << width;
  }
}

TEST(LenientReaderBinaryTest, NonFiniteRealsReadAsNotANumber) {
  const std::vector<std::pair<int, std::string>> pairs = {
      {0, "POINT"}, {10, "nan"}, {20, "inf"}, {30, "-inf"}, {0, "EOF"}};
  const std::vector<Pair> read = ReadMemory(BinaryDxf(2, pairs));
  ASSERT_EQ(read.size(), 5u);
  double value = 0;
  // The texts go through ParseReal because their spelling is left open, and because a NaN equals
  // nothing, not even itself. The infinities must keep their signs.
  ASSERT_TRUE(ParseReal(read[1].text, &value));
  EXPECT_TRUE(std::isnan(value)) << read[1].text;
  ASSERT_TRUE(ParseReal(read[2].text, &value));
  EXPECT_EQ(value, HUGE_VAL) << read[2].text;
  ASSERT_TRUE(ParseReal(read[3].text, &value));
  EXPECT_EQ(value, -HUGE_VAL) << read[3].text;
}

TEST(LenientReaderBinaryTest, ATruncatedFileGivesThePairsBeforeTheCutAndASuppliedEof) {
  for (int width : {1, 2}) {
    const std::string binary = BinaryDxf(width, kTwinPairs);
    const std::vector<Pair> full = ReadMemory(binary);
    // From the fourth pair on: the code width is told from the first pairs,
    // and a few bytes of them can be read either way.
    for (std::size_t size = 22 + 40; size < binary.size(); ++size) {
      ReadStats stats;
      std::vector<Pair> cut = ReadMemory(binary.substr(0, size), &stats);
      ASSERT_FALSE(cut.empty());
      // Only a cut before the NUL of the last text leaves the EOF whole.
      EXPECT_EQ(stats.supplied_eof, size + 1 < binary.size()) << width << " " << size;
      // A cut inside a section gets the section's ENDSEC before the EOF,
      // both with the ordinal after the last pair read.
      ASSERT_GE(cut.size(), 2u);
      if (stats.supplied_endsec == 1) {
        EXPECT_EQ(cut[cut.size() - 2], (Pair{0, "ENDSEC", cut.back().line})) << width << " " << size;
        // Taking out the supplied ENDSEC makes the remaining pairs line up by index with those of
        // the full file.
        cut.erase(cut.end() - 2);
      } else {
        EXPECT_EQ(stats.supplied_endsec, 0u) << width << " " << size;
      }
      // The EOF has the ordinal after the pairs read, which equals the size of the list once the
      // ENDSEC is gone: with 10 pairs read it is the 11th.
      EXPECT_EQ(cut.back(), (Pair{0, "EOF", cut.size()})) << width << " " << size;
      // Every pair but the last read one is whole; a text cut by the end is
      // kept as far as it goes.
      for (std::size_t i = 0; i + 2 < cut.size(); ++i) EXPECT_EQ(cut[i], full[i]) << width << " " << size;
      if (cut.size() >= 2) {
        const Pair& last = cut[cut.size() - 2];
        EXPECT_EQ(last.code, full[cut.size() - 2].code) << width << " " << size;
        // rfind with position 0 looks only at the start, so this asks that the last text be a
        // beginning of the full one, as "ENT" is of "ENTITIES".
        EXPECT_EQ(full[cut.size() - 2].text.rfind(last.text, 0), 0u) << width << " " << size;
      }
    }
  }
}

TEST(LenientReaderTest, StandardInputIsSpooledSoThatRewindWorks) {
  const std::string binary = BinaryDxf(2, kTwinPairs);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // All bytes go in before anything reads the pipe, so they must fit into its buffer, or write
  // would block for good. The list makes only a few hundred bytes.
  ASSERT_EQ(write(fds[1], binary.data(), binary.size()), static_cast<ssize_t>(binary.size()));
  // Closing the write end lets the reader meet the end of its input; with it open, reading would
  // wait for more.
  close(fds[1]);
  const int saved_stdin = dup(0);
  ASSERT_GE(saved_stdin, 0);
  ASSERT_EQ(dup2(fds[0], 0), 0);
  close(fds[0]);
  LenientReader reader;
  std::string error;
  const bool opened = reader.Open("-", &error);
  // Standard input is put back before the assertion, so that a failed Open does not leave later
  // tests with the pipe as descriptor 0.
  dup2(saved_stdin, 0);
  close(saved_stdin);
  ASSERT_TRUE(opened) << error;
  const std::vector<Pair> first = ReadAll(reader);
  EXPECT_EQ(first, ReadMemory(binary));
  // A pipe cannot be read twice, so a second pass works only if the reader has kept the data
  // itself.
  ASSERT_TRUE(reader.Rewind());
  EXPECT_EQ(ReadAll(reader), first);
  EXPECT_FALSE(reader.failed());
}

TEST(LenientReaderTest, AValueLongerThanTheBufferIsCutAndTheNextPairFollows) {
  // The value is longer than the reader keeps. The checks below bound the cut between 1000000 and
  // 1499999 bytes and leave the exact limit open.
  const std::string long_text(1500000, 'x');
  const std::vector<std::pair<int, std::string>> pairs = {
      {0, "TEXT"}, {1, long_text}, {8, "0"}, {0, "EOF"}};
  for (const std::string& data : {AsciiDxf(pairs), BinaryDxf(2, pairs)}) {
    const std::string path = WriteTemp(data);
    LenientReader reader;
    std::string error;
    ASSERT_TRUE(reader.Open(path.c_str(), &error)) << error;
    const std::vector<Pair> read = ReadAll(reader);
    unlink(path.c_str());
    ASSERT_EQ(read.size(), 4u) << reader.stats().binary;
    EXPECT_EQ(read[1].code, 1);
    EXPECT_GE(read[1].text.size(), 1000000u);
    EXPECT_LT(read[1].text.size(), long_text.size());
    // No line end, NUL or byte of the following pair may have slipped into the kept part.
    EXPECT_EQ(read[1].text.find_first_not_of('x'), std::string::npos);
    // The rest of the long value must be passed over up to its end. If it were left in place, the
    // x's would be taken for the next code.
    EXPECT_EQ(CodesAndTexts({read[2], read[3]}), (std::vector<std::pair<int, std::string>>{{8, "0"}, {0, "EOF"}}));
    EXPECT_EQ(reader.stats().cut_lines, 1u);
    EXPECT_FALSE(reader.stats().supplied_eof);
  }
}

// --- encodings of texts ----------------------------------------------------

TEST(LenientReaderTest, TextsAreDecodedFromTheEncodingTheHeaderDeclares) {
  struct Case {
    const char* acadver;   // null: no HEADER section
    const char* codepage;  // null: no $DWGCODEPAGE
    const char* raw;
    const char* utf8;
    uint64_t invalid;
    const char* code_page;
  };
  const char* undeclared = "undeclared (UTF-8, else ANSI_1252)";
  // Some literals are split, as in "Ma\xDF" "e", because a hex escape runs on through all hex
  // digits and would take in the e. The row with two bad bytes in one text expects 1: texts are
  // counted, not bytes. The page name is reported in capitals, DOS932 for dos932.
  const Case cases[] = {
      {"AC1009", "ANSI_1252", "Ma\xDF" "e 20\x80", "Ma\xC3\x9F" "e 20\xE2\x82\xAC", 0, "ANSI_1252"},
      {"AC1015", "ANSI_1251", "\xCF\xF0\xE8", "\xD0\x9F\xD1\x80\xD0\xB8", 0, "ANSI_1251"},
      {"AC1012", "dos932", "\x93\xFA\x96\x7B", "\xE6\x97\xA5\xE6\x9C\xAC", 0, "DOS932"},
      // A byte that the page leaves undefined.
      {"AC1009", "ANSI_1252", "a\x81" "b", "a\xEF\xBF\xBD" "b", 1, "ANSI_1252"},
      {"AC1015", "ANSI_1251", "\x98", "\xEF\xBF\xBD", 1, "ANSI_1251"},
      // Release 2007 and later: UTF-8 whatever the page says.
      {"AC1021", "ANSI_1252", "Ma\xC3\x9F", "Ma\xC3\x9F", 0, "UTF-8"},
      {"AC1024", "ANSI_1252", "\xFFok\xC3", "\xEF\xBF\xBDok\xEF\xBF\xBD", 1, "UTF-8"},
      // Escapes are ASCII and stay as written.
      {"AC1009", "ANSI_1252", "\\U+00DF \\M+18140", "\\U+00DF \\M+18140", 0, "ANSI_1252"},
      // Undeclared, or a page iconv does not know: UTF-8 where valid, else ANSI_1252.
      {nullptr, nullptr, "Ma\xC3\x9F" "e", "Ma\xC3\x9F" "e", 0, undeclared},
      {nullptr, nullptr, "Ma\xDF" "e", "Ma\xC3\x9F" "e", 0, undeclared},
      {"AC1009", nullptr, "\xB0", "\xC2\xB0", 0, undeclared},
      {"AC1009", "ANSI_9999", "\xB0", "\xC2\xB0", 0, "ANSI_9999 (unknown: UTF-8, else ANSI_1252)"},
  };
  for (const Case& c : cases) {
    std::string data;
    // Without a version the whole HEADER is left out, so a page in such a row would have no
    // effect.
    if (c.acadver != nullptr) {
      data += "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\n" + std::string(c.acadver) + "\n";
      if (c.codepage != nullptr) data += "9\n$DWGCODEPAGE\n3\n" + std::string(c.codepage) + "\n";
      data += "0\nENDSEC\n";
    }
    data += "0\nSECTION\n2\nENTITIES\n0\nTEXT\n1\n" + std::string(c.raw) + "\n0\nENDSEC\n0\nEOF\n";
    ReadStats stats;
    const std::vector<Pair> pairs = ReadMemory(data, &stats);
    // Counted from the end, where the text is followed by ENDSEC and EOF, because the number of
    // header pairs before it differs from row to row.
    const std::size_t text = pairs.size() - 3;
    ASSERT_EQ(pairs[text].code, 1) << c.raw;
    EXPECT_EQ(pairs[text].text, c.utf8) << c.raw;
    EXPECT_EQ(stats.invalid_texts, c.invalid) << c.raw;
    EXPECT_STREQ(stats.code_page, c.code_page) << c.raw;
  }
}

TEST(LenientReaderTest, AHeaderAfterTheEntitiesDeclaresNothing) {
  // Read as ANSI_1251 the text would be "Maпџe"; undeclared, valid UTF-8 stays.
  const std::string data =
      "0\nSECTION\n2\nENTITIES\n0\nTEXT\n1\nMa\xC3\x9F" "e\n0\nENDSEC\n"
      "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n9\n$DWGCODEPAGE\n3\nANSI_1251\n0\nENDSEC\n0\nEOF\n";
  const std::vector<Pair> pairs = ReadMemory(data);
  ASSERT_GE(pairs.size(), 4u);
  EXPECT_EQ(pairs[3], (Pair{1, "Ma\xC3\x9F" "e", 7}));
}

TEST(AppendUtf8Test, EachLengthOfSequence) {
  // 0x7F and 0x7FF are the last code points of one and two bytes, and 0x10FFFF is the last of all.
  // 0xE9 splits into 00011 and 101001, which gives C3 A9.
  const struct {
    uint32_t code_point;
    const char* bytes;
  } cases[] = {{0x41, "A"},
               {0x7F, "\x7F"},
               {0xE9, "\xC3\xA9"},
               {0x7FF, "\xDF\xBF"},
               {0x20AC, "\xE2\x82\xAC"},
               {0xFFFD, "\xEF\xBF\xBD"},
               {0x1F600, "\xF0\x9F\x98\x80"},
               {0x10FFFF, "\xF4\x8F\xBF\xBF"}};
  for (const auto& c : cases) {
    // The x already in the string shows that the function appends and does not overwrite.
    std::string out = "x";
    AppendUtf8(c.code_point, &out);
    EXPECT_EQ(out, std::string("x") + c.bytes) << std::hex << c.code_point;
    EXPECT_TRUE(IsValidUtf8(out)) << std::hex << c.code_point;
  }
}

TEST(ParseRealTest, NumbersAndNonFiniteSpellings) {
  struct Case {
    const char* text;
    bool ok;
    double value;  // NaN: expect not a number
  };
  const double nan = std::nan("");
  const double inf = HUGE_VAL;
  // The longest number at the start counts and what follows is ignored: "12abc" is 12 and "1.5e"
  // is 1.5. Too large becomes infinity, too small becomes 0, and a text with no digit to start
  // from, such as "." or "e5", fails.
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
    // 42 is no expected result, so a call that returns true without setting the value is noticed.
    double value = 42;
    EXPECT_EQ(ParseReal(c.text, &value), c.ok) << c.text;
    if (!c.ok) continue;
    // NaN compares unequal to itself, so it needs a test of its own.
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
  // A real counts if its value is whole: "256.000", "1e2" and "1,0" pass, while "1.5" fails
  // instead of being rounded. "1e30" is whole but does not fit a long.
  const Case cases[] = {
      {"0", true, 0},     {"  -12 ", true, -12}, {"+7", true, 7},   {"1.0", true, 1},   {"256.000", true, 256},
      {"1e2", true, 100}, {"1,0", true, 1},      {"1.5", false, 0}, {"abc", false, 0},  {"", false, 0},
      {"nan", false, 0},  {"1e30", false, 0},
  };
  for (const Case& c : cases) {
    long value = 42;
    EXPECT_EQ(ParseInt(c.text, &value), c.ok) << c.text;
    // After a refusal nothing is asked of the value, so callers must look at the result first.
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

}  // namespace
}  // namespace orvin::prep
