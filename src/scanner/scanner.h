// The DXF scanner: finds group pairs through the pair automaton, stores each
// value in the GroupStore and gives the parser one token per pair. Comment
// pairs go to the current output at once; lines that form no pair are copied
// to standard output.
#pragma once

#include <cstdint>

#include "platform/run_streams.h"
#include "platform/text_reader.h"
#include "scanner/group_store.h"
#include "scanner/pair_automaton.h"
#include "scanner/token_source.h"

namespace orvin {

/// One scanner per run.
class Scanner final : public TokenSource {
 public:
  /// Reads `input` from its first character; `path` is for tests that compare the two.
  Scanner(DosTextReader& input, GroupStore& store, RunStreams& streams,
          PairPath path = PairPath::kBlock);

  /// The token of the next pair that gives one, 0 at the end of the input.
  int16_t yylex() override;
  // The base class's loop, calling yylex() without the virtual call.
  int16_t yylexWhile(const bool* loop) override {
    for (;;) {
      const int16_t token = Scanner::yylex();
      if (!loop[TokenIndex(token)]) return token;
    }
  }
  [[nodiscard]] const char* last_line() const override { return store_.last_line; }
  /// Set by the call that meets the end of the input; stays set.
  [[nodiscard]] bool input_ended() const { return input_ended_; }

 private:
  /// The pairs other than text and real ones, from `rule` on; the token.
  [[gnu::noinline]] int16_t OtherPairs(int16_t rule);
  /// Stores the value of the real pair just matched; its token.
  int16_t RealPair();
  /// Classifies the text pair just matched and stores its value; the token.
  int16_t TextPair();
  /// Copies the first `length` characters of the pair text into last_line, cut to fit.
  void SetLastLine(const char* text, int length);

  GroupStore& store_;
  RunStreams& streams_;
  PairAutomaton automaton_;
  bool input_ended_ = false;
};

}  // namespace orvin
