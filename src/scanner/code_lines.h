// The code line of a group pair: one or more spaces, the group code's digits
// and a newline. Its code alone decides the pair rule. kCodeForms is the one
// list of the codes that start a pair; every reader of code lines (the pair
// automaton's transitions, the block path, the accepted pair's code) is held
// against it at compile time.
#pragma once

#include <cstdint>

namespace orvin {

/// The pair rules, as MatchPair reports them; 0 is the end of the input.
enum PairRule : int16_t {
  kPairEnd = 0,
  kPairText = 1,
  kPairReal = 2,
  kPairInt = 3,
  kPairComment = 4,
};

namespace code_lines {

/// The codes of `digits` digits from `low` to `high` start pairs of `rule`.
struct CodeForm {
  PairRule rule;
  int digits;
  int low;
  int high;
};

// note [pair codes]
// Only these codes start a pair, each written with exactly its form's number
// of digits: no leading 0 (a "05" or "010" is no code), no two-digit code
// from 80 up, no three-digit code but 999, nothing longer. A line with any
// other code fits no rule and is copied.
inline constexpr CodeForm kCodeForms[] = {
    {kPairText, 1, 0, 9},
    {kPairReal, 2, 10, 59},
    {kPairInt, 2, 60, 79},
    {kPairComment, 3, 999, 999},
};

/// The most digits of any code.
inline constexpr int kMaxCodeDigits = 3;

/// The rule of a code of `digits` digits (leading zeros counted) and value
/// `code`; kPairEnd when no pair starts with it.
constexpr PairRule RuleOfCode(int digits, int code) {
  for (const CodeForm& form : kCodeForms) {
    if (form.digits == digits && code >= form.low && code <= form.high) return form.rule;
  }
  return kPairEnd;
}

/// The number of digits of the codes of `rule`; 0 for kPairEnd.
constexpr int DigitsOfRule(int rule) {
  for (const CodeForm& form : kCodeForms) {
    if (form.rule == rule) return form.digits;
  }
  return 0;
}

/// The value of the `digits` decimal digits at `p`.
constexpr int CodeValue(const char* p, int digits) {
  int code = 0;
  for (int i = 0; i < digits; ++i) code = 10 * code + (p[i] - '0');
  return code;
}

static_assert(DigitsOfRule(kPairText) == 1 && DigitsOfRule(kPairComment) == kMaxCodeDigits);
static_assert(RuleOfCode(2, 5) == kPairEnd && RuleOfCode(2, 79) == kPairInt && RuleOfCode(3, 998) == kPairEnd);

}  // namespace code_lines
}  // namespace orvin
