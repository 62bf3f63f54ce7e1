#include "pipeline/chunk_scan.h"

#include <cstring>

#include "scanner/code_lines.h"
#include "scanner/keyword_tables.h"
#include "scanner/pair_automaton.h"
#include "scanner/tokens.h"
#include "scanner/value_conversion.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvin {
namespace {

constexpr auto kLongestPair = static_cast<uint32_t>(PairAutomaton::kLongestPair);

/// The rule of the code line [line, newline), with its code; kPairEnd when
/// it is none: one or more spaces, then one to three digits of a code that
/// starts a pair (note [pair codes]).
int16_t CodeLineRule(const char* line, const char* newline, int& code) {
  if (line == newline || *line != ' ') return kPairEnd;
  const char* digit = line + 1;
  while (digit < newline && *digit == ' ') ++digit;
  const auto digits = newline - digit;
  if (digits < 1 || digits > code_lines::kMaxCodeDigits) return kPairEnd;
  for (const char* d = digit; d < newline; ++d) {
    if (static_cast<unsigned>(*d - '0') > 9) return kPairEnd;
  }
  code = code_lines::CodeValue(digit, static_cast<int>(digits));
  return code_lines::RuleOfCode(static_cast<int>(digits), code);
}

/// Appends copied bytes, joined to the copy before them when they follow it.
void Echo(std::vector<ScanEvent>& events, uint32_t offset, uint32_t length) {
  if (length == 0) return;
  if (!events.empty()) {
    ScanEvent& last = events.back();
    if (last.op == ScanOp::kEcho && last.offset + last.length == offset) {
      last.length += length;
      return;
    }
  }
  ScanEvent event;
  event.offset = offset;
  event.length = length;
  event.token = 0;
  event.op = ScanOp::kEcho;
  event.code = 0;
  event.value_start = 0;
  events.push_back(event);
}

/// Whether the run from the chunk's start was due a code line at `p`, given
/// its events from `index` on (moved past those that end before `p`). A run
/// of copied lines was due one at each of its line starts.
bool JoinsAt(const char* text, uint32_t p, const std::vector<ScanEvent>& other, const RunEnd& other_end,
             uint32_t& index, std::vector<ScanEvent>& events) {
  while (index < other.size() && other[index].offset + other[index].length <= p) ++index;
  if (index == other.size()) {
    return other_end.kind == RunEnd::Kind::kPending && other_end.offset == p;
  }
  const ScanEvent& next = other[index];
  if (next.offset == p) return true;
  if (next.op == ScanOp::kEcho && next.offset < p && text[p - 1] == '\n') {
    Echo(events, p, next.offset + next.length - p);
    ++index;
    return true;
  }
  return false;
}

}  // namespace

const char* FindLineStop(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i newline = _mm_set1_epi8('\n');
  const __m128i zero = _mm_setzero_si128();
  for (; p < end; p += 16) {
    const __m128i word = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto stops = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(word, newline), _mm_cmpeq_epi8(word, zero))));
    if (stops != 0) {
      const char* stop = p + __builtin_ctz(stops);
      return stop < end ? stop : end;
    }
  }
  return end;
#else
  for (; p < end; ++p) {
    if (*p == '\n' || *p == '\0') return p;
  }
  return end;
#endif
}

bool FitsValueLine(int16_t rule, uint32_t code_length, const char* line, const char* line_end) {
  const auto length = static_cast<uint32_t>(line_end + 1 - line);
  if (code_length + length > kLongestPair) return false;
  if (rule == kPairText || rule == kPairComment) {
    return FindLineStop(line, line_end) == line_end;
  }
  const uint8_t allowed = rule == kPairReal ? pair_bytes::kRealByte : pair_bytes::kIntByte;
  for (const char* c = line; c < line_end; ++c) {
    if ((pair_bytes::kValueByteClass.of[static_cast<unsigned char>(*c)] & allowed) == 0) return false;
  }
  return true;
}

void MakePairEvent(const char* pair, uint32_t offset, uint32_t length, uint32_t value_start,
                   int16_t rule, int code, ScanEvent& event) {
  event.offset = offset;
  event.length = length;
  event.code = static_cast<uint8_t>(code);
  const char* const value = pair + value_start;
  const char* const value_end = pair + length - 1;
  switch (rule) {
    case kPairText: {
      event.value_start = value_start;
      event.token = V_STRING;
      event.op = ScanOp::kText;
      if (code == 0 || code == 2) {
        // The chunk's slack lets the hash read eight bytes of any value.
        const int16_t token = HashedKeywordToken(code == 0 ? kGroup0Hash : kGroup2Hash, value,
                                                 static_cast<std::size_t>(value_end - value));
        if (token >= 0) {
          event.token = token;
          event.op = ScanOp::kKeyword;
        }
      }
      return;
    }
    case kPairReal: {
      float real = 0.0f;
      const bool converted = ConvertReal(value, value_end, real);
      event.token = V_REAL;
      event.op = converted ? ScanOp::kReal : ScanOp::kRealKept;
      event.real = real;
      return;
    }
    case kPairInt: {
      int16_t integer = 0;
      const bool converted = ConvertInt(value, value_end, integer);
      event.token = V_INT;
      event.op = converted ? ScanOp::kInt : ScanOp::kIntKept;
      event.integer = integer;
      return;
    }
    default:
      event.value_start = value_start;
      event.token = 0;
      event.op = ScanOp::kComment;
      event.code = 0;
      return;
  }
}

// The pair automaton's rules a line at a time: at a line start where a code
// line is due, a line that fits a code-line form and is followed by a value
// line of its rule, the two within the longest pair, is a pair; any other
// line is copied, and the next one is due a code line (note [line-by-line
// resync]). A NUL ends the input where it stands.
RunEnd ScanChunk(const ChunkText& chunk, uint32_t from, std::vector<ScanEvent>& events,
                 const std::vector<ScanEvent>* join_with, const RunEnd* join_end, RunJoin* join) {
  const char* const text = chunk.text;
  const char* const end = text + chunk.size;
  RunEnd result;
  uint32_t p = from;
  if (chunk.mid_line && from == 0) {
    const char* const stop = FindLineStop(text, end);
    if (stop == end) {
      Echo(events, 0, chunk.size);
      result.kind = chunk.last ? RunEnd::Kind::kInputEnd : RunEnd::Kind::kLineEnd;
      return result;
    }
    if (*stop == '\0') {
      Echo(events, 0, static_cast<uint32_t>(stop - text));
      result.kind = RunEnd::Kind::kInputEnd;
      return result;
    }
    p = static_cast<uint32_t>(stop + 1 - text);
    Echo(events, 0, p);
  }
  uint32_t join_index = 0;
  while (p < chunk.size) {
    if (join_with != nullptr && JoinsAt(text, p, *join_with, *join_end, join_index, events)) {
      join->joined = true;
      join->index = join_index;
      return *join_end;
    }
    const char* const line = text + p;
    const char* const newline = FindLineStop(line, end);
    if (newline == end) {
      // A last line without its newline, or the start of a line too long
      // for any pair that the next chunk goes on with.
      Echo(events, p, chunk.size - p);
      result.kind = chunk.last ? RunEnd::Kind::kInputEnd : RunEnd::Kind::kLineEnd;
      return result;
    }
    if (*newline == '\0') {
      Echo(events, p, static_cast<uint32_t>(newline - line));
      result.kind = RunEnd::Kind::kInputEnd;
      return result;
    }
    const auto code_length = static_cast<uint32_t>(newline + 1 - line);
    int code = 0;
    const int16_t rule = CodeLineRule(line, newline, code);
    if (rule == kPairEnd) {
      Echo(events, p, code_length);
      p += code_length;
      continue;
    }
    const char* const value = newline + 1;
    if (value == end && !chunk.last) {
      result.kind = RunEnd::Kind::kPending;
      result.rule = rule;
      result.code = static_cast<uint8_t>(code);
      result.offset = p;
      result.length = code_length;
      return result;
    }
    const char* const value_end = FindLineStop(value, end);
    if (value_end == end || *value_end == '\0' || !FitsValueLine(rule, code_length, value, value_end)) {
      // The code line alone is copied; its value line is tried as a code line.
      Echo(events, p, code_length);
      p += code_length;
      continue;
    }
    const auto length = static_cast<uint32_t>(value_end + 1 - line);
    events.emplace_back();
    MakePairEvent(line, p, length, code_length, rule, code, events.back());
    p += length;
  }
  result.kind = chunk.last ? RunEnd::Kind::kInputEnd : RunEnd::Kind::kLineEnd;
  return result;
}

}  // namespace orvin
