// Drives the parse engine from a script of tokens and records, in one event
// log, each token read and each action called, so tests can tell whether an
// action ran before or after the next token was read.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "parser/action_sink.h"
#include "parser/grammar.h"
#include "parser/parser.h"
#include "platform/text_writer.h"
#include "scanner/token_source.h"
#include "support/support.h"

namespace orvin::testing {

/// One entry of the shared log: a token read (yylex) or an action run.
struct ParseEvent {
  bool is_read;
  int value;  ///< the token read, or the rule reduced
};

/// Returns the scripted tokens in order, then 0. last_line() is
/// "<position> <token name>" of the last scripted token returned.
class ScriptedTokens final : public TokenSource {
 public:
  ScriptedTokens(std::vector<int16_t> tokens, std::vector<ParseEvent>& log)
      : tokens_(std::move(tokens)), log_(log) {}

  int16_t yylex() override {
    int16_t token = 0;
    if (next_ < tokens_.size()) {
      token = tokens_[next_++];
      last_line_ = TokenLabelAt(next_, token);
    }
    log_.push_back({true, token});
    return token;
  }
  static std::string TokenLabelAt(std::size_t position, int16_t token) {
    return std::to_string(position) + " " + grammar::SymbolName(token);
  }
  [[nodiscard]] const char* last_line() const override { return last_line_.c_str(); }

 private:
  std::vector<int16_t> tokens_;
  std::vector<ParseEvent>& log_;
  std::size_t next_ = 0;
  std::string last_line_;
};

/// Logs each OnReduce (and checks that the action is the rule's); returns
/// false for `failing_rule`.
class RecordingActions final : public ActionSink {
 public:
  RecordingActions(std::vector<ParseEvent>& log, int failing_rule)
      : log_(log), failing_rule_(failing_rule) {}
  [[nodiscard]] bool OnReduce(grammar::Action action, int rule) override {
    EXPECT_EQ(action, grammar::Rules()[static_cast<std::size_t>(rule)].action) << "rule " << rule;
    log_.push_back({false, rule});
    return rule != failing_rule_;
  }

 private:
  std::vector<ParseEvent>& log_;
  int failing_rule_;
};

/// What one parse did.
struct ParseOutcome {
  int result = -1;
  std::vector<ParseEvent> events;
  std::string trace;   ///< bytes written to the trace writer
  std::string errors;  ///< bytes written to the error writer
};

/// Parses `tokens` with fresh writers; `failing_rule` makes that action fail.
inline ParseOutcome RunParse(const std::vector<int16_t>& tokens, bool trace, int failing_rule = -1) {
  ParseOutcome outcome;
  ScratchDir dir;
  {
    DosTextWriter trace_writer;
    DosTextWriter error_writer;
    if (!trace_writer.OpenFile(dir.File("trace")) || !error_writer.OpenFile(dir.File("errors"))) return outcome;
    ScriptedTokens source(tokens, outcome.events);
    RecordingActions actions(outcome.events, failing_rule);
    Parser parser(source, actions, trace_writer, error_writer, trace);
    outcome.result = parser.Parse();
    if (!trace_writer.Close() || !error_writer.Close()) outcome.result = -1;
  }
  outcome.trace = ReadFile(dir.File("trace"));
  outcome.errors = ReadFile(dir.File("errors"));
  return outcome;
}

/// The last_line() after the token at 1-based `position`.
inline std::string TokenLabel(const std::vector<int16_t>& tokens, std::size_t position) {
  return ScriptedTokens::TokenLabelAt(position, tokens[position - 1]);
}

/// Tokens read before the first action of `rule`, -1 when it never ran.
inline int ReadsBeforeAction(const std::vector<ParseEvent>& events, int rule) {
  int reads = 0;
  for (const ParseEvent& event : events) {
    if (event.is_read) {
      ++reads;
    } else if (event.value == rule) {
      return reads;
    }
  }
  return -1;
}

/// Tokens read in all.
inline int Reads(const std::vector<ParseEvent>& events) {
  int reads = 0;
  for (const ParseEvent& event : events) reads += event.is_read ? 1 : 0;
  return reads;
}

/// Splits text at "\r\n" (the writers' line end); a final partial line is kept.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t end = text.find("\r\n", from);
    if (end == std::string::npos) {
      lines.push_back(text.substr(from));
      break;
    }
    lines.push_back(text.substr(from, end - from));
    from = end + 2;
  }
  return lines;
}

}  // namespace orvin::testing
