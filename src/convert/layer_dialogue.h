// The dialogue at the end of each LAYER table: in read mode the answers come
// from the response file, in create mode from standard input into a new
// response file, in ask mode the user is asked first whether a response file
// holds them. Prompts go to the console; the answers replace the colours.
#pragma once

#include <cstdint>

#include "convert/convert_context.h"
#include "platform/replacement_file.h"
#include "platform/text_reader.h"
#include "platform/text_writer.h"

namespace orvin {

/// Runs the dialogue; one object per run, its mode chosen afresh at each LAYER table.
class LayerDialogue {
 public:
  explicit LayerDialogue(ConvertContext& context) : context_(context) {}

  /// Turns every LayerMap entry's colour into its layer number. False on the
  /// fatal errors (message already written).
  [[nodiscard]] bool Run();

 private:
  /// Asks whether a response file is wanted and opens it; the answer source
  /// in `answers`. False when the named file does not open.
  [[nodiscard]] bool Ask(DosTextReader*& answers);
  /// Reads one answer line from `answers`: its leading number, or `last` when
  /// the source has ended.
  [[nodiscard]] static int16_t ReadAnswer(DosTextReader& answers, int16_t last);
  /// Closes the response file read and gives the one written its name;
  /// false when the written one lost output.
  [[nodiscard]] bool CloseResponseFiles();

  ConvertContext& context_;
  DosTextReader response_in_;
  /// note [response file complete or absent]: a file written in create mode
  /// gets its name only when every answer is in it; a run interrupted during
  /// the questions leaves none, so the next run asks again instead of reading
  /// an empty file.
  ReplacementFile response_out_;
};

/// Reads one typed word from the console into `buffer` (at most n - 1 characters).
void ReadConsoleAnswer(Console& console, int n, char* buffer);

/// The leading decimal integer of `line` (white space, a sign, digits), of
/// which the low 16 bits are kept; 0 when no digit follows.
[[nodiscard]] int16_t LeadingInteger(const char* line);

}  // namespace orvin
