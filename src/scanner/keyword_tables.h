// The sorted keyword tables of the scanner: the DXF objects that a group-0
// value names, and the sections and tables that a group-2 value names, each
// with its token. FindKeyword searches one of them by exact byte comparison.
#pragma once

#include <cstdint>
#include <iterator>
#include <string_view>

#include "scanner/tokens.h"

namespace orvin {

/// One entry of a keyword table: the exact value text and its token.
struct Keyword {
  std::string_view name;
  int16_t token;
};

/// Group-0 values that the grammar knows, in ascending byte order.
inline constexpr Keyword kGroup0Keywords[] = {
    {"3DFACE", K_3DFACE},     {"3DLINE", K_3DLINE}, {"ARC", K_ARC},
    {"ATTDEF", K_ATTDEF},     {"ATTRIB", K_ATTRIB}, {"BLOCK", K_BLOCK},
    {"CIRCLE", K_CIRCLE},     {"DIMENSION", K_DIMENSION},
    {"ENDBLK", K_ENDBLK},     {"ENDSEC", K_ENDSEC}, {"ENDTAB", K_ENDTAB},
    {"EOF", K_EOF},           {"INSERT", K_INSERT}, {"LAYER", K_LAYER},
    {"LINE", K_LINE},         {"LTYPE", K_LTYPE},   {"POINT", K_POINT},
    {"POLYLINE", K_POLYLINE}, {"SECTION", K_SECTION},
    {"SEQEND", K_SEQEND},     {"SHAPE", K_SHAPE},   {"SOLID", K_SOLID},
    {"STYLE", K_STYLE},       {"TABLE", K_TABLE},   {"TEXT", K_TEXT},
    {"TRACE", K_TRACE},       {"VERTEX", K_VERTEX}, {"VPORT", K_VPORT},
};

/// Group-2 values that the grammar knows, in ascending byte order.
inline constexpr Keyword kGroup2Names[] = {
    {"BLOCKS", N_BLOCKS}, {"DWGMGR", N_DWGMGR}, {"ENTITIES", N_ENTITIES},
    {"HEADER", N_HEADER}, {"LAYER", N_LAYER},   {"LTYPE", N_LTYPE},
    {"STYLE", N_STYLE},   {"TABLES", N_TABLES}, {"UCS", N_UCS},
    {"VIEW", N_VIEW},     {"VPORT", N_VPORT},
};

/// Entry counts of the two tables.
inline constexpr int16_t kGroup0KeywordCount = static_cast<int16_t>(std::size(kGroup0Keywords));
inline constexpr int16_t kGroup2NameCount = static_cast<int16_t>(std::size(kGroup2Names));

/// Compares two texts byte by byte as unsigned bytes: <0, 0 or >0.
constexpr int CompareBytes(std::string_view a, std::string_view b) {
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < common; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

/// True when the names stand in strictly ascending byte order.
constexpr bool IsSorted(const Keyword* table, int count) {
  for (int i = 1; i < count; ++i) {
    if (CompareBytes(table[i - 1].name, table[i].name) >= 0) return false;
  }
  return true;
}

static_assert(kGroup0KeywordCount == 28);
static_assert(kGroup2NameCount == 11);
static_assert(IsSorted(kGroup0Keywords, kGroup0KeywordCount), "binary search needs sorted names");
static_assert(IsSorted(kGroup2Names, kGroup2NameCount), "binary search needs sorted names");

/// Binary search: the index of the entry whose name equals `value`, or -1.
constexpr int16_t FindKeyword(std::string_view value, const Keyword* table, int16_t count) {
  int low = 0;
  int high = count - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const int order = CompareBytes(value, table[middle].name);
    if (order < 0) {
      high = middle - 1;
    } else if (order > 0) {
      low = middle + 1;
    } else {
      return static_cast<int16_t>(middle);
    }
  }
  return -1;
}

static_assert(FindKeyword("3DFACE", kGroup0Keywords, kGroup0KeywordCount) == 0);
static_assert(FindKeyword("VIEW", kGroup0Keywords, kGroup0KeywordCount) == -1);

}  // namespace orvin
