// Block files: each DXF block's entities go to a file named after the block,
// relative to its base point.
#pragma once

#include "convert/convert_context.h"
#include "platform/text_writer.h"

namespace orvin {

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
  ConvertContext& context_;
  DosTextWriter block_file_;
  DosTextWriter* return_stream_ = nullptr;
};

}  // namespace orvin
