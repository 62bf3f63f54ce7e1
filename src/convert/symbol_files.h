// SOLID, 3DFACE and TRACE: each outline goes to a numbered symbol file
// (SOLID.nnn or TRACE.nnn), drawn relative to the first corner, and the
// current output gets the "m" record that places it at that corner.
#pragma once

#include <cstdint>

#include "convert/convert_context.h"
#include "convert/symbol_names.h"
#include "platform/text_writer.h"

namespace orvin {

/// The symbol-file actions.
class SymbolFiles {
 public:
  /// One outline edge, from corner `from` to corner `to` (0 to 3).
  struct Edge {
    int8_t from;
    int8_t to;
    /// Left out when corners 3 and 4 hold equal stored reals.
    bool skip_if_3_is_4;
  };

  explicit SymbolFiles(ConvertContext& context) : context_(context) {}

  /// Notes which keyword began the entity that the SOLID action will convert.
  void NoteKeyword(bool is_3dface) { is_3dface_ = is_3dface; }
  /// TRACE: the next TRACE.nnn and its "m" record; false (message written)
  /// when the file may not or cannot be written.
  [[nodiscard]] bool Trace();
  /// SOLID and 3DFACE, numbered together as SOLID.nnn; false as for Trace().
  [[nodiscard]] bool Solid();

 private:
  /// Writes the next symbol file of `kind` and its "m" record.
  [[nodiscard]] bool WriteSymbol(SymbolKind kind, int32_t& counter, const Edge (&edges)[4]);
  /// Creates the symbol file of the counter's number, or of the next free one
  /// when that name is taken by now; the name goes to SymbolName. False after
  /// its message.
  [[nodiscard]] bool CreateSymbolFile(SymbolKind kind, int32_t& counter);

  ConvertContext& context_;
  DosTextWriter symbol_file_;
  bool is_3dface_ = false;
};

}  // namespace orvin
