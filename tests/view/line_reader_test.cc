// The record files' lines: line ends of either form, a Ctrl-Z that ends the
// file, lines that run across the reader's blocks, over-long lines cut,
// parts of a file, and a directory refused.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/text_reader.h"
#include "support/support.h"
#include "view/line_reader.h"

namespace orvin::view {
namespace {

std::vector<std::string> Lines(LineReader& reader) {
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.Next(line)) lines.emplace_back(line);
  return lines;
}

TEST(LineReaderTest, LinesOfAFile) {
  const std::size_t block = DosTextReader::kBlockSize;
  // A filler line that ends 3 bytes before the first block does: the line
  // after it runs on into the second block.
  const std::string filler(block - 4, 'a');
  const std::string longest(LineReader::kMaxLine + 1, 'b');
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"l 1\r\nl 2\nl 3", {"l 1", "l 2", "l 3"}},
      {"", {}},
      {"\r\n\r\n", {"", ""}},
      {"l 1\r\n\x1al 2\r\n", {"l 1"}},
      {filler + "\nl 12345\nl 9", {std::string(LineReader::kMaxLine + 1, 'a'), "l 12345", "l 9"}},
      {longest + "bbb\nl 1\n", {longest, "l 1"}},
      {std::string(3 * block, 'c'), {std::string(LineReader::kMaxLine + 1, 'c')}},
  };
  const orvin::testing::ScratchDir dir;
  int number = 0;
  for (const Case& c : cases) {
    const std::string path = dir.File(std::to_string(++number));
    orvin::testing::WriteFile(path, c.bytes);
    LineReader reader;
    ASSERT_TRUE(reader.OpenFile(path));
    EXPECT_EQ(Lines(reader), c.lines) << "case " << number;
    reader.OpenBytes(c.bytes);
    EXPECT_EQ(Lines(reader), c.lines) << "case " << number << " from memory";
  }
}

TEST(LineReaderTest, PartsOfAFileAndRefusals) {
  const orvin::testing::ScratchDir dir;
  orvin::testing::WriteFile(dir.File("main.orv"), "l 1\r\nl 2\r\nl 3\r\n");
  LineReader reader;
  ASSERT_TRUE(reader.OpenFileRange(dir.File("main.orv"), 5, 10));
  EXPECT_EQ(Lines(reader), std::vector<std::string>{"l 2"});
  EXPECT_FALSE(reader.OpenFile(dir.path()));
  EXPECT_EQ(errno, EISDIR);
  EXPECT_FALSE(reader.OpenFile(dir.File("none")));
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace
}  // namespace orvin::view
