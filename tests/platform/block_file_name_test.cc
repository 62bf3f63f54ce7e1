/*
 * Feeds symbol names through BlockFileName(), which cuts the text, puts '$' for each forbidden
 * character and returns the length stored, and through HasForbiddenNameChar(), which looks at the
 * same name uncut.
 */
#include "platform/block_file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace orvin {
namespace {

TEST(BlockFileName, CutsAndSubstitutes) {
  const std::string long_name(45, 'A');
  struct Case {
    std::string name;
    std::string file_name;
    bool forbidden;
  };
  const Case cases[] = {
      {"DOOR", "DOOR", false},
      {"*U12", "$U12", true},
      {"A<B>C", "A$B$C", true},
      {"|\"'*", "$$$$", true},
      {"../x", "..$x", true},
      {"a\\b", "a$b", true},
      {"SOLID.007", "SOLID.007", false},
      {long_name, std::string(40, 'A'), false},
      // The test looks at the whole text it is given; the cut drops the '*'.
      {std::string(40, 'B') + "*", std::string(40, 'B'), true},
      {"", "", false},
  };
  for (const Case& c : cases) {
    char file_name[kSymbolNameLength + 1];
    EXPECT_EQ(BlockFileName(c.name, file_name), c.file_name.size()) << c.name;
    EXPECT_EQ(std::string(file_name), c.file_name) << c.name;
    EXPECT_EQ(HasForbiddenNameChar(c.name), c.forbidden) << c.name;
  }
}

TEST(BlockFileName, StopsAtTheViewsEndAndWorksInPlace) {
  // The view covers offsets 14 to 16, "*U3", and the record runs on after it with no terminator,
  // so reading past the view's length would add " 0 0".
  const std::string record = "m 0 0 0 1 0 0 *U3 0 0 0. 0";
  char file_name[kSymbolNameLength + 1];
  EXPECT_EQ(BlockFileName(std::string_view(record).substr(14, 3), file_name), 3u);
  EXPECT_STREQ(file_name, "$U3");

  // One '$' replaces one character, so output never overtakes input when both share a buffer.
  char name[kSymbolNameLength + 1] = "x|y";
  BlockFileName(name, name);
  EXPECT_STREQ(name, "x$y");
}

}  // namespace
}  // namespace orvin
