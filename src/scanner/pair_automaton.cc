#include "scanner/pair_automaton.h"

#include <cassert>

namespace orvin {
namespace {

/// The character automaton's states. An attempt starts at a line start in
/// kLineStart; kMidLine, the start inside a line, reads nothing (note
/// [line-by-line resync]). The code line's states follow the digits read so
/// far, as note [pair codes] allows them; each value line loops in one state
/// until its newline, into the state that accepts the pair.
enum CharState : uint8_t {
  kMidLine = 0,
  kLineStart = 1,     ///< before the code line's first space
  kCodeSpaces = 2,    ///< among its spaces
  kDigitText = 3,     ///< after a first digit 0 or 8, only ever a text code
  kDigitReal = 4,     ///< after 1 to 5: a text code or a real code's first digit
  kDigitInt = 5,      ///< after 6 or 7: a text code or an integer code's first digit
  kDigitNine = 6,     ///< after 9: a text code or the start of 999
  kTextValue = 7,     ///< a text pair's value line
  kRealCode = 8,      ///< after a real code's second digit
  kIntCode = 9,       ///< after an integer code's second digit
  kNineNine = 10,     ///< after 99
  kTextPair = 11,     ///< accepts a text pair
  kRealValue = 12,    ///< a real pair's value line
  kIntValue = 13,     ///< an integer pair's value line
  kCommentCode = 14,  ///< after 999
  kRealPair = 15,     ///< accepts a real pair
  kIntPair = 16,      ///< accepts an integer pair
  kCommentValue = 17, ///< a comment pair's value line
  kCommentPair = 18,  ///< accepts a comment pair
  kStateCount = 19,
};

/// No transition; kMidLine has none and no transition leads to it, so its
/// number can mark one.
constexpr uint8_t kNoState = kMidLine;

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

// Bytes 128-255 are ordinary characters only in text and comment values; the
// character 0 has no transition anywhere.
constexpr TransitionTable BuildTransitions() {
  TransitionTable t;
  Set(t, kLineStart, " ", kCodeSpaces);
  Set(t, kCodeSpaces, " ", kCodeSpaces);
  Set(t, kCodeSpaces, "08", kDigitText);
  Set(t, kCodeSpaces, "12345", kDigitReal);
  Set(t, kCodeSpaces, "67", kDigitInt);
  Set(t, kCodeSpaces, "9", kDigitNine);
  Set(t, kDigitText, "\n", kTextValue);
  Set(t, kDigitReal, "\n", kTextValue);
  Set(t, kDigitReal, '0', '9', kRealCode);
  Set(t, kDigitInt, "\n", kTextValue);
  Set(t, kDigitInt, '0', '9', kIntCode);
  Set(t, kDigitNine, "\n", kTextValue);
  Set(t, kDigitNine, "9", kNineNine);
  Set(t, kTextValue, 1, 255, kTextValue);
  Set(t, kTextValue, "\n", kTextPair);
  Set(t, kRealCode, "\n", kRealValue);
  Set(t, kIntCode, "\n", kIntValue);
  Set(t, kNineNine, "9", kCommentCode);
  Set(t, kRealValue, " +-.Ee", kRealValue);
  Set(t, kRealValue, '0', '9', kRealValue);
  Set(t, kRealValue, "\n", kRealPair);
  Set(t, kIntValue, " +-", kIntValue);
  Set(t, kIntValue, '0', '9', kIntValue);
  Set(t, kIntValue, "\n", kIntPair);
  Set(t, kCommentCode, "\n", kCommentValue);
  Set(t, kCommentValue, 1, 255, kCommentValue);
  Set(t, kCommentValue, "\n", kCommentPair);
  return t;
}

constexpr TransitionTable kTransitions = BuildTransitions();

/// One entry per state.
struct StateFacts {
  /// The rule that each state accepts, kPairEnd for the states that accept none.
  int16_t rule[kStateCount] = {};
  /// The value-line states, whose characters loop until the newline.
  bool value_line[kStateCount] = {};
};

constexpr StateFacts BuildStateFacts() {
  StateFacts facts;
  facts.rule[kTextPair] = kPairText;
  facts.rule[kRealPair] = kPairReal;
  facts.rule[kIntPair] = kPairInt;
  facts.rule[kCommentPair] = kPairComment;
  for (const int state : {kTextValue, kRealValue, kIntValue, kCommentValue}) facts.value_line[state] = true;
  return facts;
}

constexpr StateFacts kStateFacts = BuildStateFacts();
constexpr const int16_t (&kRuleOfState)[kStateCount] = kStateFacts.rule;
constexpr const bool (&kValueLine)[kStateCount] = kStateFacts.value_line;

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
      const bool allowed = s == kTextValue || s == kCommentValue;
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

static_assert(!HasTransitions(kMidLine), "the start inside a line reads nothing");
static_assert(AcceptingStatesAreFinal(), "an accepting state ends reading at once");
static_assert(NoTransitionOnZero(), "NUL ends the input wherever it stands");
static_assert(HighBytesOnlyInTextValues());
static_assert(ValueLinesEndInAcceptance());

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
static_assert(kSteps.step[kTextValue][int{'a'}] == kTextValue &&
              kSteps.step[kTextValue][int{'\n'}] == (kTextPair | kAccepts) &&
              kSteps.step[kDigitReal][int{'\n'}] == (kTextValue | kEntersValueLine));

// The block path's byte classes are the loops of the real and integer value
// states.
constexpr bool ValueByteClassesMatchTheLoops() {
  for (int c = 0; c < 256; ++c) {
    const int of = pair_bytes::kValueByteClass.of[c];
    if (((of & pair_bytes::kRealByte) != 0) != (kTransitions.next[kRealValue][c] == kRealValue)) return false;
    if (((of & pair_bytes::kIntByte) != 0) != (kTransitions.next[kIntValue][c] == kIntValue)) return false;
  }
  return true;
}

static_assert(ValueByteClassesMatchTheLoops());
static_assert(pair_bytes::ZeroBytes(0x4100420043000044u) == 0x0080008000808000u);

/// The rule of a code line of any form at the start of `p`, with its code
/// and the offset of its value line, as the block path reads it; kPairEnd
/// when it fits none (or needs more than `available` bytes to tell).
constexpr int16_t CodeLine(const char* p, std::size_t available, int& code, std::size_t& value_start) {
  constexpr auto kLongest = std::size_t{PairAutomaton::kLongestPair};
  const std::size_t limit = available < kLongest ? available : kLongest;
  if (p[0] != ' ') return kPairEnd;
  std::size_t i = 1;
  while (i < limit && p[i] == ' ') ++i;
  // The shortest rest is a digit, a newline and an empty value line's newline;
  // one more character is asked for so that a code of the most digits can be
  // read with its newline.
  if (limit - i < std::size_t{code_lines::kMaxCodeDigits} + 1) return kPairEnd;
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

// The code-line readers against kCodeForms (note [pair codes]): every code of
// one to three digits and the four-digit codes that start like shorter ones,
// behind one space and behind two, followed by the value line "1", which
// every kind of value allows. The character automaton must
// accept exactly the pairs of the forms, and CodeLine must give the same rule
// with the code and the value line's start; the quick window may decline a
// line but otherwise agrees, and takes every text and real code
// right-justified in three columns.
struct CodeLineSample {
  char text[16] = {};
  std::size_t length = 0;
  std::size_t value_start = 0;
};

constexpr CodeLineSample MakeSample(int spaces, int digits, int code) {
  CodeLineSample sample;
  for (int k = 0; k < spaces; ++k) sample.text[sample.length++] = ' ';
  for (int k = digits - 1, divisor = 1; k >= 0; --k, divisor *= 10) {
    sample.text[static_cast<std::size_t>(spaces + k)] = static_cast<char>('0' + code / divisor % 10);
  }
  sample.length += static_cast<std::size_t>(digits);
  sample.text[sample.length++] = '\n';
  sample.value_start = sample.length;
  sample.text[sample.length++] = '1';
  sample.text[sample.length++] = '\n';
  return sample;
}

/// The rule with which the character automaton accepts all of `sample`,
/// kPairEnd when it does not.
constexpr int16_t WalkTransitions(const CodeLineSample& sample) {
  int state = kLineStart;
  for (std::size_t k = 0; k < sample.length; ++k) {
    state = kTransitions.next[state][static_cast<unsigned char>(sample.text[k])];
    if (state == kNoState) return kPairEnd;
    if (kRuleOfState[state] != kPairEnd) return k + 1 == sample.length ? kRuleOfState[state] : int16_t{kPairEnd};
  }
  return kPairEnd;
}

struct CodeRange {
  int digits;
  int low;
  int high;
};

constexpr CodeRange kSampledCodes[] = {
    {1, 0, 9}, {2, 0, 99}, {3, 0, 999}, {4, 0, 99}, {4, 1000, 1099}, {4, 9900, 9999},
};
static_assert(code_lines::kMaxCodeDigits == 3, "the samples go one digit beyond the longest code");

constexpr bool CodeLineReadersFollowTheForms() {
  for (const auto& [digits, low, high] : kSampledCodes) {
    for (int code = low; code <= high; ++code) {
      const int16_t rule = code_lines::RuleOfCode(digits, code);
      for (int spaces = 1; spaces <= 2; ++spaces) {
        const CodeLineSample sample = MakeSample(spaces, digits, code);
        if (WalkTransitions(sample) != rule) return false;
        int read_code = -1;
        std::size_t value_start = 0;
        if (CodeLine(sample.text, sizeof sample.text, read_code, value_start) != rule) return false;
        if (rule != kPairEnd && (read_code != code || value_start != sample.value_start)) return false;
        if (spaces + digits != 3) continue;
        const auto head = pair_bytes::HeadBytes(static_cast<uint8_t>(sample.text[0]),
                                                static_cast<uint8_t>(sample.text[1]),
                                                static_cast<uint8_t>(sample.text[2]), '\n');
        const int16_t quick = pair_bytes::QuickCodeLine(head, read_code);
        if (quick != kPairEnd && (quick != rule || read_code != code)) return false;
        if (quick == kPairEnd && (rule == kPairText || rule == kPairReal)) return false;
      }
    }
  }
  return true;
}

static_assert(CodeLineReadersFollowTheForms());

// The quick window on heads that are no code line: a digit in the first
// column, a blank or a letter in the last.
static_assert([] {
  int code = 0;
  for (const uint32_t head : {pair_bytes::HeadBytes('1', '0', ' ', '\n'), pair_bytes::HeadBytes(' ', '1', ' ', '\n'),
                              pair_bytes::HeadBytes(' ', ' ', 'x', '\n'), pair_bytes::HeadBytes(' ', '0', '5', '\n'),
                              pair_bytes::HeadBytes(' ', '6', '0', '\n')}) {
    if (pair_bytes::QuickCodeLine(head, code) != kPairEnd) return false;
  }
  return true;
}());

/// The digits of the code of each rule's code line (kPairEnd has none).
constexpr int kCodeDigits[] = {
    0,
    code_lines::DigitsOfRule(kPairText),
    code_lines::DigitsOfRule(kPairReal),
    code_lines::DigitsOfRule(kPairInt),
    code_lines::DigitsOfRule(kPairComment),
};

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
  int state = kLineStart;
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
  int state = kLineStart;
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
  // The code's digits end right before the code line's newline; how many
  // there are follows from the rule (note [pair codes]).
  const int digits = kCodeDigits[rule];
  code_ = code_lines::CodeValue(token_text_ + value_start_ - 1 - digits, digits);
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
