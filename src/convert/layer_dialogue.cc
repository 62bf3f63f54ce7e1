/*
 * Replaces the number of every entry in the layer map with an answer read from a response file or
 * from standard input. Run picks the source, takes one piece of input per entry in map order, and
 * warns when a line names another layer or the input ends early. In create mode it also writes the
 * answers to a new file, which is committed after the last entry. The response file's identity
 * goes into the shared context, where the check on output names finds it.
 */
#include "convert/layer_dialogue.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/file_system.h"
#include "platform/message_text.h"
#include "scanner/value_conversion.h"

namespace orvin {
namespace {

/// An answer line: 79 characters and its terminator; a longer line comes in pieces.
constexpr int kAnswerLineSize = 80;
/// The longest word taken from the console.
constexpr int kConsoleWordLength = 126;

/// A formatted dialogue text; long enough for a file name of kOptionValueLength characters.
class Formatted {
 public:
  // The format is argument 2 because the implicit object pointer counts as argument 1.
  __attribute__((format(printf, 2, 3))) explicit Formatted(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(text_, sizeof text_, format, args);
    va_end(args);
    // vsnprintf returns the length that the whole text needed, so a cut text is held to the 511
    // characters stored; a negative result, an error, gives an empty view.
    length_ = length < 0 ? 0 : std::min(static_cast<std::size_t>(length), sizeof text_ - 1);
  }
  [[nodiscard]] std::string_view view() const { return {text_, length_}; }

 private:
  char text_[512];
  std::size_t length_ = 0;
};

}  // namespace

// For "7 = WALL (3)" the number ends at 1, the name starts at 4 and the last " (" is at 8, which
// gives "WALL". The result points into the caller's line and lives no longer than it; on false,
// `name` is left unchanged.
bool NameOfCreatedLine(std::string_view line, std::string_view& name) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  // Gives the position after an optional minus and at least one digit, or npos when no digit is
  // there.
  const auto digits_from = [&](std::size_t at) {
    if (at < line.size() && line[at] == '-') ++at;
    const std::size_t first = at;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
    return at > first ? at : std::string_view::npos;
  };
  const std::size_t number_end = digits_from(0);
  if (number_end == std::string_view::npos || line.substr(number_end, 3) != " = ") return false;
  const std::size_t name_start = number_end + 3;
  // Searching from the end keeps a " (" that belongs to the name: "7 = A (B) (3)" gives "A (B)".
  const std::size_t open = line.rfind(" (");
  // In "7 = (3)" the space found is the one that closes " = ", so the line has no name part and is
  // refused; an empty name between both separators passes.
  if (open == std::string_view::npos || open < name_start) return false;
  if (line.back() != ')' || digits_from(open + 2) != line.size() - 1) return false;
  name = line.substr(name_start, open - name_start);
  return true;
}

int16_t LeadingInteger(const char* line) {
  // An answer reads like an integer group value: white space, a sign, digits,
  // and of a longer number only its low 16 bits; no digits give 0.
  int16_t value = 0;
  if (!ConvertInt(line, line + std::strlen(line), value)) return 0;
  return value;
}

// Needs n of at least 1, as the terminator is always stored. Leading spaces are skipped before the
// cut to n - 1 characters, so they take no room in the answer.
void ReadConsoleAnswer(Console& console, int n, char* buffer) {
  char word[kConsoleWordLength + 1];
  (void)console.ReadWord(word, kConsoleWordLength);
  console.DropPending();
  console.Write("\n");
  const char* from = word;
  while (*from == ' ') ++from;
  int length = 0;
  while (length < n - 1 && from[length] != '\0') {
    buffer[length] = from[length];
    ++length;
  }
  buffer[length] = '\0';
}

// Without a response path the mode is ask; with one it is read if the file opens, else create. A
// path accepted by Ask stays in the options, so a later LAYER table tries that file without
// asking.
bool LayerDialogue::Run() {
  Console& console = context_.console;
  ConvertOptions& options = context_.options;
  LayerMap& layers = context_.layers;
  // Valid only until Ask assigns response_path; messages after that call must use
  // path_for_messages().
  const char* path = options.response_path.c_str();

  enum class Mode { kRead, kCreate, kAsk };
  Mode mode = Mode::kAsk;
  DosTextReader* answers = &context_.streams.standard_input;
  if (!options.response_path.empty()) {
    if (response_in_.OpenFile(options.response_path)) {
      mode = Mode::kRead;
      answers = &response_in_;
      // Recorded so that MayWriteNamed refuses a block file that would replace the response file.
      context_.response_file = IdentifyFile(options.response_path);
    } else {
      mode = Mode::kCreate;
      if (!response_out_.Open(options.response_path)) {
        console.Write(Formatted("Error opening %s for write.  Exiting.\n\r", path).view());
        return false;
      }
    }
  }

  if (mode != Mode::kRead) {
    console.Write("Now I need to know the Orvelle layers corresponding to\n\r");
    console.Write("the layers defined in this AUTOCAD(tm) file.  In response to\n\r");
    console.Write("each AUTOCAD layer name, please enter the NUMBER of the\n\r");
    console.Write("corresponding OV layer.\n\r");
  }
  if (mode == Mode::kCreate) {
    console.Write(Formatted("Can't open %s for reading.\n\r", path).view());
    console.Write("Creating it from user responses.\n\r");
  }
  // The mode stays kAsk even when Ask switches `answers` to a file, so the prompts below still
  // appear and names in that file are not checked.
  if (mode == Mode::kAsk && !Ask(answers)) return false;

  // note [answers after the end]: when the answer source ends, the entries
  // left keep getting the last number read in this dialogue, or 0 when none
  // was read yet; one warning after the last entry says how many did.
  int16_t last = 0;
  AnswerLines lines;
  for (int i = 0; i < layers.count(); ++i) {
    if (mode != Mode::kRead) {
      console.Write(Formatted("ACAD layer = %s, color number = %d.  Equiv. Orvelle layer is:  ",
                              layers.name(i), layers.number(i))
                        .view());
    }
    char line[kAnswerLineSize];
    if (answers->ReadLine(line, kAnswerLineSize)) {
      last = LeadingInteger(line);
      // Next must stand first in the condition, because it counts the piece in every mode; the
      // name check is for read mode alone.
      if (lines.Next(line) && mode == Mode::kRead) CheckAnswerName(line, lines.number(), i);
    }
    if (mode == Mode::kCreate) {
      response_out_.writer().Write(
          Formatted("%d = %s (%d)\n", last, layers.name(i), layers.number(i)).view());
    }
    // Comes after the prompt and the written line, since both show the number that the map held
    // before this answer.
    layers.set_number(i, last);
  }

  // With 5 layers, 3 answers and 7 as the last number, the warning says that the other 2 take 7.
  if (lines.answers() < layers.count()) {
    const char* source =
        answers == &context_.streams.standard_input ? "standard input" : path_for_messages();
    context_.streams.standard_error.Write(
        Formatted("Warning: %s: %d answers for %d layers; the other %d take %d.\n", source,
                  lines.answers(), layers.count(), layers.count() - lines.answers(), last)
            .view());
  }

  if (options.parser_trace) {
    for (int i = 0; i < layers.count(); ++i) {
      context_.streams.standard_output.Write(
          Formatted("ACAD layer = %s, Equivalent Orvelle layer is: %d\n", layers.name(i),
                    layers.number(i))
              .view());
    }
  }
  return CloseResponseFiles();
}

bool LayerDialogue::Ask(DosTextReader*& answers) {
  Console& console = context_.console;
  char reply[kAnswerLineSize];
  console.Write("Do you want to use a file of responses? (y or n) ");
  ReadConsoleAnswer(console, kAnswerLineSize, reply);
  if (reply[0] != 'y' && reply[0] != 'Y') return true;

  console.Write("What is the name of the response file? ");
  ReadConsoleAnswer(console, kAnswerLineSize, reply);
  // A reply has at most 79 characters, so the limit of 100 does not cut it here.
  context_.options.response_path.assign(reply, std::min(std::strlen(reply), kOptionValueLength));
  if (!response_in_.OpenFile(context_.options.response_path)) {
    console.Write(
        Formatted("Error opening %s for read.  Exiting.\n", context_.options.response_path.c_str())
            .view());
    return false;
  }
  answers = &response_in_;
  context_.response_file = IdentifyFile(context_.options.response_path);
  return true;
}

// A line of 100 characters and a line feed comes as pieces of 79 and 22: answers_ grows by two,
// number_ by one, and both calls return false, so no fragment is checked for a name.
bool LayerDialogue::AnswerLines::Next(const char* piece) {
  ++answers_;
  const std::size_t length = std::strlen(piece);
  // A piece shorter than the longest that ReadLine gives ended its line, at a
  // line feed or at the end of the source.
  const bool ends_line =
      (length > 0 && piece[length - 1] == '\n') || length < kAnswerLineSize - 1;
  const bool whole = at_line_start_ && ends_line;
  if (at_line_start_) ++number_;
  at_line_start_ = ends_line;
  return whole;
}

// Only warns: the number on the line is used whatever name it carries. Lines of another form, such
// as a bare "7", pass silently.
void LayerDialogue::CheckAnswerName(const char* line, int line_number, int entry) {
  std::string_view named;
  if (!NameOfCreatedLine(line, named)) return;
  const char* entry_name = context_.layers.name(entry);
  if (named == entry_name) return;
  DosTextWriter& errors = context_.streams.standard_error;
  errors.Write(Formatted("Warning: %s line %d names ", path_for_messages(), line_number).view());
  WriteEscaped(errors, named);
  errors.Write(", answers ");
  WriteEscaped(errors, entry_name);
  errors.Write(".\n");
}

bool LayerDialogue::CloseResponseFiles() {
  response_in_.Close();
  if (!response_out_.is_open()) return true;
  const std::string name = response_out_.writer().name();
  if (response_out_.Commit()) {
    // Identified after Commit, because the file written stands under this name only from then on.
    context_.response_file = IdentifyFile(name);
    return true;
  }
  WriteLostOutputMessage(context_.streams.standard_error, name);
  return false;
}

}  // namespace orvin
