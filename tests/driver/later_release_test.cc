// Which drawings get the hint after a syntax error: a HEADER whose $ACADVER
// is AC1012 or later, or a stop at a name that only later releases write.
#include <string>

#include <gtest/gtest.h>

#include "driver/later_release.h"
#include "support/support.h"

namespace orvin {
namespace {

// The code line is kept as given, leading blanks included, and both lines end in a bare line feed:
// Pair("  9", "$ACADVER") gives "  9\n$ACADVER\n". The CR LF case below therefore spells out its
// bytes.
std::string Pair(const std::string& code_line, const std::string& value) {
  return code_line + "\n" + value + "\n";
}

// Closes the section and the file itself, so text appended to the result, as in the case after the
// HEADER's end, follows the EOF pair too.
std::string Header(const std::string& variables) {
  return Pair("  0", "SECTION") + Pair("  2", "HEADER") + variables + Pair("  0", "ENDSEC") +
         Pair("  0", "EOF");
}

TEST(LaterRelease, HeaderVersion) {
  // The false cases each break one condition: the version, the group code, the variable's name or
  // the place in the file.
  const struct {
    const char* what;
    std::string drawing;
    bool later;
  } cases[] = {
      {"AC1012", Header(Pair("  9", "$ACADVER") + Pair("  1", "AC1012")), true},
      {"AC1032 after another variable, CR LF lines",
       "  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$INSBASE\r\n 10\r\n0.0\r\n 20\r\n0.0\r\n"
       "  9\r\n$ACADVER\r\n  1\r\nAC1032\r\n  0\r\nENDSEC\r\n",
       true},
      {"AC1011", Header(Pair("  9", "$ACADVER") + Pair("  1", "AC1011")), false},
      {"AC1009", Header(Pair("  9", "$ACADVER") + Pair("  1", "AC1009")), false},
      {"an old version name", Header(Pair("  9", "$ACADVER") + Pair("  1", "AC2.10")), false},
      {"the value under another code", Header(Pair("  9", "$ACADVER") + Pair("  3", "AC1015")),
       false},
      {"another variable's value", Header(Pair("  9", "$DWGCODEPAGE") + Pair("  1", "AC1015")),
       false},
      {"after the HEADER's end",
       Header("") + Pair("  9", "$ACADVER") + Pair("  1", "AC1015"), false},
      {"no HEADER first",
       Pair("  0", "SECTION") + Pair("  2", "ENTITIES") + Pair("  9", "$ACADVER") +
           Pair("  1", "AC1015"),
       false},
      {"empty file", "", false},
  };
  const testing::ScratchDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::WriteFile(dir.File("in.dxf"), c.drawing);
    // The function takes a path, so each drawing must be on disk before this call.
    EXPECT_EQ(HeaderOfLaterRelease(dir.File("in.dxf")), c.later);
  }
  // A file that doesn't exist gives false, just as the empty one does.
  EXPECT_FALSE(HeaderOfLaterRelease(dir.File("missing.dxf")));
}

TEST(LaterRelease, NameWhereTheParseStopped) {
  const struct {
    // Code line, line feed and value, without a final line feed. Trailing blanks don't prevent a
    // match, but MTEXTS and lower-case mtext do not match.
    const char* pair;
    bool later;
  } cases[] = {
      {"  2\nCLASSES", true},      {"  0\nLWPOLYLINE", true}, {"  0\n3DSOLID", true},
      {"  2\nBLOCK_RECORD  ", true}, {"  0\nMESH", true},       {"  0\nMTEXTS", false},
      {"  0\nmtext", false},       {"  2\nAPPID", false},     {"  0\nLINE", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pair);
    EXPECT_EQ(NamesLaterRelease(c.pair), c.later);
  }
}

}  // namespace
}  // namespace orvin
