// The table-driven LALR(1) engine. It pulls tokens from a TokenSource, shifts
// and reduces with the generated tables, calls the ActionSink for each rule
// with an action, and stops at the first syntax error.
#pragma once

#include <cstdint>

#include "parser/action_sink.h"
#include "platform/text_writer.h"
#include "scanner/token_source.h"

namespace orvin {

/// One parse of one input; the stack lives inside Parse().
class Parser {
 public:
  Parser(TokenSource& tokens, ActionSink& actions, DosTextWriter& trace,
         DosTextWriter& errors, bool parser_trace);

  /// 0 when the whole input was accepted, 1 when the parse stopped.
  [[nodiscard]] int16_t Parse();

 private:
  /// Writes "%s: %s\n" with the message and the last pair's text to `errors_`.
  void ReportError(const char* message);

  TokenSource& tokens_;
  ActionSink& actions_;
  DosTextWriter& trace_;
  DosTextWriter& errors_;
  bool parser_trace_;
};

}  // namespace orvin
