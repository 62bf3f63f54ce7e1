// MTEXT contents as plain lines: codes stripped, wrapping by the estimated
// character width, and each line's start from the attachment point, against
// lines and positions worked out by hand.
#include "geometry/mtext.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace orvin::geometry {
namespace {

using Lines = std::vector<std::string>;

TEST(MtextTest, StripsFormattingCodes) {
  struct Case {
    const char* contents;
    const char* plain;
  } cases[] = {
      {"Line one\\PLine two", "Line one\nLine two"},
      {"{\\fArial|b1|i0|c0|p34;Bold} text", "Bold text"},
      {"\\A1;\\H2.5x;\\C1;\\c16711680;Red\\~text", "Red text"},
      {"\\Q15;\\T1.2;\\W0.8;\\pxi-3,l3,t4;x", "x"},
      {"a\\\\b\\{c\\}", "a\\b{c}"},
      {"\\LUnder\\l, \\Oover\\o, \\Kstruck\\k", "Under, over, struck"},
      {"\\S1/2; \\S3#4; \\S+0.1^-0.2;", "1/2 3/4 +0.1 -0.2"},
      {"\\S1\\/2/3;", "1/2/3"},
      {"%%c50 %%d %%p0.1 \\U+00B0 \\M+18140", "%%c50 %%d %%p0.1 \\U+00B0 \\M+18140"},
      {"tab^Iand^Jnext\\Xbelow\\Ncolumn", "tab and\nnext\nbelow\ncolumn"},
      {"\\Zq and a trailing \\", "Zq and a trailing "},
      {"\\H3;", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StripMtextCodes(c.contents), c.plain) << c.contents;
  }
}

TEST(MtextTest, CharactersAsDrawn) {
  struct Case {
    const char* line;
    int count;
  } cases[] = {
      {"abc", 3},          {"\\U+00B0C", 2}, {"%%c50", 3}, {"%%1275", 2},
      {"\xC3\x98x", 2},    {"\\M+18140", 1}, {"50%%", 4}, {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(MtextCharCount(c.line), c.count) << c.line;
}

TEST(MtextTest, WrapsAtSpacesToTheWidth) {
  struct Case {
    const char* contents;
    double width, char_width;
    Lines lines;
  } cases[] = {
      // "The quick" is 9 wide, " brown" would make 15.
      {"The quick brown fox", 10, 1, {"The quick", "brown fox"}},
      {"The quick brown fox", 5, 0.5, {"The quick", "brown fox"}},
      {"The quick brown fox", 0, 1, {"The quick brown fox"}},
      {"one\\~two three", 5, 1, {"one two", "three"}},
      {"a verylongword b", 4, 1, {"a", "verylongword", "b"}},
      {"ab cd\\Pef", 2, 1, {"ab", "cd", "ef"}},
      {"  indented  \\P\\Plast\\P", 0, 1, {"  indented", "", "last"}},
      {"{\\H2;\\C3;}", 0, 1, {}},
      {"", 10, 1, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MtextLines(c.contents, c.width, c.char_width), c.lines) << c.contents;
  }
}

TEST(MtextTest, LineOriginsFromTheAttachmentPoint) {
  // Height 2: baselines 10/3 apart, the three-line block 2 + 20/3 = 26/3 tall.
  const Lines lines{"abcd", "ab", "abcdef"};
  struct Case {
    int attachment;
    double rotation;
    std::vector<Vec2> origins;  // relative to the insertion point (10, 20)
  } cases[] = {
      {1, 0, {{0, -2}, {0, -2 - 10.0 / 3}, {0, -2 - 20.0 / 3}}},
      {0, 0, {{0, -2}, {0, -2 - 10.0 / 3}, {0, -2 - 20.0 / 3}}},
      {3, 0, {{-4, -2}, {-2, -2 - 10.0 / 3}, {-6, -2 - 20.0 / 3}}},
      // The middle of the block, 13/3 below the top.
      {5, 0, {{-2, 7.0 / 3}, {-1, -1}, {-3, -13.0 / 3}}},
      // The last baseline on the insertion point.
      {9, 0, {{-4, 20.0 / 3}, {-2, 10.0 / 3}, {-6, 0}}},
      // Bottom left turned a quarter: the block's upward axis points to -x.
      {7, 90, {{-20.0 / 3, 0}, {-10.0 / 3, 0}, {0, 0}}},
  };
  for (const Case& c : cases) {
    MtextFrame frame;
    frame.insertion = {10, 20};
    frame.height = 2;
    frame.rotation = c.rotation;
    frame.attachment = c.attachment;
    frame.char_width = 1;
    const std::vector<Vec2> origins = MtextLineOrigins(lines, frame);
    ASSERT_EQ(origins.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(origins[i].x, 10 + c.origins[i].x, 1e-12) << c.attachment << " line " << i;
      EXPECT_NEAR(origins[i].y, 20 + c.origins[i].y, 1e-12) << c.attachment << " line " << i;
    }
  }
  MtextFrame spaced;
  spaced.height = 3;
  spaced.line_spacing = 1.5;
  // Pitch 5/3 x 3 x 1.5 = 7.5.
  const std::vector<Vec2> two = MtextLineOrigins({"a", "b"}, spaced);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_NEAR(two[1].y - two[0].y, -7.5, 1e-12);
}

}  // namespace
}  // namespace orvin::geometry
