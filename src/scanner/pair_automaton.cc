#include "scanner/pair_automaton.h"

#include <cassert>

namespace orvin {
namespace {

constexpr int kStateCount = 19;
/// No transition; state 0 is only ever a start state, so 0 can mark it.
constexpr uint8_t kNoState = 0;

/// next[state][character]: the state after the character, or kNoState.
struct TransitionTable {
  uint8_t next[kStateCount][256] = {};
};

constexpr void Set(TransitionTable& table, int state, int first, int last, int next) {
  for (int c = first; c <= last; ++c) table.next[state][c] = static_cast<uint8_t>(next);
}
constexpr void Set(TransitionTable& table, int state, const char* characters, int next) {
  for (; *characters != '\0'; ++characters) {
    table.next[state][static_cast<unsigned char>(*characters)] = static_cast<uint8_t>(next);
  }
}

// States 1-6 read the code line (1 before its first space, 2 among its
// spaces, 3-6 after the first digit of a code of the text, real, integer or
// comment kind), 8-10 and 14 its further digits; 7, 12, 13 and 17 read the
// value line of a text, real, integer and comment pair; 11, 15, 16 and 18
// accept. Bytes 128-255 are ordinary characters only in text and comment
// values; the character 0 has no transition anywhere.
constexpr TransitionTable BuildTransitions() {
  TransitionTable t;
  Set(t, 1, " ", 2);
  Set(t, 2, " ", 2);
  Set(t, 2, "08", 3);
  Set(t, 2, "12345", 4);
  Set(t, 2, "67", 5);
  Set(t, 2, "9", 6);
  Set(t, 3, "\n", 7);
  Set(t, 4, "\n", 7);
  Set(t, 4, '0', '9', 8);
  Set(t, 5, "\n", 7);
  Set(t, 5, '0', '9', 9);
  Set(t, 6, "\n", 7);
  Set(t, 6, "9", 10);
  Set(t, 7, 1, 255, 7);
  Set(t, 7, "\n", 11);
  Set(t, 8, "\n", 12);
  Set(t, 9, "\n", 13);
  Set(t, 10, "9", 14);
  Set(t, 12, " +-.Ee", 12);
  Set(t, 12, '0', '9', 12);
  Set(t, 12, "\n", 15);
  Set(t, 13, " +-", 13);
  Set(t, 13, '0', '9', 13);
  Set(t, 13, "\n", 16);
  Set(t, 14, "\n", 17);
  Set(t, 17, 1, 255, 17);
  Set(t, 17, "\n", 18);
  return t;
}

constexpr TransitionTable kTransitions = BuildTransitions();

/// The rule that each state accepts, 0 for the states that accept none.
constexpr int16_t kRuleOfState[kStateCount] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kPairText, 0, 0, 0, kPairReal, kPairInt, 0, kPairComment};

/// The value-line states, whose characters loop until the newline.
constexpr bool kValueLine[kStateCount] = {
    false, false, false, false, false, false, false, true, false, false,
    false, false, true,  true,  false, false, false, true, false};

constexpr bool HasTransitions(int state) {
  for (int c = 0; c < 256; ++c) {
    if (kTransitions.next[state][c] != kNoState) return true;
  }
  return false;
}

constexpr bool AcceptingStatesAreFinal() {
  for (int s = 0; s < kStateCount; ++s) {
    if (kRuleOfState[s] != 0 && HasTransitions(s)) return false;
  }
  return true;
}

constexpr bool NoTransitionOnZero() {
  for (int s = 0; s < kStateCount; ++s) {
    if (kTransitions.next[s][0] != kNoState) return false;
  }
  return true;
}

constexpr bool HighBytesOnlyInTextValues() {
  for (int s = 0; s < kStateCount; ++s) {
    for (int c = 128; c < 256; ++c) {
      const bool allowed = s == 7 || s == 17;
      if ((kTransitions.next[s][c] != kNoState) != allowed) return false;
    }
  }
  return true;
}

// Every value-line state leaves its loop only by the newline, into a state
// that accepts; MatchPair's run over a value line relies on it.
constexpr bool ValueLinesEndInAcceptance() {
  for (int s = 0; s < kStateCount; ++s) {
    if (!kValueLine[s]) continue;
    for (int c = 0; c < 256; ++c) {
      const int next = kTransitions.next[s][c];
      if (next == kNoState || next == s) continue;
      if (c != '\n' || kRuleOfState[next] == 0) return false;
    }
  }
  return true;
}

static_assert(!HasTransitions(0), "state 0 reads nothing");
static_assert(AcceptingStatesAreFinal(), "an accepting state ends reading at once");
static_assert(NoTransitionOnZero(), "NUL ends the input wherever it stands");
static_assert(HighBytesOnlyInTextValues());
static_assert(ValueLinesEndInAcceptance());
static_assert(kTransitions.next[1][int{' '}] == 2 && kTransitions.next[2][int{'5'}] == 4 &&
              kTransitions.next[4][int{'9'}] == 8 && kTransitions.next[12][int{'\n'}] == 15);

// The table that the loop reads: the next state in the low five bits, and two
// flags that spare the loop further look-ups on the way.
constexpr uint8_t kStateBits = 0x1F;
constexpr uint8_t kAccepts = 0x80;          // the next state accepts a rule
constexpr uint8_t kEntersValueLine = 0x40;  // a code line ends, its value line begins

struct StepTable {
  uint8_t step[kStateCount][256] = {};
};

constexpr StepTable BuildSteps() {
  StepTable t;
  for (int s = 0; s < kStateCount; ++s) {
    for (int c = 0; c < 256; ++c) {
      const int next = kTransitions.next[s][c];
      int step = next;
      if (next != kNoState && kRuleOfState[next] != 0) step |= kAccepts;
      if (next != kNoState && kValueLine[next] && !kValueLine[s]) step |= kEntersValueLine;
      t.step[s][c] = static_cast<uint8_t>(step);
    }
  }
  return t;
}

constexpr StepTable kSteps = BuildSteps();

static_assert(kStateCount - 1 <= kStateBits);
static_assert(kSteps.step[7][int{'a'}] == 7 && kSteps.step[7][int{'\n'}] == (11 | kAccepts) &&
              kSteps.step[4][int{'\n'}] == (7 | kEntersValueLine));

// The block path's byte classes are the loops of the real and integer value
// states.
constexpr bool ValueByteClassesMatchTheLoops() {
  for (int c = 0; c < 256; ++c) {
    const int of = pair_bytes::kValueByteClass.of[c];
    if (((of & pair_bytes::kRealByte) != 0) != (kTransitions.next[12][c] == 12)) return false;
    if (((of & pair_bytes::kIntByte) != 0) != (kTransitions.next[13][c] == 13)) return false;
  }
  return true;
}

static_assert(ValueByteClassesMatchTheLoops());
static_assert(pair_bytes::ZeroBytes(0x4100420043000044u) == 0x0080008000808000u);

}  // namespace

PairAutomaton::PairAutomaton(DosTextReader& input, DosTextWriter& standard_output, PairPath path)
    : input_(input),
      standard_output_(standard_output),
      block_path_(path == PairPath::kBlock),
      block_ready_(block_path_) {}

int16_t PairAutomaton::MatchAnyInBlock() {
  using namespace pair_bytes;
  const char* const p = input_.data();
  const std::size_t available = input_.available();
  // The last few bytes of a block (or none yet) are the character path's.
  if (available < 16) return kPairEnd;
  int code;
  std::size_t value_start;
  const int16_t rule = CodeLine(p, available, code, value_start);
  if (rule == kPairEnd) return kPairEnd;
  // The value line, eight bytes at a time while eight can be read. Its
  // newline must come before `stop`, the 511-character bound.
  const char* const stop = p + (available < std::size_t{kLongestPair} ? available : std::size_t{kLongestPair});
  const char* const word_limit = stop < p + available - 7 ? stop : p + available - 7;
  const char* word_start = p + value_start;
  const char* newline = nullptr;
  if (rule == kPairReal || rule == kPairInt) {
    newline = NumberLineEnd(word_start, stop, rule == kPairReal ? kRealByte : kIntByte);
    if (newline == nullptr) return kPairEnd;
  } else {
    for (;;) {
      if (word_start >= word_limit) return kPairEnd;
      const uint64_t word = LoadWord(word_start);
      // The lowest flag of either word is exact: the first newline or NUL.
      const uint64_t ends = ZeroBytes(word ^ (kOnes * '\n')) | ZeroBytes(word);
      if (ends != 0) {
        newline = word_start + FirstFlagged(ends);
        if (*newline != '\n') return kPairEnd;
        break;
      }
      word_start += 8;
    }
  }
  if (newline >= stop) return kPairEnd;
  const std::size_t length = static_cast<std::size_t>(newline + 1 - p);
  std::memcpy(token_text_, p, length);
  token_text_[length] = '\0';
  token_length_ = static_cast<int>(length);
  value_start_ = static_cast<int>(value_start);
  code_ = code;
  input_.Advance(length);
  return rule;
}

int16_t PairAutomaton::CodeLine(const char* p, std::size_t available, int& code,
                                std::size_t& value_start) {
  const std::size_t limit = available < std::size_t{kLongestPair} ? available : std::size_t{kLongestPair};
  if (p[0] != ' ') return kPairEnd;
  std::size_t i = 1;
  while (i < limit && p[i] == ' ') ++i;
  // The shortest rest is a digit, a newline and an empty value line's newline;
  // four characters are asked for so that a code of three digits can be read.
  if (limit - i < 4) return kPairEnd;
  const unsigned first = static_cast<unsigned char>(p[i]) - unsigned{'0'};
  if (first > 9) return kPairEnd;
  if (p[i + 1] == '\n') {
    code = static_cast<int>(first);
    value_start = i + 2;
    return kPairText;
  }
  const unsigned second = static_cast<unsigned char>(p[i + 1]) - unsigned{'0'};
  if (p[i + 2] == '\n') {
    if (second > 9 || first == 0 || first > 7) return kPairEnd;
    code = static_cast<int>(10 * first + second);
    value_start = i + 3;
    return first <= 5 ? kPairReal : kPairInt;
  }
  if (first == 9 && second == 9 && p[i + 2] == '9' && p[i + 3] == '\n') {
    code = 999;
    value_start = i + 4;
    return kPairComment;
  }
  return kPairEnd;
}

const char* PairAutomaton::NumberLineEnd(const char* from, const char* stop, uint8_t allowed) {
  for (; from < stop; ++from) {
    if (*from == '\n') return from;
    if ((pair_bytes::kValueByteClass.of[static_cast<unsigned char>(*from)] & allowed) == 0) return nullptr;
  }
  return nullptr;
}

int16_t PairAutomaton::MatchByCharacter() {
  if (ended_) return kPairEnd;
  for (;;) {
    if (previous_char_ == '\n') {
      const int16_t rule = Attempt();
      if (rule != kPairEnd) return rule;
    }
    // No rule matched. The first character of TokenText is the attempt's
    // first character, or, after an attempt in state 0 (which reads nothing),
    // the character last copied below.
    if (token_text_[0] == '\0') break;
    // note [line-by-line resync]: once the first character of a line that
    // fits no rule has been copied, PreviousChar is no newline, so every
    // attempt until the line's newline starts in state 0, reads nothing and
    // fails; each failure copies one more character. This loop does exactly
    // that, up to and including the newline, and the next attempt starts at
    // the next line. A pair whose value line breaks its rule thus costs only
    // its code line: the value line is tried as a code line in turn. A 0
    // (a NUL byte, or the reader's end) is not copied and ends the input.
    for (;;) {
      const int c = ReadChar();
      token_text_[0] = static_cast<char>(c);
      previous_char_ = static_cast<int16_t>(c);
      if (c == 0) break;
      EchoChar(c);
      if (c == '\n') break;
    }
    if (previous_char_ == 0) break;
  }
  pushback_size_ = 0;
  ended_ = true;
  UpdateBlockReady();
  return kPairEnd;
}

int16_t PairAutomaton::Attempt() {
  if (pushback_size_ != 0) return AttemptAfterPushback();
  // The common path: the pushback is empty and stays so until the attempt
  // fails, so every character comes straight from the input. The value line
  // runs in a loop of its own, one table look-up per character.
  int state = 1;
  int length = 0;
  for (;;) {
    if (length == kLongestPair) break;
    int c = input_.Get();
    const int step = kSteps.step[state][c];
    token_text_[length] = static_cast<char>(c);
    if (step == kNoState) {
      UnreadChar(c);
      break;
    }
    state = step & kStateBits;
    state_trail_[length++] = static_cast<uint8_t>(state);
    if ((step & kAccepts) != 0) return Accept(length, c, state);
    if ((step & kEntersValueLine) == 0) continue;
    value_start_ = length;
    const uint8_t* const row = kSteps.step[state];
    const uint8_t trail = static_cast<uint8_t>(state);
    for (;;) {
      if (length == kLongestPair) break;
      c = input_.Get();
      const int next = row[c];
      token_text_[length] = static_cast<char>(c);
      if (next == state) {
        state_trail_[length++] = trail;
        continue;
      }
      if (next == kNoState) {
        UnreadChar(c);
        break;
      }
      // A value line leaves its state only by its newline, into acceptance.
      state = next & kStateBits;
      state_trail_[length++] = static_cast<uint8_t>(state);
      return Accept(length, c, state);
    }
    break;
  }
  BackUp(length);
  return kPairEnd;
}

int16_t PairAutomaton::AttemptAfterPushback() {
  int state = 1;
  int length = 0;
  // An attempt that has read kLongestPair characters reads no further and
  // fails like one that meets a character without a transition.
  while (length < kLongestPair) {
    const int c = ReadChar();
    const int step = kSteps.step[state][c];
    token_text_[length] = static_cast<char>(c);
    if (step == kNoState) {
      UnreadChar(c);
      break;
    }
    state = step & kStateBits;
    state_trail_[length++] = static_cast<uint8_t>(state);
    if ((step & kAccepts) != 0) return Accept(length, c, state);
    if ((step & kEntersValueLine) != 0) value_start_ = length;
  }
  BackUp(length);
  return kPairEnd;
}

int16_t PairAutomaton::Accept(int length, int last, int state) {
  token_text_[length] = '\0';
  token_length_ = length;
  previous_char_ = static_cast<int16_t>(last);
  const int16_t rule = kRuleOfState[state];
  // The code line is spaces, the code's digits and a newline: one digit for
  // a text pair, two for a real or integer pair, and 999 for a comment.
  const int last_digit = token_text_[value_start_ - 2] - '0';
  if (rule == kPairText) {
    code_ = last_digit;
  } else if (rule == kPairComment) {
    code_ = 999;
  } else {
    code_ = 10 * (token_text_[value_start_ - 3] - '0') + last_digit;
  }
  UpdateBlockReady();
  return rule;
}

void PairAutomaton::BackUp(int length) {
  // The trail is walked from its last entry: an accepting state would be the
  // match, but accepting states end reading at once, so a failed attempt has
  // none and gives back every character it read.
  for (int i = length; i-- > 0;) {
    assert(kRuleOfState[state_trail_[i]] == 0);
    UnreadChar(static_cast<unsigned char>(token_text_[i]));
  }
}

}  // namespace orvin
