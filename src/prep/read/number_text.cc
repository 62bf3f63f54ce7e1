// ParseReal and ParseInt: the numbers of real and integer pair texts as
// lenient DXF readers take them (leading number, decimal comma, the C
// runtimes' spellings of not-a-number and infinity).
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "prep/read/lenient_reader.h"

namespace orvin::prep {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// note [non-finite spellings]: "nan", "inf" and "infinity" in any case (as
// printf writes them), and the forms of one C runtime: "1.#IND", "1.#QNAN",
// "1.#SNAN" (not a number) and "1.#INF" (infinity), each with any sign and
// trailing digits ("-1.#IND00"). All of them read as a value that is not
// finite, so the rules can tell them from a number.
bool NonFiniteWord(std::string_view rest, bool negative, double* value) {
  if (StartsWithNoCase(rest, "nan")) {
    *value = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  if (StartsWithNoCase(rest, "inf")) {
    *value = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return true;
  }
  return false;
}

}  // namespace

bool ParseReal(std::string_view text, double* value) {
  text = Trim(text);
  bool negative = false;
  std::string_view body = text;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  if (NonFiniteWord(body, negative, value)) return true;

  // from_chars takes no '+' and no decimal comma: copy the number's characters
  // with a point into a small buffer.
  char digits[80];
  std::size_t n = 0;
  if (negative) digits[n++] = '-';
  std::size_t i = 0;
  bool seen_point = false;
  while (i < body.size() && n < sizeof digits) {
    char c = body[i];
    if (c == ',' && !seen_point) c = '.';
    if (c == '.') {
      if (seen_point) break;
      seen_point = true;
    } else if (!((c >= '0' && c <= '9') || c == 'e' || c == 'E' || c == '+' || c == '-')) {
      break;
    }
    digits[n++] = c;
    ++i;
  }
  const char* begin = digits;
  const char* end = digits + n;
  double parsed = 0;
  const std::from_chars_result got = std::from_chars(begin, end, parsed, std::chars_format::general);
  if (got.ec == std::errc::invalid_argument) return false;
  if (got.ec == std::errc::result_out_of_range) {
    // Overflow or underflow: the sign of the exponent tells which.
    const char* e = begin;
    while (e < got.ptr && *e != 'e' && *e != 'E') ++e;
    const bool underflow = e + 1 < got.ptr && e[1] == '-';
    parsed = underflow ? 0.0 : std::numeric_limits<double>::infinity();
    if (negative) parsed = -parsed;
  }
  // "1.#IND": from_chars stopped at the '#' of a non-finite spelling.
  const std::size_t used = static_cast<std::size_t>(got.ptr - begin) - (negative ? 1u : 0u);
  if (used < body.size() && body[used] == '#') {
    const std::string_view word = body.substr(used + 1);
    if (StartsWithNoCase(word, "ind") || StartsWithNoCase(word, "qnan") || StartsWithNoCase(word, "snan")) {
      *value = std::numeric_limits<double>::quiet_NaN();
      return true;
    }
    if (StartsWithNoCase(word, "inf")) {
      *value = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
      return true;
    }
  }
  *value = parsed;
  return true;
}

bool ParseInt(std::string_view text, long* value) {
  text = Trim(text);
  std::string_view body = text;
  if (!body.empty() && body.front() == '+') body.remove_prefix(1);
  long parsed = 0;
  const std::from_chars_result got = std::from_chars(body.data(), body.data() + body.size(), parsed);
  if (got.ec == std::errc() && got.ptr == body.data() + body.size()) {
    *value = parsed;
    return true;
  }
  // "1.0", "1e2", "12 units": a number whose value is a whole number.
  double real = 0;
  if (!ParseReal(text, &real) || !std::isfinite(real) || real != std::trunc(real)) return false;
  if (real < -9.2e18 || real > 9.2e18) return false;
  *value = static_cast<long>(real);
  return true;
}

}  // namespace orvin::prep
