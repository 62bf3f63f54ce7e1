// The dialogue at the end of each LAYER table: in read mode the answers come
// from the response file, in create mode from standard input into a new
// response file, in ask mode the user is asked first whether a response file
// holds them. Prompts go to the console; the answers replace the colours.
#pragma once

#include <cstdint>
#include <string_view>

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
  /// Counts the answers of one dialogue and the lines of their source.
  class AnswerLines {
   public:
    /// Takes the next piece that ReadLine gave; true when it is a whole line
    /// (a longer line comes in pieces, each one answer).
    [[nodiscard]] bool Next(const char* piece);
    /// The pieces read so far.
    [[nodiscard]] int answers() const { return answers_; }
    /// The number of the line that the last piece began or continued.
    [[nodiscard]] int number() const { return number_; }

   private:
    int answers_ = 0;
    int number_ = 0;
    bool at_line_start_ = true;
  };

  /// Warns when `line`, of the form that create mode writes, names another
  /// layer than the entry it answers.
  void CheckAnswerName(const char* line, int line_number, int entry);
  /// The response file's name as messages show it.
  [[nodiscard]] const char* path_for_messages() const {
    return context_.options.response_path.c_str();
  }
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

/// For a line of the form that create mode writes, "%d = %s (%d)" (with its
/// line feed or without), true with `name` set to the text between the first
/// " = " and the last " (".
[[nodiscard]] bool NameOfCreatedLine(std::string_view line, std::string_view& name);

/// The leading decimal integer of `line` (white space, a sign, digits), of
/// which the low 16 bits are kept; 0 when no digit follows.
[[nodiscard]] int16_t LeadingInteger(const char* line);

}  // namespace orvin
