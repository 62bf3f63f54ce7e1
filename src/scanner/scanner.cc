#include "scanner/scanner.h"

#include <cassert>
#include <cstring>
#include <string_view>

#include "scanner/keyword_tables.h"
#include "scanner/tokens.h"
#include "scanner/value_conversion.h"

namespace orvin {

Scanner::Scanner(DosTextReader& input, GroupStore& store, RunStreams& streams, PairPath path)
    : store_(store), streams_(streams), automaton_(input, streams.standard_output, path) {}

int16_t Scanner::yylex() {
  if (input_ended_) return kEndOfInput;
  for (;;) {
    const int16_t rule = automaton_.MatchPair();
    if (rule == kPairEnd) {
      input_ended_ = true;
      return kEndOfInput;
    }
    char* const text = automaton_.token_text();
    const int length = automaton_.token_length();
    // The code line is spaces, the code's digits and a newline: one digit for
    // a text pair, two for a real or integer pair (the automaton has made
    // sure of it), and 999 for a comment.
    const int value_start = automaton_.value_start();
    const int last_digit = text[value_start - 2] - '0';
    const int code = rule == kPairText ? last_digit : 10 * (text[value_start - 3] - '0') + last_digit;
    char* const value = text + value_start;
    char* const value_end = text + length - 1;
    assert(*value_end == '\n');
    switch (rule) {
      case kPairText:
        // The value is cut at its newline; last_line gets the code line, a
        // newline and the value.
        *value_end = '\0';
        SetLastLine(text, length - 1);
        return TextPair(code, value, static_cast<int>(value_end - value));
      case kPairReal: {
        float real;
        if (ConvertReal(value, value_end, real)) store_.SetReal(code, real);
        SetLastLine(text, length);
        return V_REAL;
      }
      case kPairInt: {
        int16_t integer;
        if (ConvertInt(value, value_end, integer)) store_.SetInt(code, integer);
        SetLastLine(text, length);
        return V_INT;
      }
      default:
        assert(rule == kPairComment);
        // Written at once, to wherever records go at this moment; the pair
        // gives no token and the call goes on with the next pair.
        streams_.current_output->Write("# ");
        streams_.current_output->Write(std::string_view(value, static_cast<std::size_t>(value_end + 1 - value)));
        break;
    }
  }
}

int16_t Scanner::TextPair(int code, char* value, int value_length) {
  const std::string_view name(value, static_cast<std::size_t>(value_length));
  if (code == 0) {
    const int16_t found = FindKeyword(name, kGroup0Keywords, kGroup0KeywordCount);
    if (found >= 0) return kGroup0Keywords[found].token;
  } else if (code == 2) {
    const int16_t found = FindKeyword(name, kGroup2Names, kGroup2NameCount);
    if (found >= 0) return kGroup2Names[found].token;
  }
  // A value longer than a slot keeps its first 255 characters.
  const int kept = value_length < GroupStore::kTextSlotSize - 1 ? value_length : GroupStore::kTextSlotSize - 1;
  std::memcpy(store_.text[code], value, static_cast<std::size_t>(kept));
  store_.text[code][kept] = '\0';
  return V_STRING;
}

void Scanner::SetLastLine(const char* text, int length) {
  // note [last_line cut]: a pair text longer than last_line keeps its first
  // 127 characters, so the trace and the error report show its start.
  const int kept = length < GroupStore::kLastLineSize - 1 ? length : GroupStore::kLastLineSize - 1;
  std::memcpy(store_.last_line, text, static_cast<std::size_t>(kept));
  store_.last_line[kept] = '\0';
}

}  // namespace orvin
