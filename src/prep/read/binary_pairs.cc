// The pairs of binary DXF files. After the 22-byte sentinel come the pairs,
// each a group code and a value whose form the code's value kind gives
// (value_kind.h): texts NUL-terminated, reals 8-byte little-endian doubles,
// integers of 1, 2, 4 or 8 bytes little-endian, binary chunks a length byte
// and that many bytes. Group codes take one byte in files of release 12 and
// before (255 escapes to a 2-byte code) and two bytes from release 13 on.
#include <bit>
#include <charconv>
#include <cstring>

#include "prep/read/lenient_reader.h"
#include "prep/read/value_kind.h"

namespace orvin::prep {
namespace {

constexpr int kLargestCode = 1071;
constexpr int kNonsense = 100;

uint64_t LittleEndian(const unsigned char* p, int bytes) {
  uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | p[i];
  return value;
}

// The byte count of a fixed-size value, 0 for texts and chunks.
std::size_t FixedSize(ValueKind kind) {
  switch (kind) {
    case ValueKind::kReal:
    case ValueKind::kInt64:
      return 8;
    case ValueKind::kInt32:
      return 4;
    case ValueKind::kInt16:
      return 2;
    case ValueKind::kInt8:
      return 1;
    case ValueKind::kText:
    case ValueKind::kBinary:
      break;
  }
  return 0;
}

bool IsNameByte(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// How well the first pairs of [p, p + n) read with codes of `width` bytes:
// two points for each whole pair that makes sense (a code up to the largest
// DXF code, a name as the text of a 0 group), one for a last code that makes
// sense when the data ends inside its value, and a penalty that outweighs
// them all for a pair that makes no sense.
int PlausiblePairs(const unsigned char* p, std::size_t n, int width) {
  std::size_t i = 0;
  int score = 0;
  for (int pairs = 0; pairs < 16; ++pairs) {
    int code = 0;
    if (width == 1) {
      if (i + 1 > n) break;
      if (p[i] == 255) {
        if (i + 3 > n) break;
        code = p[i + 1] | p[i + 2] << 8;
        i += 3;
      } else {
        code = p[i++];
      }
    } else {
      if (i + 2 > n) break;
      code = p[i] | p[i + 1] << 8;
      i += 2;
    }
    if (code > kLargestCode) return score - kNonsense;
    const ValueKind kind = KindOfCode(code);
    if (kind == ValueKind::kText) {
      const void* nul = std::memchr(p + i, 0, n - i);
      if (nul == nullptr) return score + 1;
      const std::size_t length = static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - (p + i));
      if (code == 0) {
        if (length == 0) return score - kNonsense;
        for (std::size_t k = 0; k < length; ++k) {
          if (!IsNameByte(p[i + k])) return score - kNonsense;
        }
      }
      i += length + 1;
    } else if (kind == ValueKind::kBinary) {
      if (i + 1 > n) return score + 1;
      i += 1 + std::size_t{p[i]};
    } else {
      i += FixedSize(kind);
    }
    if (i > n) return score + 1;
    score += 2;
  }
  return score;
}

}  // namespace

// note [binary code width]: nothing in a binary file says how wide its group
// codes are (the header's $ACADVER may be missing or come late), so the
// first pairs are tried both ways and the width under which more of them
// make sense wins; two-byte codes on a tie. The first pair settles it in
// practice: 0/SECTION is 00 'S' ... with one-byte codes and 00 00 'S' ...
// with two.
int LenientReader::DetectCodeWidth() const {
  const auto* p = reinterpret_cast<const unsigned char*>(data_ + begin_);
  const std::size_t n = end_ - begin_;
  return PlausiblePairs(p, n, 1) > PlausiblePairs(p, n, 2) ? 1 : 2;
}

// Makes `bytes` bytes readable at begin_ (the buffer may move); false when
// the data ends first.
bool LenientReader::Ensure(std::size_t bytes) {
  while (end_ - begin_ < bytes) {
    if (at_end_ || memory_ != nullptr) return false;
    if (!Fill()) return false;
  }
  return true;
}

// A text up to its NUL. One that does not end within a full buffer is cut
// there and its rest skipped; one that the data ends inside is taken as it is.
bool LenientReader::BinaryText(std::string_view* text) {
  for (;;) {
    const char* p = data_ + begin_;
    const std::size_t available = end_ - begin_;
    const void* nul = std::memchr(p, 0, available);
    if (nul != nullptr) {
      const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(nul) - p);
      *text = std::string_view(p, length);
      begin_ += length + 1;
      return true;
    }
    if (at_end_ || memory_ != nullptr) {
      if (available == 0) return false;
      *text = std::string_view(p, available);
      begin_ = end_;
      return true;
    }
    if (begin_ == 0 && end_ >= kBufferSize) {
      *text = std::string_view(p, available);
      begin_ = end_;
      skip_line_rest_ = true;
      if (stats_.cut_lines++ == 0) stats_.first_cut_line = pairs_ + 1;
      return true;
    }
    if (!Fill()) return false;
  }
}

bool LenientReader::SkipBinaryTextRest() {
  for (;;) {
    const void* nul = std::memchr(data_ + begin_, 0, end_ - begin_);
    if (nul != nullptr) {
      begin_ = static_cast<std::size_t>(static_cast<const char*>(nul) - data_) + 1;
      skip_line_rest_ = false;
      return true;
    }
    begin_ = end_;
    if (at_end_ || memory_ != nullptr || !Fill()) return false;
  }
}

// The group code: one byte (255 escapes a 2-byte code) or two, little-endian.
bool LenientReader::BinaryCode(int* code) {
  const std::size_t width = static_cast<std::size_t>(code_width_);
  if (!Ensure(width)) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(data_ + begin_);
  if (width == 1 && p[0] == 255) {
    if (!Ensure(3)) return false;
    p = reinterpret_cast<const unsigned char*>(data_ + begin_);
    *code = p[1] | p[2] << 8;
    begin_ += 3;
  } else {
    *code = width == 1 ? p[0] : p[0] | p[1] << 8;
    begin_ += width;
  }
  return true;
}

// A binary chunk: its length byte, then the bytes, as hex digits.
bool LenientReader::BinaryChunk(std::string_view* text) {
  if (!Ensure(1)) return false;
  const std::size_t length = static_cast<unsigned char>(data_[begin_]);
  if (!Ensure(1 + length)) return false;
  static constexpr char kHex[] = "0123456789ABCDEF";
  scratch_.resize(2 * length);
  const auto* bytes = reinterpret_cast<const unsigned char*>(data_ + begin_ + 1);
  for (std::size_t i = 0; i < length; ++i) {
    scratch_[2 * i] = kHex[bytes[i] >> 4];
    scratch_[2 * i + 1] = kHex[bytes[i] & 15];
  }
  begin_ += 1 + length;
  *text = scratch_;
  return true;
}

// A number of the kind's fixed size, as the text an ASCII file would hold.
bool LenientReader::BinaryNumber(ValueKind kind, std::string_view* text) {
  const std::size_t size = FixedSize(kind);
  if (!Ensure(size)) return false;
  const uint64_t bits = LittleEndian(reinterpret_cast<const unsigned char*>(data_ + begin_), static_cast<int>(size));
  begin_ += size;
  char* const first = number_;
  char* const last = number_ + sizeof number_;
  std::to_chars_result put{};
  switch (kind) {
    case ValueKind::kReal:
      // The shortest text that reads back to the same double; an exponent
      // is written without '+' ("1e20"), the form ASCII files use.
      put = std::to_chars(first, last, std::bit_cast<double>(bits));
      if (char* plus = static_cast<char*>(std::memchr(first, '+', static_cast<std::size_t>(put.ptr - first)))) {
        std::memmove(plus, plus + 1, static_cast<std::size_t>(put.ptr - plus - 1));
        --put.ptr;
      }
      break;
    case ValueKind::kInt8:
      put = std::to_chars(first, last, static_cast<unsigned>(bits));
      break;
    case ValueKind::kInt16:
      put = std::to_chars(first, last, static_cast<int16_t>(bits));
      break;
    case ValueKind::kInt32:
      put = std::to_chars(first, last, static_cast<int32_t>(bits));
      break;
    default:
      put = std::to_chars(first, last, static_cast<int64_t>(bits));
      break;
  }
  *text = std::string_view(first, static_cast<std::size_t>(put.ptr - first));
  return true;
}

bool LenientReader::NextBinary(SourcePair* pair) {
  if (skip_line_rest_ && !SkipBinaryTextRest()) return false;
  int code = 0;
  if (!BinaryCode(&code)) return false;
  pair->code = code;
  pair->line = pairs_ + 1;
  const ValueKind kind = KindOfCode(code);
  if (kind == ValueKind::kText) {
    std::string_view raw;
    if (!BinaryText(&raw)) return false;
    pair->text = DecodeText(raw);
    return true;
  }
  if (kind == ValueKind::kBinary) return BinaryChunk(&pair->text);
  return BinaryNumber(kind, &pair->text);
}

}  // namespace orvin::prep
