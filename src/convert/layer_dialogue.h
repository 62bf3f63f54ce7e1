// The dialogue at the end of each LAYER table: in read mode the answers come
// from the response file, in create mode from standard input into a new
// response file, in ask mode the user is asked first.
#pragma once

#include "convert/convert_context.h"

namespace orvin {

/// Runs the dialogue; one object per run, chosen afresh at each LAYER table.
class LayerDialogue {
 public:
  explicit LayerDialogue(ConvertContext& context) : context_(context) {}

  /// Turns every LayerMap entry's colour into its layer number. False on the
  /// two fatal errors (message written on the console).
  [[nodiscard]] bool Run();

 private:
  ConvertContext& context_;
};

/// Reads one typed word from the console into `buffer` (at most n - 1 characters).
void ReadConsoleAnswer(Console& console, int n, char* buffer);

}  // namespace orvin
