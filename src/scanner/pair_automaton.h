// The pair automaton: finds the next group pair at a line start of the DXF
// text and says which of the four pair rules it fits. Characters come through
// a pushback stack over the input; whatever forms no pair is copied, line by
// line, to standard output. Most pairs are matched on the reader's block
// without going through the characters one by one.
#pragma once

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/text_reader.h"
#include "platform/text_writer.h"
#include "scanner/code_lines.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvin {

namespace pair_bytes {

/// Bits of kValueByteClass: the characters that a real and an integer value
/// line may hold besides its newline.
inline constexpr uint8_t kRealByte = 1;
inline constexpr uint8_t kIntByte = 2;

/// One entry per byte value.
struct ValueByteClass {
  uint8_t of[256] = {};
};

constexpr ValueByteClass BuildValueByteClass() {
  ValueByteClass t;
  for (const char* c = " +-0123456789"; *c != '\0'; ++c) {
    t.of[static_cast<unsigned char>(*c)] = kRealByte | kIntByte;
  }
  for (const char* c = ".Ee"; *c != '\0'; ++c) t.of[static_cast<unsigned char>(*c)] = kRealByte;
  return t;
}

inline constexpr ValueByteClass kValueByteClass = BuildValueByteClass();

inline constexpr uint64_t kOnes = 0x0101010101010101u;
inline constexpr uint64_t kHighs = 0x8080808080808080u;

/// Bit 7 of each byte that is 0 in `word`; exact up to the first such byte
/// (a borrow may flag the bytes above it).
constexpr uint64_t ZeroBytes(uint64_t word) { return (word - kOnes) & ~word & kHighs; }

/// The first eight bytes at `p` as one word, the first byte lowest.
inline uint64_t LoadWord(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}

static_assert(std::endian::native == std::endian::little, "the block path reads words");

/// Four bytes as LoadWord sees them at the start of a word.
constexpr uint32_t HeadBytes(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
  return uint32_t{b0} | uint32_t{b1} << 8 | uint32_t{b2} << 16 | uint32_t{b3} << 24;
}

/// The byte index of the lowest flagged byte of a nonzero flag word.
inline std::size_t FirstFlagged(uint64_t flags) { return static_cast<std::size_t>(__builtin_ctzll(flags)) / 8; }

/// The rule of the code line in the first three bytes of `head` (as LoadWord
/// puts them; the fourth is the line's newline) as the quick window takes
/// it, with its `code`: a text code right-justified in three columns ("  0")
/// or a real one (" 10"). kPairEnd for every other line, which
/// MatchAnyInBlock then reads. Held against kCodeForms (note [pair codes]).
constexpr int16_t QuickCodeLine(uint32_t head, int& code) {
  const unsigned second = ((head >> 8) & 0xFFu) - unsigned{'0'};
  const unsigned third = ((head >> 16) & 0xFFu) - unsigned{'0'};
  if ((head & 0x00FFFFu) == HeadBytes(' ', ' ', 0, 0) && third <= 9) {
    code = static_cast<int>(third);
    return kPairText;
  }
  if ((head & 0xFFu) == ' ' && second - 1 <= 4 && third <= 9) {
    code = static_cast<int>(10 * second + third);
    return kPairReal;
  }
  return kPairEnd;
}

}  // namespace pair_bytes

/// How MatchPair reads a pair that starts at a line start with nothing pushed
/// back: straight from the input's block where it can, or always one
/// character at a time (the reference that tests compare the block path with).
enum class PairPath : uint8_t { kBlock, kCharacter };

/// The automaton and its buffers; one per scanner.
class PairAutomaton {
 public:
  /// Entries of TokenText, the StateTrail and the PushbackBuffer.
  static constexpr int kBufferSize = 512;
  /// Longest pair text that matches, both newlines included.
  static constexpr int kLongestPair = kBufferSize - 1;
  /// The bytes that the quick block path reads and copies at once.
  static constexpr std::size_t kQuickWindow = 16;

  PairAutomaton(DosTextReader& input, DosTextWriter& standard_output,
                PairPath path = PairPath::kBlock);
  PairAutomaton(const PairAutomaton&) = delete;
  PairAutomaton& operator=(const PairAutomaton&) = delete;

  /// The rule of the next pair, its text in token_text(); kPairEnd at the end.
  [[nodiscard]] int16_t MatchPair() {
    if (block_ready_) {
      const int16_t rule = MatchInBlock();
      if (rule != kPairEnd) return rule;
    }
    return MatchByCharacter();
  }

  /// The pair text of the last match and its terminator; may be changed in place.
  [[nodiscard]] char* token_text() { return token_text_; }
  /// The number of characters of the last match.
  [[nodiscard]] int token_length() const { return token_length_; }
  /// Where the value line of the last match starts in token_text().
  [[nodiscard]] int value_start() const { return value_start_; }
  /// The group code of the last match.
  [[nodiscard]] int code() const { return code_; }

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

  /// The whole pair at the reader's position, matched on its block without
  /// consuming anything unless it matches; kPairEnd for "not here".
  int16_t MatchInBlock();
  /// The block path for any pair, with every bound checked; kPairEnd for "not here".
  [[gnu::noinline]] int16_t MatchAnyInBlock();
  /// The newline that ends a real or integer value line, its characters
  /// checked one at a time from `from` against the class bit `allowed`;
  /// nullptr when a character breaks the rule or the line reaches `stop`.
  static const char* NumberLineEnd(const char* from, const char* stop, uint8_t allowed);
  /// Whether MatchPair may try the block path: nothing pushed back, at a line
  /// start, before the end.
  void UpdateBlockReady() {
    block_ready_ = block_path_ && pushback_size_ == 0 && previous_char_ == '\n' && !ended_;
  }
  /// MatchPair one character at a time, with copying and the end of the input.
  [[gnu::noinline]] int16_t MatchByCharacter();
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
  int code_ = 0;
  int16_t previous_char_ = '\n';
  bool ended_ = false;
  bool block_path_;
  bool block_ready_;
};

// note [block path]: a pair at a line start with nothing pushed back is
// matched on the reader's block itself, in two steps. MatchInBlock takes the
// common short pairs (a code right-justified in three columns, a text or real
// value of up to 11 characters) from one 16-byte window with vector compares;
// MatchAnyInBlock takes any other pair, checking the code line byte by byte
// and finding the value line's newline eight bytes at a time. Either copies
// the pair into TokenText in one piece, and neither consumes anything unless
// the whole pair matches: what they do not handle (a pair that runs past the
// block or the 511-character bound, a NUL, a character without a transition,
// a line that fits no rule) is left to the character path, which then reads
// the same characters from the same place, so all give the same result. The
// StateTrail serves only the character path's back-up.
inline int16_t PairAutomaton::MatchInBlock() {
#if defined(__SSE2__)
  using namespace pair_bytes;
  const char* const p = input_.data();
  // A block's first pair and its last few bytes go the character path, which
  // also reads the next block.
  if (input_.available() < kQuickWindow) return kPairEnd;
  // Codes right-justified in three columns ("  0", " 10") with a text or real
  // value of up to 11 characters are matched here from the first 16 bytes;
  // every other pair goes to MatchAnyInBlock.
  const __m128i window = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const auto newlines = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(window, _mm_set1_epi8('\n'))));
  const unsigned value_newlines = newlines & ~0xFu;
  if ((newlines & 0xFu) != 0x8u || value_newlines == 0) return MatchAnyInBlock();
  const auto end = static_cast<unsigned>(__builtin_ctz(value_newlines));
  const unsigned value_bytes = ((1u << end) - 1) & ~0xFu;
  int code = 0;
  const int16_t rule = QuickCodeLine(static_cast<uint32_t>(LoadWord(p)), code);
  if (rule == kPairText) {
    const auto nuls = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(window, _mm_setzero_si128())));
    if ((nuls & value_bytes) != 0) return MatchAnyInBlock();
  } else if (rule == kPairReal) {
    // Real values are mostly digits, '-' and '.' (the bytes from '-' to '9'
    // but '/'); a value with any other byte is left to MatchAnyInBlock.
    const __m128i from_minus = _mm_sub_epi8(window, _mm_set1_epi8('-'));
    const __m128i in_range = _mm_cmpeq_epi8(_mm_min_epu8(from_minus, _mm_set1_epi8('9' - '-')), from_minus);
    const __m128i common = _mm_andnot_si128(_mm_cmpeq_epi8(window, _mm_set1_epi8('/')), in_range);
    if ((static_cast<unsigned>(_mm_movemask_epi8(common)) & value_bytes) != value_bytes) return MatchAnyInBlock();
  } else {
    return MatchAnyInBlock();
  }
  const std::size_t length = end + 1;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(token_text_), window);
  token_text_[length] = '\0';
  token_length_ = static_cast<int>(length);
  value_start_ = 4;
  code_ = code;
  input_.Advance(length);
  return rule;
#else
  return MatchAnyInBlock();
#endif
}

}  // namespace orvin
