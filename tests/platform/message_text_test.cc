// Input text in messages: control characters escaped, every other byte kept.
#include <string>

#include <gtest/gtest.h>

#include "platform/message_text.h"
#include "support/support.h"

namespace orvin {
namespace {

TEST(WriteEscaped, ControlCharactersOnly) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"WALLS", "WALLS"},
      {"", ""},
      {"\x1b[31mRED", "\\x1B[31mRED"},
      {std::string("A\0B", 3), "A\\x00B"},
      {"two\nlines\r", "two\\x0Alines\\x0D"},
      {"\t\x7f", "\\x09\\x7F"},
      {"caf\xC3\xA9 100% \\x", "caf\xC3\xA9 100% \\x"},
  };
  const testing::ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    DosTextWriter out;
    ASSERT_TRUE(out.OpenFile(dir.File("out")));
    WriteEscaped(out, c.text);
    ASSERT_TRUE(out.Close());
    EXPECT_EQ(testing::ReadFile(dir.File("out")), c.shown);
  }
}

}  // namespace
}  // namespace orvin
