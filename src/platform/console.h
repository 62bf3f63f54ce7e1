// The console of the layer dialogue: the controlling terminal, written raw
// (its texts carry their own "\n\r"), or, where there is none, standard error
// for output and standard input for input. Before each console text or read
// the run's standard error is written out, and standard output too when it is
// a terminal, so that the screen shows everything in the order it was written.
#pragma once

#include <memory>
#include <string_view>

#include "platform/run_streams.h"

namespace orvin {

/// Direct console output and word input.
class Console {
 public:
  virtual ~Console() = default;
  /// Writes the text as it stands, with no line-end translation.
  virtual void Write(std::string_view text) = 0;
  /// Skips white space and reads one word of at most `max_chars` characters
  /// into `word` (terminated); returns its length, 0 when the input ended.
  virtual int ReadWord(char* word, int max_chars) = 0;
  /// Drops what is still pending after the word (the line end and the rest).
  virtual void DropPending() = 0;
};

/// The controlling terminal when `use_terminal` is set and /dev/tty opens;
/// otherwise the fallback over the run's standard error and standard input.
[[nodiscard]] std::unique_ptr<Console> OpenConsole(RunStreams& streams,
                                                   bool use_terminal = true);

}  // namespace orvin
