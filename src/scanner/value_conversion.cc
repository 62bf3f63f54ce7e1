#include "scanner/value_conversion.h"

#include <bit>
#include <cassert>
#include <cmath>
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "scanner/exact_powers.h"

namespace orvin {
namespace {

/// The white space that formatted input skips before a number.
inline bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

/// Skips the white space before a number and its sign; `negative` tells which.
const char* SkipSpaceAndSign(const char* p, const char* end, bool& negative) {
  while (p != end && IsSpace(*p)) ++p;
  if (p != end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  return p;
}

// note [out-of-range reals]: from_chars leaves its result alone when the
// number does not fit a float, while formatted input gives infinity on
// overflow and the nearest denormal or zero on underflow. That rare case goes
// through strtof on an equivalent short text "0.DDDeN": the significant
// digits, cut after kKeptDigits with a final 1 standing for any non-zero digit
// dropped (which keeps every rounding decision of a float), and the decimal
// exponent, held at a bound far beyond the float range.
constexpr int kKeptDigits = 200;
constexpr int kExponentBound = 100000;

float OutOfRange(const char* number, const char* end) {
  char text[kKeptDigits + 40];
  char* out = text;
  const char* p = number;
  *out++ = '0';
  *out++ = '.';
  int exponent = 0;  // of the form 0.DDD
  bool seen_point = false;
  bool seen_significant = false;
  bool dropped_non_zero = false;
  int kept = 0;
  for (; p != end && *p != 'e' && *p != 'E'; ++p) {
    if (*p == '.') {
      seen_point = true;
      continue;
    }
    if (!seen_significant && *p == '0') {
      if (seen_point) --exponent;
      continue;
    }
    seen_significant = true;
    if (!seen_point && exponent < kExponentBound) ++exponent;
    if (kept < kKeptDigits) {
      *out++ = *p;
      ++kept;
    } else if (*p != '0') {
      dropped_non_zero = true;
    }
  }
  if (dropped_non_zero) *out++ = '1';
  if (!seen_significant) *out++ = '0';
  if (p != end) {
    ++p;
    const bool negative_exponent = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    int written = 0;
    for (; p != end && written < kExponentBound; ++p) written = written * 10 + (*p - '0');
    exponent += negative_exponent ? -written : written;
  }
  if (exponent > kExponentBound) exponent = kExponentBound;
  if (exponent < -kExponentBound) exponent = -kExponentBound;
  *out++ = 'e';
  const std::to_chars_result put = std::to_chars(out, text + sizeof text - 1, exponent);
  assert(put.ec == std::errc());
  *put.ptr = '\0';
  return std::strtof(text, nullptr);
}

/// Significant digits that the fast conversion takes; 10^19 < 2^64.
constexpr int kMantissaDigits = 19;


/// Stores the float nearest to the decimal number of [digits_begin,
/// number_end), which has no sign, with the sign, as the library rounds it
/// (note [out-of-range reals]); true.
[[gnu::noinline]] bool StoreByLibrary(const char* digits_begin, const char* number_end, bool negative,
                                      float& value) {
  float magnitude = 0.0f;
  const std::from_chars_result got = std::from_chars(digits_begin, number_end, magnitude, std::chars_format::general);
  if (got.ec == std::errc::result_out_of_range) magnitude = OutOfRange(digits_begin, number_end);
  assert(got.ec == std::errc::result_out_of_range || (got.ec == std::errc() && got.ptr == number_end));
  value = negative ? -magnitude : magnitude;
  return true;
}

// note [nearest float]: the number is rounded once, straight to the nearest
// float. When the significant digits form an integer below 2^53 and the power
// of ten is at most 10^22, both are exact doubles and one multiplication or
// division gives the double nearest to the number; rounding that double to a
// float can then differ from rounding the number itself only if the double
// lies exactly halfway between two floats (its 29 bits below float precision
// are 1000...0). The results stay between 1e-22 and 1e38, all normal floats.
// Every other case, and the halfway doubles, go to from_chars, which rounds
// the decimal text itself.
/// Stores the float nearest to `mantissa` x 10^`exponent`, the number of
/// [digits_begin, number_end), with the sign; true.
inline bool StoreNearest(uint64_t mantissa, std::ptrdiff_t significant, int exponent,
                         const char* digits_begin, const char* number_end, bool negative,
                         float& value) {
  float magnitude = 0.0f;
  if (significant != 0) {
    if (significant > kMantissaDigits || mantissa >= (uint64_t{1} << 53) ||
        exponent < -kLargestExactPower || exponent > kLargestExactPower) {
      return StoreByLibrary(digits_begin, number_end, negative, value);
    }
    const double exact = static_cast<double>(mantissa);
    const double nearest = exponent >= 0 ? exact * kExactPowers[exponent] : exact / kExactPowers[-exponent];
    constexpr uint64_t kBelowFloat = (uint64_t{1} << 29) - 1;
    constexpr uint64_t kHalfway = uint64_t{1} << 28;
    if ((std::bit_cast<uint64_t>(nearest) & kBelowFloat) == kHalfway) {
      return StoreByLibrary(digits_begin, number_end, negative, value);
    }
    magnitude = static_cast<float>(nearest);
  }
  value = negative ? -magnitude : magnitude;
  return true;
}

/// The value of a character as a decimal digit; above 9 for any other.
inline unsigned DigitValue(char c) { return static_cast<unsigned char>(c) - unsigned{'0'}; }

/// The four characters at p as a word, the first in the lowest byte.
inline uint32_t LoadFour(const char* p) {
  uint32_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap32(word);
  return word;
}

// note [four digits at once]: a byte is a digit when its high nibble is 3
// both as it is and after adding 6 (0x3A..0x3F then carry into 4); a word
// whose four bytes all pass holds four digits, which are combined in pairs
// and then into one number below 10^4.
inline bool FourDigits(uint32_t word) {
  return (word & 0xF0F0F0F0u) == 0x30303030u && ((word + 0x06060606u) & 0xF0F0F0F0u) == 0x30303030u;
}

inline uint32_t FourDigitValue(uint32_t word) {
  uint32_t v = word & 0x0F0F0F0Fu;
  v = (v * 10 + (v >> 8)) & 0x00FF00FFu;
  return (v * 100 + (v >> 16)) & 0xFFFFu;
}

/// Adds the decimal digits at p to `mantissa` (which wraps past 19 of them),
/// four at a time where the range allows; returns the end of the digits.
inline const char* ReadDigits(const char* p, const char* end, uint64_t& mantissa) {
  uint64_t m = mantissa;
  while (end - p >= 4) {
    const uint32_t word = LoadFour(p);
    if (!FourDigits(word)) break;
    m = m * 10000 + FourDigitValue(word);
    p += 4;
  }
  for (; p != end; ++p) {
    const unsigned digit = DigitValue(*p);
    if (digit > 9) break;
    m = m * 10 + digit;
  }
  mantissa = m;
  return p;
}

}  // namespace

bool ConvertReal(const char* begin, const char* end, float& value) {
  bool negative = false;
  const char* p = SkipSpaceAndSign(begin, end, negative);
  // The significant digits (leading zeros dropped) gather in `mantissa`,
  // which wraps when there are more than kMantissaDigits of them (StoreNearest
  // then leaves it alone), and `exponent` is the power of ten that scales it.
  const char* const digits_begin = p;
  while (p != end && *p == '0') ++p;
  const char* significant_begin = p;
  uint64_t mantissa = 0;
  p = ReadDigits(p, end, mantissa);
  std::ptrdiff_t significant = p - significant_begin;
  std::ptrdiff_t digits = p - digits_begin;
  int exponent = 0;
  if (p != end && *p == '.') {
    const char* const fraction = ++p;
    if (mantissa == 0) {
      while (p != end && *p == '0') ++p;
    }
    significant_begin = p;
    p = ReadDigits(p, end, mantissa);
    significant += p - significant_begin;
    digits += p - fraction;
    exponent = -static_cast<int>(std::min<std::ptrdiff_t>(p - fraction, kExponentBound));
  }
  if (digits == 0) return false;
  // An exponent counts only when it is complete: "1e" and "1e+" read as 1.
  if (p != end && (*p == 'e' || *p == 'E')) {
    const char* e = p + 1;
    bool negative_exponent = false;
    if (e != end && (*e == '+' || *e == '-')) {
      negative_exponent = *e == '-';
      ++e;
    }
    if (e != end && IsDigit(*e)) {
      int written = 0;
      for (; e != end && IsDigit(*e); ++e) {
        if (written < kExponentBound) written = written * 10 + (*e - '0');
      }
      exponent += negative_exponent ? -written : written;
      p = e;
    }
  }
  return StoreNearest(mantissa, significant, exponent, digits_begin, p, negative, value);
}

bool ConvertInt(const char* begin, const char* end, int16_t& value) {
  bool negative = false;
  const char* p = SkipSpaceAndSign(begin, end, negative);
  if (p == end || !IsDigit(*p)) return false;
  // note [16-bit integers]: the value is formed modulo 2^32 in unsigned
  // arithmetic and its low 16 bits are kept, which are the low 16 bits of the
  // exact value however long the digit string is.
  uint32_t exact = 0;
  for (; p != end && IsDigit(*p); ++p) exact = exact * 10u + static_cast<uint32_t>(*p - '0');
  if (negative) exact = 0u - exact;
  value = static_cast<int16_t>(static_cast<uint16_t>(exact));
  return true;
}

}  // namespace orvin
