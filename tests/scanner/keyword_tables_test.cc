#include <gtest/gtest.h>

#include <string_view>

#include "scanner/keyword_tables.h"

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

}  // namespace
}  // namespace orvin
