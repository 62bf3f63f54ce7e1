// Block files: each DXF block's entities go to a file named after the block,
// relative to its base point. Also the naming and opening rules that block
// files and symbol files share: names stay in the current directory, no such
// file may replace the run's input or its o file, and none is written through
// a link.
#pragma once

#include "convert/convert_context.h"
#include "platform/text_writer.h"

namespace orvin {

/// Copies the first 40 characters of `text` into SymbolName.
void SetSymbolName(ConvertContext& context, const char* text);

/// False (with its message on standard error) when SymbolName may not name an
/// output here: "", ".", "..", the input file or the o file.
[[nodiscard]] bool MayWriteNamed(ConvertContext& context);

/// Opens the block file `file` under SymbolName in the current directory as a
/// new file in place of whatever file or link stood there. False (with its
/// message) when the name may not be written (see MayWriteNamed), is a symbol
/// file of this run, or is a directory or a name the file system refuses.
[[nodiscard]] bool OpenNamedOutput(ConvertContext& context, DosTextWriter& file);

/// The block-start and block-end actions and the open block file.
class BlockFiles {
 public:
  explicit BlockFiles(ConvertContext& context) : context_(context) {}

  /// Opens the block file and makes it the current output. False (with its
  /// message written) when the file may not or cannot be created.
  [[nodiscard]] bool Begin();
  /// Closes the block file and goes back to the main output.
  [[nodiscard]] bool End();
  /// Closes a block file left open by a parse that stopped inside a block;
  /// false when its writes failed.
  [[nodiscard]] bool CloseAtExit();

 private:
  /// Closes the block file and restores the return stream; false (with its
  /// message) when a write of the file failed.
  [[nodiscard]] bool CloseBlockFile();

  ConvertContext& context_;
  DosTextWriter block_file_;
  DosTextWriter* return_stream_ = nullptr;
};

}  // namespace orvin
