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

TEST(EscapedUtf8, C1ControlsToo) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      // U+0085 (next line) and U+009B (the one-byte escape sequence start).
      {"a\xC2\x85" "b", "a\\u0085b"},
      {"\xC2\x9B" "31m", "\\u009B31m"},
      // U+00A0 and U+00C5 (its second byte 0x85 too) stay, as does a lead
      // byte with nothing after it.
      {"\xC2\xA0\xC3\x85", "\xC2\xA0\xC3\x85"},
      {"end\xC2", "end\xC2"},
      {"\x1b\x7f", "\\x1B\\x7F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(EscapedUtf8(c.text), c.shown);
  }
  // Not taken as UTF-8, the same bytes are left alone.
  EXPECT_EQ(Escaped("\xC2\x85"), "\xC2\x85");
}

}  // namespace
}  // namespace orvin
