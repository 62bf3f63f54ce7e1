// Block files: each DXF block's entities go to a file named after the block,
// relative to its base point, which the block files keep as the Origin that
// every entity reads. Also the naming rule that block files and symbol files
// share: no such file may replace the run's input or its o file.
#pragma once

#include "convert/convert_context.h"
#include "convert/symbol_names.h"
#include "platform/text_writer.h"

namespace orvin {

/// False (with its message on standard error) when `name` may not name an
/// output here: "", ".", "..", the input file or the o file.
[[nodiscard]] bool MayWriteNamed(const ConvertContext& context, const char* name);

/// The block-start and block-end actions, the open block file and the Origin.
class BlockFiles {
 public:
  /// `symbols` are the symbol files of the run, which no block file replaces.
  BlockFiles(ConvertContext& context, const WrittenSymbols& symbols)
      : context_(context), symbols_(symbols) {}

  /// Opens the block file and makes it the current output. False (with its
  /// message written) when the file may not or cannot be created.
  [[nodiscard]] bool Begin();
  /// Closes the block file and goes back to the main output.
  [[nodiscard]] bool End();
  /// Closes a block file left open by a parse that stopped inside a block;
  /// false when its writes failed.
  [[nodiscard]] bool CloseAtExit();

  /// (0, 0) outside blocks, the open block's base point inside one.
  [[nodiscard]] const Origin& origin() const { return origin_; }

 private:
  /// Opens the block file under `name` in the current directory as a new
  /// file in place of whatever file or link stood there. False (with its
  /// message) when the name may not be written (see MayWriteNamed), is a
  /// symbol file of this run, or is a directory or a name the file system
  /// refuses.
  [[nodiscard]] bool OpenBlockFile(const char* name);
  /// Closes the block file and restores the return stream; false (with its
  /// message) when a write of the file failed.
  [[nodiscard]] bool CloseBlockFile();

  ConvertContext& context_;
  const WrittenSymbols& symbols_;
  DosTextWriter block_file_;
  DosTextWriter* return_stream_ = nullptr;
  Origin origin_;
};

}  // namespace orvin
