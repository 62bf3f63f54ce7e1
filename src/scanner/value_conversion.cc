#include "scanner/value_conversion.h"

#include <cassert>
#include <charconv>
#include <cstdlib>
#include <system_error>

namespace orvin {
namespace {

/// The white space that formatted input skips before a number.
inline bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

const char* SkipSpace(const char* p, const char* end) {
  while (p != end && IsSpace(*p)) ++p;
  return p;
}

const char* SkipDigits(const char* p, const char* end) {
  while (p != end && IsDigit(*p)) ++p;
  return p;
}

// note [out-of-range reals]: from_chars leaves its result alone when the
// number does not fit a float, while formatted input gives infinity on
// overflow and the nearest denormal or zero on underflow. That rare case goes
// through strtof on an equivalent short text "-0.DDDe+N": the significant
// digits, cut after kKeptDigits with a final 1 standing for any non-zero digit
// dropped (which keeps every rounding decision of a float), and the decimal
// exponent, held at a bound far beyond the float range.
constexpr int kKeptDigits = 200;
constexpr long kExponentBound = 100000;

float OutOfRange(const char* number, const char* end) {
  char text[kKeptDigits + 40];
  char* out = text;
  const char* p = number;
  if (*p == '+' || *p == '-') *out++ = *p++;
  *out++ = '0';
  *out++ = '.';
  long exponent = 0;  // of the form 0.DDD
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
    long written = 0;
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

}  // namespace

bool ConvertReal(const char* begin, const char* end, float& value) {
  const char* start = SkipSpace(begin, end);
  const char* p = start;
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  const char* mantissa = p;
  const char* q = SkipDigits(p, end);
  std::size_t digits = static_cast<std::size_t>(q - p);
  if (q != end && *q == '.') {
    const char* fraction = q + 1;
    q = SkipDigits(fraction, end);
    digits += static_cast<std::size_t>(q - fraction);
  }
  if (digits == 0) return false;
  // An exponent counts only when it is complete: "1e" and "1e+" read as 1.
  if (q != end && (*q == 'e' || *q == 'E')) {
    const char* e = q + 1;
    if (e != end && (*e == '+' || *e == '-')) ++e;
    const char* after = SkipDigits(e, end);
    if (after != e) q = after;
  }
  float magnitude = 0.0f;
  const std::from_chars_result got = std::from_chars(mantissa, q, magnitude, std::chars_format::general);
  if (got.ec == std::errc::result_out_of_range) {
    value = OutOfRange(start, q);
    return true;
  }
  assert(got.ec == std::errc() && got.ptr == q);
  value = negative ? -magnitude : magnitude;
  return true;
}

bool ConvertInt(const char* begin, const char* end, int16_t& value) {
  const char* p = SkipSpace(begin, end);
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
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
