// The pair automaton: finds the next group pair at a line start of the DXF
// text and says which of the four pair rules it fits. Characters come through
// a pushback stack over the input; whatever forms no pair is copied, line by
// line, to standard output.
#pragma once

#include <cassert>
#include <cstdint>

#include "platform/text_reader.h"
#include "platform/text_writer.h"

namespace orvin {

/// The pair rules, as MatchPair reports them; 0 is the end of the input.
enum PairRule : int16_t {
  kPairEnd = 0,
  kPairText = 1,
  kPairReal = 2,
  kPairInt = 3,
  kPairComment = 4,
};

/// The automaton and its buffers; one per scanner.
class PairAutomaton {
 public:
  /// Entries of TokenText, the StateTrail and the PushbackBuffer.
  static constexpr int kBufferSize = 512;
  /// Longest pair text that matches, both newlines included.
  static constexpr int kLongestPair = kBufferSize - 1;

  PairAutomaton(DosTextReader& input, DosTextWriter& standard_output);
  PairAutomaton(const PairAutomaton&) = delete;
  PairAutomaton& operator=(const PairAutomaton&) = delete;

  /// The rule of the next pair, its text in token_text(); kPairEnd at the end.
  [[nodiscard]] int16_t MatchPair();

  /// The pair text of the last match and its terminator; may be changed in place.
  [[nodiscard]] char* token_text() { return token_text_; }
  /// The number of characters of the last match.
  [[nodiscard]] int token_length() const { return token_length_; }
  /// Where the value line of the last match starts in token_text().
  [[nodiscard]] int value_start() const { return value_start_; }

 private:
  /// The next character: the one pushed back last, else the input's next.
  int ReadChar() {
    if (pushback_size_ != 0) return pushback_[--pushback_size_];
    return input_.Get();
  }
  /// Gives a character back to the input.
  void UnreadChar(int c) {
    assert(pushback_size_ < kBufferSize);
    pushback_[pushback_size_++] = static_cast<uint8_t>(c);
  }
  /// Writes a character to standard output unchanged.
  void EchoChar(int c) { standard_output_.Put(static_cast<char>(c)); }

  /// One attempt from a line start; the rule, or kPairEnd after a failure.
  int16_t Attempt();
  /// An attempt that starts on characters given back by an earlier one.
  int16_t AttemptAfterPushback();
  /// Ends a successful attempt: terminates TokenText; the rule of `state`.
  int16_t Accept(int length, int last, int state);
  /// Gives back the characters of a failed attempt so that they read again in order.
  void BackUp(int length);

  DosTextReader& input_;
  DosTextWriter& standard_output_;
  char token_text_[kBufferSize] = {};
  uint8_t state_trail_[kBufferSize] = {};
  uint8_t pushback_[kBufferSize] = {};
  int pushback_size_ = 0;
  int token_length_ = 0;
  int value_start_ = 0;
  int16_t previous_char_ = '\n';
  bool ended_ = false;
};

}  // namespace orvin
