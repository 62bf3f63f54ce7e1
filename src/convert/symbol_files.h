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

  /// `origin` is the Origin of the current output, where the "m" records
  /// go; `written` gets each symbol file that the run makes.
  SymbolFiles(ConvertContext& context, const Origin& origin, WrittenSymbols& written)
      : context_(context), origin_(origin), written_(written) {}

  /// The first SOLID.nnn and TRACE.nnn numbers to try, found free at the start.
  void SetFirstNumbers(int32_t solid, int32_t trace) {
    next_solid_number_ = solid;
    next_trace_number_ = trace;
  }
  /// The numbers that the next SOLID (or 3DFACE) and TRACE try first.
  [[nodiscard]] int32_t next_solid_number() const { return next_solid_number_; }
  [[nodiscard]] int32_t next_trace_number() const { return next_trace_number_; }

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
  /// when that name is taken by now, and gives its name. False after its
  /// message.
  [[nodiscard]] bool CreateSymbolFile(SymbolKind kind, int32_t& counter, SymbolNameText& name);

  ConvertContext& context_;
  const Origin& origin_;
  WrittenSymbols& written_;
  DosTextWriter symbol_file_;
  /// The counters only grow and never wrap.
  int32_t next_solid_number_ = 0;
  int32_t next_trace_number_ = 0;
  bool is_3dface_ = false;
};

}  // namespace orvin
