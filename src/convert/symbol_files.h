// SOLID, 3DFACE and TRACE: each outline goes to a numbered symbol file, and
// the current output gets the "m" record that places it.
#pragma once

#include "convert/convert_context.h"
#include "platform/text_writer.h"

namespace orvin {

/// The symbol-file actions.
class SymbolFiles {
 public:
  explicit SymbolFiles(ConvertContext& context) : context_(context) {}

  /// Notes which keyword began the entity that the SOLID action will convert.
  void NoteKeyword(bool is_3dface) { is_3dface_ = is_3dface; }
  [[nodiscard]] bool Trace();
  /// SOLID and 3DFACE.
  [[nodiscard]] bool Solid();

 private:
  ConvertContext& context_;
  DosTextWriter symbol_file_;
  bool is_3dface_ = false;
};

}  // namespace orvin
