#include "scanner/scanner.h"

#include <cassert>
#include <cstring>
#include <string_view>

#include "scanner/keyword_tables.h"
#include "scanner/tokens.h"
#include "scanner/value_conversion.h"

namespace orvin {
namespace {

/// Bytes that CopyTerminated moves at once when both sides have room.
constexpr int kCopyChunk = 32;

/// Copies `length` characters and a terminator from `from` to `to`: one fixed
/// chunk when `length` is shorter and both `from_room` and `to_room` (the
/// bytes that may be read and written) hold a chunk. The bytes after the
/// terminator are then whatever followed in `from`.
inline void CopyTerminated(char* to, int to_room, const char* from, int from_room, int length) {
  if (length < kCopyChunk && from_room >= kCopyChunk && to_room >= kCopyChunk) {
    std::memcpy(to, from, kCopyChunk);
  } else {
    std::memcpy(to, from, static_cast<std::size_t>(length));
  }
  to[length] = '\0';
}

/// The keyword token of a value near the end of TokenText, where the hash
/// cannot read its eight bytes; -1 for none.
[[gnu::noinline]] int16_t SearchedKeywordToken(int code, const char* value, std::size_t length) {
  const Keyword* const table = code == 0 ? kGroup0Keywords : kGroup2Names;
  const int16_t found =
      FindKeyword(std::string_view(value, length), table, code == 0 ? kGroup0KeywordCount : kGroup2NameCount);
  return found >= 0 ? table[found].token : int16_t{-1};
}

}  // namespace

Scanner::Scanner(DosTextReader& input, GroupStore& store, RunStreams& streams, PairPath path)
    : store_(store), streams_(streams), automaton_(input, streams.standard_output, path) {}

// The two kinds of pair that most drawings are made of are handled here;
// everything else, including the loop over comments, in OtherPairs. Keeping
// calls and loops off this path lets it run without saving registers.
int16_t Scanner::yylex() {
  const int16_t rule = automaton_.MatchPair();
  if (rule == kPairReal) return RealPair();
  if (rule == kPairText) return TextPair();
  return OtherPairs(rule);
}

int16_t Scanner::OtherPairs(int16_t rule) {
  for (;;) {
    switch (rule) {
      case kPairReal:
        return RealPair();
      case kPairText:
        return TextPair();
      case kPairInt: {
        const char* const text = automaton_.token_text();
        const int length = automaton_.token_length();
        int16_t integer;
        if (ConvertInt(text + automaton_.value_start(), text + length - 1, integer)) {
          store_.SetInt(automaton_.code(), integer);
        }
        SetLastLine(text, length);
        return V_INT;
      }
      case kPairComment: {
        // Written at once, to wherever records go at this moment; the pair
        // gives no token and the call goes on with the next pair.
        const char* const value = automaton_.token_text() + automaton_.value_start();
        const auto line = static_cast<std::size_t>(automaton_.token_length() - automaton_.value_start());
        streams_.current_output->Write("# ");
        streams_.current_output->Write(std::string_view(value, line));
        break;
      }
      default:
        assert(rule == kPairEnd);
        input_ended_ = true;
        return kEndOfInput;
    }
    rule = automaton_.MatchPair();
  }
}

inline int16_t Scanner::RealPair() {
  const char* const text = automaton_.token_text();
  const int length = automaton_.token_length();
  SetLastLine(text, length);
  assert(text[length - 1] == '\n');
  // A value that holds no number leaves the slot as it was.
  static_cast<void>(ConvertReal(text + automaton_.value_start(), text + length - 1,
                                store_.real[automaton_.code() - 10]));
  return V_REAL;
}

inline int16_t Scanner::TextPair() {
  const char* const text = automaton_.token_text();
  const int code = automaton_.code();
  const int value_start = automaton_.value_start();
  const int value_length = automaton_.token_length() - 1 - value_start;
  // last_line gets the code line, a newline and the value.
  SetLastLine(text, automaton_.token_length() - 1);
  const char* const value = text + value_start;
  const int readable = PairAutomaton::kBufferSize - value_start;
  if (code == 0 || code == 2) {
    const KeywordHash& hash = code == 0 ? kGroup0Hash : kGroup2Hash;
    const auto length = static_cast<std::size_t>(value_length);
    const int16_t token =
        readable >= 8 ? HashedKeywordToken(hash, value, length) : SearchedKeywordToken(code, value, length);
    if (token >= 0) return token;
  }
  // A value longer than a slot keeps its first 255 characters.
  const int kept = value_length < GroupStore::kTextSlotSize - 1 ? value_length : GroupStore::kTextSlotSize - 1;
  CopyTerminated(store_.text[code], GroupStore::kTextSlotSize, value, readable, kept);
  return V_STRING;
}

inline void Scanner::SetLastLine(const char* text, int length) {
  // note [last_line cut]: a pair text longer than last_line keeps its first
  // 127 characters, so the trace and the error report show its start.
  const int kept = length < GroupStore::kLastLineSize - 1 ? length : GroupStore::kLastLineSize - 1;
  CopyTerminated(store_.last_line, GroupStore::kLastLineSize, text, PairAutomaton::kBufferSize, kept);
}

}  // namespace orvin
