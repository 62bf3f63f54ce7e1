/*
 * Checks DOS text translation in both directions: the reader drops carriage returns and ends at
 * Ctrl-Z, while the writer puts a carriage return before each line feed unless the text is raw.
 * Reading goes by character, by line or through the bulk view, and these share one position in the
 * input. Many inputs are sized from kBlockSize so that the interesting bytes fall on or across
 * block edges. Written files are read back as raw bytes, before Close() where the moment of
 * flushing matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/text_reader.h"
#include "platform/text_writer.h"
#include "support/support.h"

namespace orvin {
namespace {

// Get() returns 0 for a NUL byte as well as for the end, so this helper suits only input without
// NUL bytes.
std::string ReadAll(DosTextReader& reader) {
  std::string seen;
  for (int c; (c = reader.Get()) != 0;) seen.push_back(static_cast<char>(c));
  return seen;
}

TEST(DosTextReader, DropsCarriageReturnsAndStopsAtCtrlZ) {
  DosTextReader reader;
  reader.OpenString("  0\r\nLINE\r\n\x1a  0\nEOF\n");
  EXPECT_EQ(ReadAll(reader), "  0\nLINE\n");
  EXPECT_EQ(reader.Get(), 0) << "the end stays the end";
}

TEST(DosTextReader, ReadsAFileAcrossBlockBoundaries) {
  testing::ScratchDir dir;
  std::string bytes;
  // Even positions hold '\r' and odd ones 'a', so exactly half the bytes, rounded down, survive
  // the reader.
  for (std::size_t i = 0; i < DosTextReader::kBlockSize + 1000; ++i) bytes.push_back(i % 2 ? 'a' : '\r');
  testing::WriteFile(dir.File("in"), bytes);
  DosTextReader reader;
  ASSERT_TRUE(reader.OpenFile(dir.File("in")));
  EXPECT_EQ(ReadAll(reader), std::string((DosTextReader::kBlockSize + 1000) / 2, 'a'));
}

// What Get() reads and what the bulk view shows are the same characters,
// whether the input is a file of several blocks or a string: blocks of only
// carriage returns are skipped, a Ctrl-Z in a later block ends the input, and
// a NUL byte reads as 0 without ending it.
TEST(DosTextReader, BulkViewMatchesGet) {
  testing::ScratchDir dir;
  // The whole first block and 7 bytes of the next filter down to nothing; a reader that took an
  // empty block for the end would stop here.
  std::string bytes(DosTextReader::kBlockSize + 7, '\r');
  std::string expected;
  for (int i = 0; bytes.size() < 3 * DosTextReader::kBlockSize; ++i) {
    const std::string line = "  " + std::to_string(i) + (i % 3 ? "\r\n" : "\n");
    bytes += line;
    for (char c : line) {
      if (c != '\r') expected.push_back(c);
    }
  }
  bytes += "tail";
  expected += "tail";
  const std::string after_end = "\x1a" "more\r\n";
  testing::WriteFile(dir.File("in"), bytes + after_end);

  DosTextReader by_character;
  ASSERT_TRUE(by_character.OpenFile(dir.File("in")));
  EXPECT_EQ(ReadAll(by_character), expected);
  EXPECT_EQ(by_character.Get(), 0);

  DosTextReader in_bulk;
  ASSERT_TRUE(in_bulk.OpenFile(dir.File("in")));
  std::string seen;
  while (in_bulk.Fill()) {
    ASSERT_GT(in_bulk.available(), 0u);
    // The step varies from 1 to 5000 characters, so views are left partly used at shifting places.
    // It is at least 1, which keeps the loop moving.
    const std::size_t take = std::min<std::size_t>(in_bulk.available(), 1 + seen.size() % 5000);
    seen.append(in_bulk.data(), take);
    in_bulk.Advance(take);
    // Get() must continue where Advance() left off: after steps of 1 and 2 characters, it supplies
    // the fourth. With nothing available it could meet the end and append a stray 0.
    if (seen.size() % 3 == 0 && in_bulk.available() > 0) {
      seen.push_back(static_cast<char>(in_bulk.Get()));
    }
  }
  EXPECT_EQ(in_bulk.available(), 0u);
  EXPECT_EQ(in_bulk.Get(), 0);
  EXPECT_EQ(seen, expected);

  DosTextReader from_string;
  // The explicit length of 8 carries the bytes after the NUL into the string; without its three
  // carriage returns, 5 characters remain.
  from_string.OpenString(std::string("a\r\r\nb\0c\r", 8) + after_end);
  ASSERT_TRUE(from_string.Fill());
  EXPECT_EQ(std::string(from_string.data(), from_string.available()), std::string("a\nb\0c", 5));
  EXPECT_EQ(from_string.Get(), 'a');
  EXPECT_EQ(from_string.Get(), '\n');
  EXPECT_EQ(from_string.Get(), 'b');
  EXPECT_EQ(from_string.Get(), 0) << "a NUL byte";
  EXPECT_EQ(from_string.Get(), 'c') << "a NUL byte does not end the reader";
  // This 0 is the end, not a NUL byte; Fill() returning false tells the two apart.
  EXPECT_EQ(from_string.Get(), 0);
  EXPECT_FALSE(from_string.Fill());
}

TEST(DosTextReader, RefusesDirectoriesAndMissingFiles) {
  testing::ScratchDir dir;
  DosTextReader reader;
  // POSIX lets a directory be opened for reading and fails only at the read, so the refusal has to
  // come from OpenFile().
  EXPECT_FALSE(reader.OpenFile(dir.path()));
  EXPECT_FALSE(reader.OpenFile(dir.File("missing")));
}

TEST(DosTextReader, ReadLineStopsAfterLineFeedOrSize) {
  DosTextReader reader;
  reader.OpenString("12 abc\r\nlonger line\n");
  // Six bytes hold five characters and the terminator. The rest of a long line waits for the next
  // call: "12 abc\n" comes out as "12 ab" and then "c\n".
  char line[6];
  ASSERT_TRUE(reader.ReadLine(line, sizeof line));
  EXPECT_STREQ(line, "12 ab");
  ASSERT_TRUE(reader.ReadLine(line, sizeof line));
  EXPECT_STREQ(line, "c\n");
  ASSERT_TRUE(reader.ReadLine(line, sizeof line));
  EXPECT_STREQ(line, "longe");
}

TEST(DosTextWriter, TranslatesLineFeedsButNotRawText) {
  testing::ScratchDir dir;
  DosTextWriter writer;
  ASSERT_TRUE(writer.OpenFile(dir.File("out")));
  writer.Write("a\nb\n");
  writer.WriteRaw("c\n\r");
  ASSERT_TRUE(writer.Close());
  EXPECT_EQ(testing::ReadFile(dir.File("out")), "a\r\nb\r\nc\n\r");
}

// A stream that flushes at line ends holds back only the unfinished line.
TEST(DosTextWriter, FlushAtLineEndWritesEachFinishedLine) {
  testing::ScratchDir dir;
  for (const bool on : {false, true}) {
    DosTextWriter writer;
    // The second round reuses the name and expects only its own text, so opening must empty the
    // file.
    ASSERT_TRUE(writer.OpenFile(dir.File("out")));
    writer.set_flush_at_line_end(on);
    writer.Write("first line\nsecond ");
    EXPECT_EQ(testing::ReadFile(dir.File("out")), on ? "first line\r\n" : "") << on;
    writer.Put('\n');
    EXPECT_EQ(testing::ReadFile(dir.File("out")), on ? "first line\r\nsecond \r\n" : "") << on;
    ASSERT_TRUE(writer.Close());
    EXPECT_EQ(testing::ReadFile(dir.File("out")), "first line\r\nsecond \r\n");
  }
}

TEST(DosTextWriter, LineFeedAtBlockEdgeKeepsItsCarriageReturn) {
  testing::ScratchDir dir;
  DosTextWriter writer;
  ASSERT_TRUE(writer.OpenFile(dir.File("out")));
  // One byte short of a block, so the two bytes of the translated line feed cannot both fit before
  // the edge.
  const std::string filler(DosTextWriter::kBlockSize - 1, 'x');
  writer.Write(filler);
  writer.Put('\n');
  ASSERT_TRUE(writer.Close());
  EXPECT_EQ(testing::ReadFile(dir.File("out")), filler + "\r\n");
}

// Long texts cross block edges in one call: every line feed still gets its
// carriage return, raw text stays raw, and reserved room is never split.
TEST(DosTextWriter, BulkWritesAcrossBlockEdges) {
  testing::ScratchDir dir;
  DosTextWriter writer;
  ASSERT_TRUE(writer.OpenFile(dir.File("out")));
  std::string text;
  std::string expected;
  for (std::size_t i = 0; text.size() < 3 * DosTextWriter::kBlockSize; ++i) {
    // Lengths run from 0 to 96, which moves the line feeds about relative to the block edges and
    // includes empty lines.
    const std::string line(i % 97, static_cast<char>('a' + i % 26));
    text += line + "\n";
    expected += line + "\r\n";
  }
  text += "\n\nend";
  expected += "\r\n\r\nend";
  writer.Write(text);
  // More than two blocks of bare line feeds, none of which may gain a carriage return.
  const std::string raw(2 * DosTextWriter::kBlockSize + 5, '\n');
  writer.WriteRaw(raw);
  expected += raw;
  for (int i = 0; i < 5000; ++i) {
    char* room = writer.Reserve(20);
    std::memcpy(room, "0123456789ABCDEFGHIJ", 20);
    // Commit() takes the end of the used part, not a count. Of the 20 bytes filled, 3 to 19 are
    // kept: "012" when i is 0, and the next text follows directly after them.
    writer.Commit(room + 3 + i % 17);
    expected += std::string("0123456789ABCDEFGHIJ").substr(0, 3 + i % 17);
  }
  writer.Write("");
  writer.WriteRaw("");
  ASSERT_TRUE(writer.Close());
  EXPECT_EQ(testing::ReadFile(dir.File("out")), expected);
}

TEST(DosTextWriter, FullDiskIsAStickyFailure) {
  DosTextWriter writer;
  // On Linux this device opens normally but fails every write for lack of space, so the error
  // appears only once the buffer is flushed.
  ASSERT_TRUE(writer.OpenFile("/dev/full"));
  writer.Write("record\n");
  EXPECT_FALSE(writer.Flush());
  EXPECT_TRUE(writer.failed());
  // Close() reports the earlier failure again, so a caller that checks only Close() still learns
  // that text was lost.
  EXPECT_FALSE(writer.Close());
}

}  // namespace
}  // namespace orvin
