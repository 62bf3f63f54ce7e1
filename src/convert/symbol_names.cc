/*
 * Forms the numbered symbol file names, recognizes them again, and remembers per kind which
 * numbers were written, as half-open ranges. The name test works backwards: it parses the digits,
 * formats the number again and searches the ranges only if the text matches exactly. The range
 * search relies on each vector being sorted by begin, an order that adding a number keeps.
 */
#include "convert/symbol_names.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstring>

#include "platform/cut_copy.h"

namespace orvin {
namespace {

// Both prefixes have this length, so one offset finds the digits after either.
constexpr std::size_t kPrefixLength = 6;

std::size_t Index(SymbolKind kind) { return kind == SymbolKind::kSolid ? 0 : 1; }

}  // namespace

const char* SymbolPrefix(SymbolKind kind) {
  return kind == SymbolKind::kSolid ? "SOLID." : "TRACE.";
}

void CutSymbolName(SymbolNameText& name, const char* text) { CutCopy(name, text, kSymbolNameLength); }

void FormatSymbolName(SymbolNameText& name, SymbolKind kind, int32_t number) {
  assert(number >= 0);
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof(digits), number);
  const std::size_t length = static_cast<std::size_t>(result.ptr - digits);
  char* out = name;
  for (const char* p = SymbolPrefix(kind); *p != '\0'; ++p) *out++ = *p;
  // Fills up to three digits and never cuts: 7 gives 007, 1234 stays 1234.
  for (std::size_t pad = length; pad < 3; ++pad) *out++ = '0';
  std::memcpy(out, digits, length);
  out[length] = '\0';
}

void WrittenSymbols::Add(SymbolKind kind, int32_t number) {
  std::vector<Range>& ranges = ranges_[Index(kind)];
  // A number that follows the last range extends it: {0, 3} and 3 give {0, 4}, while 5 would then
  // start {5, 6}.
  if (!ranges.empty() && ranges.back().end == number) {
    ++ranges.back().end;
    return;
  }
  const Range added{number, number + 1};
  const auto at = std::upper_bound(ranges.begin(), ranges.end(), added,
                                   [](const Range& a, const Range& b) { return a.begin < b.begin; });
  ranges.insert(at, added);
}

bool WrittenSymbols::Holds(SymbolKind kind, int32_t number) const {
  const std::vector<Range>& ranges = ranges_[Index(kind)];
  // This finds the first range beginning after the number, so only the one before it can hold the
  // number. With {0, 4} and {5, 6}, 4 steps back to {0, 4} and fails 4 < 4.
  const auto after = std::upper_bound(ranges.begin(), ranges.end(), number,
                                      [](int32_t n, const Range& r) { return n < r.begin; });
  return after != ranges.begin() && number < std::prev(after)->end;
}

bool WrittenSymbols::Holds(const char* name) const {
  for (const SymbolKind kind : {SymbolKind::kSolid, SymbolKind::kTrace}) {
    if (std::strncmp(name, SymbolPrefix(kind), kPrefixLength) != 0) continue;
    const char* digits = name + kPrefixLength;
    const char* end = digits + std::strlen(digits);
    int32_t number = -1;
    const auto parsed = std::from_chars(digits, end, number);
    // Empty or overflowing digits set ec, and trailing text as in 12a leaves ptr short of the end.
    // A minus sign does parse, so negatives are refused here, before FormatSymbolName asserts on
    // them.
    if (parsed.ec != std::errc() || parsed.ptr != end || number < 0) return false;
    // Only the name the run itself forms: SOLID.0001 is no name of number 1.
    SymbolNameText formed;
    FormatSymbolName(formed, kind, number);
    return std::strcmp(formed, name) == 0 && Holds(kind, number);
  }
  return false;
}

}  // namespace orvin
