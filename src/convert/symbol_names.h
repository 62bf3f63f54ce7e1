// Symbol names: the names of blocks, of inserted blocks and of the symbol
// files SOLID.nnn and TRACE.nnn, and the record of the symbol files that one
// run has written, so that a block file of the same run never replaces one.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/block_file_name.h"

namespace orvin {

/// A symbol name (at most kSymbolNameLength characters) and its terminating NUL.
using SymbolNameText = char[kSymbolNameLength + 1];

/// Copies the first kSymbolNameLength characters of `text` into `name`.
void CutSymbolName(SymbolNameText& name, const char* text);

/// The two families of symbol files.
enum class SymbolKind : uint8_t { kSolid, kTrace };

/// "SOLID." or "TRACE.".
[[nodiscard]] const char* SymbolPrefix(SymbolKind kind);

/// The name of symbol file `number` (not negative): the prefix and at least
/// three digits, zero-filled.
void FormatSymbolName(SymbolNameText& name, SymbolKind kind, int32_t number);

/// The symbol files written so far in one run, as runs of numbers.
class WrittenSymbols {
 public:
  /// Notes that the run wrote symbol file `number` of `kind`.
  void Add(SymbolKind kind, int32_t number);
  /// True when `name` is exactly the name of a symbol file the run wrote.
  [[nodiscard]] bool Holds(const char* name) const;

 private:
  /// The numbers from `begin` up to, not including, `end`.
  struct Range {
    int32_t begin;
    int32_t end;
  };
  [[nodiscard]] bool Holds(SymbolKind kind, int32_t number) const;

  // note [written symbol ranges]: the counters only grow and a run takes its
  // numbers in turn, so the numbers form one range unless another program
  // took some in between; one range per gap keeps the record small.
  std::vector<Range> ranges_[2];
};

}  // namespace orvin
