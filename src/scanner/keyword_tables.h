// The sorted keyword tables of the scanner: the DXF objects that a group-0
// value names, and the sections and tables that a group-2 value names, each
// with its token. FindKeyword searches one of them by exact byte comparison;
// the scanner's own look-up goes through a perfect hash of the same names.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// note [keyword hash]: a name's first eight bytes, read as a little-endian
// word with zeros past its end, times kKeywordMultiplier, give its slot in the
// top six bits. The multiplier was found by trying odd numbers until both
// tables' names fell into distinct slots (static_asserts below). A value is a
// keyword exactly when its length and bytes equal its slot's entry.

/// Lengths of the shortest and longest names of both tables.
inline constexpr std::size_t kShortestKeyword = 3;
inline constexpr std::size_t kLongestKeyword = 9;
inline constexpr uint64_t kKeywordMultiplier = 0x7c0cd8e28c641c53u;
inline constexpr int kKeywordSlotBits = 6;
static_assert(std::endian::native == std::endian::little, "values are read as little-endian words");

/// One slot of a hashed table; length 0 marks an empty slot.
struct HashedKeyword {
  uint64_t leading = 0;  // the first eight bytes, zeros past the end
  uint8_t length = 0;
  char ninth = '\0';    // the ninth byte of a nine-byte name
  int16_t token = -1;
};

/// A keyword table as a perfect hash.
struct KeywordHash {
  HashedKeyword slot[1 << kKeywordSlotBits] = {};
  bool perfect = true;  // no two names share a slot
};

/// The first eight bytes of `name` as a little-endian word, zeros past its end.
constexpr uint64_t LeadingWord(std::string_view name) {
  uint64_t word = 0;
  for (std::size_t i = 0; i < name.size() && i < 8; ++i) {
    word |= uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
  }
  return word;
}

constexpr unsigned KeywordSlot(uint64_t leading) {
  return static_cast<unsigned>((leading * kKeywordMultiplier) >> (64 - kKeywordSlotBits));
}

constexpr KeywordHash BuildKeywordHash(const Keyword* table, int count) {
  KeywordHash hash;
  for (int i = 0; i < count; ++i) {
    const std::string_view name = table[i].name;
    if (name.size() < kShortestKeyword || name.size() > kLongestKeyword) hash.perfect = false;
    HashedKeyword& slot = hash.slot[KeywordSlot(LeadingWord(name))];
    if (slot.length != 0) hash.perfect = false;
    slot.leading = LeadingWord(name);
    slot.length = static_cast<uint8_t>(name.size());
    slot.ninth = name.size() > 8 ? name[8] : '\0';
    slot.token = table[i].token;
  }
  return hash;
}

inline constexpr KeywordHash kGroup0Hash = BuildKeywordHash(kGroup0Keywords, kGroup0KeywordCount);
inline constexpr KeywordHash kGroup2Hash = BuildKeywordHash(kGroup2Names, kGroup2NameCount);
static_assert(kGroup0Hash.perfect, "choose another multiplier");
static_assert(kGroup2Hash.perfect, "choose another multiplier");

/// The token of the entry named by the `length` bytes at `value`, or -1: the
/// answer of FindKeyword over the same table. Eight bytes must be readable
/// at `value` whatever `length` is.
inline int16_t HashedKeywordToken(const KeywordHash& hash, const char* value, std::size_t length) {
  if (length - kShortestKeyword > kLongestKeyword - kShortestKeyword) return -1;
  uint64_t leading;
  std::memcpy(&leading, value, 8);
  if (length < 8) leading &= (uint64_t{1} << (8 * length)) - 1;
  const HashedKeyword& slot = hash.slot[KeywordSlot(leading)];
  if (slot.leading != leading || slot.length != length) return -1;
  if (length > 8 && value[8] != slot.ninth) return -1;
  return slot.token;
}

}  // namespace orvin
