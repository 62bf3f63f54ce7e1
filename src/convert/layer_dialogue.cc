#include "convert/layer_dialogue.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/file_system.h"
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
  __attribute__((format(printf, 2, 3))) explicit Formatted(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(text_, sizeof text_, format, args);
    va_end(args);
    length_ = length < 0 ? 0 : std::min(static_cast<std::size_t>(length), sizeof text_ - 1);
  }
  [[nodiscard]] std::string_view view() const { return {text_, length_}; }

 private:
  char text_[512];
  std::size_t length_ = 0;
};

}  // namespace

int16_t LeadingInteger(const char* line) {
  // An answer reads like an integer group value: white space, a sign, digits,
  // and of a longer number only its low 16 bits; no digits give 0.
  int16_t value = 0;
  if (!ConvertInt(line, line + std::strlen(line), value)) return 0;
  return value;
}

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

bool LayerDialogue::Run() {
  Console& console = context_.console;
  ConvertOptions& options = context_.options;
  LayerMap& layers = context_.layers;
  const char* path = options.response_path.c_str();

  enum class Mode { kRead, kCreate, kAsk };
  Mode mode = Mode::kAsk;
  DosTextReader* answers = &context_.streams.standard_input;
  if (!options.response_path.empty()) {
    if (response_in_.OpenFile(options.response_path)) {
      mode = Mode::kRead;
      answers = &response_in_;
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
  if (mode == Mode::kAsk && !Ask(answers)) return false;

  // note [answers after the end]: when the answer source ends, the entries
  // left keep getting the last number read in this dialogue, or 0 when none
  // was read yet.
  int16_t last = 0;
  for (int i = 0; i < layers.count(); ++i) {
    if (mode != Mode::kRead) {
      console.Write(Formatted("ACAD layer = %s, color number = %d.  Equiv. Orvelle layer is:  ",
                              layers.name(i), layers.number(i))
                        .view());
    }
    last = ReadAnswer(*answers, last);
    if (mode == Mode::kCreate) {
      response_out_.writer().Write(
          Formatted("%d = %s (%d)\n", last, layers.name(i), layers.number(i)).view());
    }
    layers.set_number(i, last);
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

int16_t LayerDialogue::ReadAnswer(DosTextReader& answers, int16_t last) {
  char line[kAnswerLineSize];
  if (!answers.ReadLine(line, kAnswerLineSize)) return last;
  return LeadingInteger(line);
}

bool LayerDialogue::CloseResponseFiles() {
  response_in_.Close();
  if (!response_out_.is_open()) return true;
  const std::string name = response_out_.writer().name();
  if (response_out_.Commit()) {
    context_.response_file = IdentifyFile(name);
    return true;
  }
  WriteLostOutputMessage(context_.streams.standard_error, name);
  return false;
}

}  // namespace orvin
