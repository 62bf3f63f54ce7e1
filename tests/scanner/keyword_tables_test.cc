#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "scanner/keyword_tables.h"
#include "scanner/tokens.h"

namespace orvin {
namespace {

struct Expected {
  std::string_view name;
  int token;
};

// The token numbers written out as numbers, so that a wrong enumerator in a
// table entry shows up here.
constexpr Expected kGroup0[] = {
    {"3DFACE", 297}, {"3DLINE", 296}, {"ARC", 282},      {"ATTDEF", 290},   {"ATTRIB", 291},
    {"BLOCK", 277},  {"CIRCLE", 281}, {"DIMENSION", 298}, {"ENDBLK", 278},  {"ENDSEC", 262},
    {"ENDTAB", 270}, {"EOF", 263},    {"INSERT", 287},   {"LAYER", 272},    {"LINE", 279},
    {"LTYPE", 274},  {"POINT", 280},  {"POLYLINE", 288}, {"SECTION", 257},  {"SEQEND", 292},
    {"SHAPE", 286},  {"SOLID", 284},  {"STYLE", 273},    {"TABLE", 264},    {"TEXT", 285},
    {"TRACE", 283},  {"VERTEX", 289}, {"VPORT", 275},
};
constexpr Expected kGroup2[] = {
    {"BLOCKS", 260}, {"DWGMGR", 271}, {"ENTITIES", 261}, {"HEADER", 258},
    {"LAYER", 266},  {"LTYPE", 265},  {"STYLE", 267},    {"TABLES", 259},
    {"UCS", 276},    {"VIEW", 268},   {"VPORT", 269},
};

TEST(FindKeyword, FindsEveryEntryOfBothTablesWithItsToken) {
  ASSERT_EQ(kGroup0KeywordCount, static_cast<int>(std::size(kGroup0)));
  ASSERT_EQ(kGroup2NameCount, static_cast<int>(std::size(kGroup2)));
  for (const Expected& e : kGroup0) {
    const int16_t index = FindKeyword(e.name, kGroup0Keywords, kGroup0KeywordCount);
    ASSERT_GE(index, 0) << e.name;
    EXPECT_EQ(kGroup0Keywords[index].name, e.name);
    EXPECT_EQ(kGroup0Keywords[index].token, e.token) << e.name;
  }
  for (const Expected& e : kGroup2) {
    const int16_t index = FindKeyword(e.name, kGroup2Names, kGroup2NameCount);
    ASSERT_GE(index, 0) << e.name;
    EXPECT_EQ(kGroup2Names[index].name, e.name);
    EXPECT_EQ(kGroup2Names[index].token, e.token) << e.name;
  }
}

TEST(FindKeyword, IsExactAndCaseSensitive) {
  constexpr std::string_view kNoGroup0Keyword[] = {
      "layer", "LINE ", " LINE", "", "LIN", "LINEE", "VIEW", "UCS", "ENTITIES", "0",
      "A", "ZZZZ", "\xC4LINE", "LINE\xC4", "3DFAC", std::string_view("LINE\0", 5)};
  for (std::string_view value : kNoGroup0Keyword) {
    EXPECT_EQ(FindKeyword(value, kGroup0Keywords, kGroup0KeywordCount), -1) << value;
  }
  constexpr std::string_view kNoGroup2Name[] = {"LINE", "SECTION", "view", "VIEWS", "", "\xFF"};
  for (std::string_view value : kNoGroup2Name) {
    EXPECT_EQ(FindKeyword(value, kGroup2Names, kGroup2NameCount), -1) << value;
  }
}

TEST(CompareBytes, OrdersAsUnsignedBytes) {
  EXPECT_LT(CompareBytes("Z", "\x80"), 0);
  EXPECT_GT(CompareBytes("\xFF", "A"), 0);
  EXPECT_LT(CompareBytes("LINE", "LINEX"), 0);
  EXPECT_EQ(CompareBytes("LINE", "LINE"), 0);
}

/// The token that the binary search gives for `value`, or -1.
int SearchedToken(std::string_view value, const Keyword* table, int16_t count) {
  const int16_t found = FindKeyword(value, table, count);
  return found >= 0 ? table[found].token : -1;
}

/// The hashed look-up of `value` with `after` in the bytes that follow it,
/// which must not matter.
int HashedToken(std::string_view value, const KeywordHash& hash, std::string_view after) {
  char buffer[64] = {};
  std::memcpy(buffer, value.data(), value.size());
  std::memcpy(buffer + value.size(), after.data(), after.size() < 20 ? after.size() : 20);
  return HashedKeywordToken(hash, buffer, value.size());
}

// The perfect hash answers exactly as the binary search does: for every name,
// and for every value one edit away from a name (each byte replaced by each
// byte value, a byte dropped, a byte added), whatever stands after the value.
TEST(HashedKeywordToken, AgreesWithTheBinarySearchOnNamesAndNearMisses) {
  struct Table {
    const Keyword* keywords;
    int16_t count;
    const KeywordHash& hash;
  };
  const Table tables[] = {{kGroup0Keywords, kGroup0KeywordCount, kGroup0Hash},
                          {kGroup2Names, kGroup2NameCount, kGroup2Hash}};
  std::vector<std::string> values = {"", "A", "LI", "3D", "ZZZZZZZZZZ", "DIMENSIONS", std::string(9, '\0')};
  for (const Table& t : tables) {
    for (int i = 0; i < t.count; ++i) {
      const std::string name(t.keywords[i].name);
      values.push_back(name);
      for (std::size_t at = 0; at <= name.size(); ++at) {
        if (at < name.size()) values.push_back(name.substr(0, at) + name.substr(at + 1));
        for (int c = 0; c < 256; ++c) {
          std::string changed = name;
          if (at < name.size()) {
            changed[at] = static_cast<char>(c);
            values.push_back(changed);
          }
          values.push_back(name.substr(0, at) + static_cast<char>(c) + name.substr(at));
        }
      }
    }
  }
  const std::string_view afters[] = {"", "\n", "E\n", "NE\nNE\n", "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"};
  int keywords_found = 0;
  for (const Table& t : tables) {
    for (const std::string& value : values) {
      const int expected = SearchedToken(value, t.keywords, t.count);
      keywords_found += expected >= 0;
      for (std::string_view after : afters) {
        ASSERT_EQ(HashedToken(value, t.hash, after), expected) << ::testing::PrintToString(value);
      }
      // The bytes of a name after a value cut from it must not make it that name.
      for (int i = 0; i < t.count; ++i) {
        const std::string_view name = t.keywords[i].name;
        if (name.substr(0, value.size()) == value && name.size() > value.size()) {
          ASSERT_EQ(HashedToken(value, t.hash, name.substr(value.size())), expected) << value;
        }
      }
    }
  }
  EXPECT_GE(keywords_found, kGroup0KeywordCount + kGroup2NameCount);
}

// The dense index the token loops read: the end of the input 0, SECTION (257)
// 1 up to DIMENSION (298) 42, and 0 for any value that is no token.
TEST(TokenIndex, IsDenseForTokensAndZeroForAnythingElse) {
  const struct {
    int16_t token;
    int index;
  } cases[] = {{0, 0}, {257, 1}, {258, 2}, {298, 42}, {256, 0}, {299, 0}, {-1, 0}, {1, 0}, {32767, 0}, {-32768, 0}};
  for (const auto& c : cases) EXPECT_EQ(TokenIndex(c.token), c.index) << c.token;
  EXPECT_EQ(kTerminalCount, 43);
}

}  // namespace
}  // namespace orvin
