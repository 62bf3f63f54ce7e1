#include "prep/value_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "prep/read/lenient_reader.h"
#include "prep/read/text_decoder.h"
#include "scanner/pair_automaton.h"

namespace orvin::prep {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

/// The code page 1252 byte of code point `c`, or 0 when it has none.
unsigned char Cp1252Byte(uint32_t c) {
  if (c < 0x80) return static_cast<unsigned char>(c);
  if (c >= 0xA0 && c <= 0xFF) return static_cast<unsigned char>(c);
  for (unsigned i = 0; i < 32; ++i) {
    if (kCp1252High[i] != 0 && kCp1252High[i] == c) return static_cast<unsigned char>(0x80 + i);
  }
  return 0;
}

/// Decodes one UTF-8 sequence at `p`; its length in `*size`; false when invalid.
bool DecodeUtf8(const unsigned char* p, std::size_t left, uint32_t* c, std::size_t* size) {
  const unsigned char b = p[0];
  std::size_t n;
  uint32_t value;
  if (b < 0x80) {
    *c = b;
    *size = 1;
    return true;
  } else if (b >= 0xC2 && b < 0xE0) {
    n = 2;
    value = b & 0x1Fu;
  } else if (b >= 0xE0 && b < 0xF0) {
    n = 3;
    value = b & 0x0Fu;
  } else if (b >= 0xF0 && b < 0xF5) {
    n = 4;
    value = b & 0x07u;
  } else {
    return false;
  }
  if (left < n) return false;
  for (std::size_t i = 1; i < n; ++i) {
    if ((p[i] & 0xC0u) != 0x80u) return false;
    value = value << 6 | (p[i] & 0x3Fu);
  }
  if ((n == 3 && value < 0x800) || (n == 4 && (value < 0x10000 || value > 0x10FFFF))) return false;
  *c = value;
  *size = n;
  return true;
}

}  // namespace

bool IsCleanReal(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  if (p != end && (*p == '+' || *p == '-')) ++p;
  const char* const start = p;
  while (p != end && IsDigit(*p)) ++p;
  std::ptrdiff_t digits = p - start;
  if (p != end && *p == '.') {
    const char* const fraction = ++p;
    while (p != end && IsDigit(*p)) ++p;
    digits += p - fraction;
  }
  if (digits == 0) return false;
  if (p == end) return true;  // no exponent: finite whatever the digits
  if (*p != 'E' && *p != 'e') return false;
  ++p;
  if (p != end && (*p == '+' || *p == '-')) ++p;
  const char* const exponent = p;
  while (p != end && IsDigit(*p)) ++p;
  if (p != end || p == exponent) return false;
  // These are all characters of the real rule. An exponent of two digits
  // keeps the value finite; a longer one may overflow.
  if (p - exponent <= 2) return true;
  double value;
  return ParseReal(text, &value) && std::isfinite(value);
}

bool ShortReal(std::string_view text, double* value) {
  // The digits as an integer and one division by an exact power of ten,
  // both exact doubles, so the quotient is the correctly rounded value.
  static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  // A sign, 15 digits and the point at most: a longer text is no short form,
  // and the digit count below cannot overflow the mantissa.
  if (text.empty() || text.size() > 17) return false;
  const char* p = text.data();
  const char* const end = p + text.size();
  const bool negative = *p == '-';
  if (negative || *p == '+') ++p;
  // One loop over digits and point: this runs for nearly every real read.
  const char* const start = p;
  const char* point = nullptr;
  uint64_t mantissa = 0;
  for (; p != end; ++p) {
    const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (digit < 10) {
      mantissa = mantissa * 10 + digit;
    } else if (*p == '.' && point == nullptr) {
      point = p;
    } else {
      return false;
    }
  }
  const std::ptrdiff_t fraction_digits = point == nullptr ? 0 : end - point - 1;
  const std::ptrdiff_t digits = (end - start) - (point == nullptr ? 0 : 1);
  if (digits == 0 || digits > 15) return false;
  const double scaled = static_cast<double>(mantissa) / kTens[fraction_digits];
  *value = negative ? -scaled : scaled;
  return true;
}

bool QuickReal(std::string_view text, double* value) {
  return ShortReal(text, value) || (ParseReal(text, value) && std::isfinite(*value));
}

bool TakeFiniteReal(std::string_view* text, double* value) {
  double parsed;
  const auto result = std::from_chars(text->data(), text->data() + text->size(), parsed);
  if (result.ec != std::errc() || !std::isfinite(parsed)) return false;
  text->remove_prefix(static_cast<std::size_t>(result.ptr - text->data()));
  *value = parsed;
  return true;
}

bool RealText(std::string_view text, std::string* out) {
  if (IsCleanReal(text)) {
    out->assign(text);
    return true;
  }
  double value;
  if (!ParseReal(text, &value) || !std::isfinite(value)) return false;
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out->assign(buffer, static_cast<std::size_t>(result.ptr - buffer));
  return true;
}

bool IntText(std::string_view text, std::string* out) {
  const bool plain = !text.empty() && text.size() <= 5 &&
                     (text[0] != '0' || text.size() == 1) &&
                     std::all_of(text.begin(), text.end(), IsDigit);
  if (plain) {
    out->assign(text);
    return true;
  }
  long value;
  if (!ParseInt(text, &value)) return false;
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out->assign(buffer, static_cast<std::size_t>(result.ptr - buffer));
  return true;
}

void SubsetText(std::string_view text, std::size_t limit, std::string* out, bool ascii) {
  out->clear();
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t left = text.size();
  while (left > 0) {
    uint32_t c;
    std::size_t size;
    if (!DecodeUtf8(p, left, &c, &size)) {
      // A byte that starts no UTF-8 sequence is taken as code page 1252, the
      // code page of the output itself, so a second pass reads it back.
      c = p[0];
      if (c >= 0x80 && c < 0xA0) c = kCp1252High[c - 0x80] != 0 ? kCp1252High[c - 0x80] : '?';
      size = 1;
    }
    p += size;
    left -= size;
    if (c == 0 || c == '\r' || c == '\n' || c == 26) continue;
    const unsigned char byte = ascii && c >= 0x80 ? 0 : Cp1252Byte(c);
    std::size_t need = 1;
    char escape[8];
    if (byte == 0) {
      if (c > 0xFFFF) {
        escape[0] = '?';
      } else {
        static constexpr char kHex[] = "0123456789ABCDEF";
        escape[0] = '\\';
        escape[1] = 'U';
        escape[2] = '+';
        for (int i = 0; i < 4; ++i) escape[3 + i] = kHex[(c >> (12 - 4 * i)) & 0xFu];
        need = 7;
      }
    } else {
      escape[0] = static_cast<char>(byte);
    }
    if (out->size() + need > limit) {
      // A cut never leaves half of a \U+XXXX escape that the text held.
      const std::size_t from = out->size() > 6 ? out->size() - 6 : 0;
      const std::size_t escape_at = out->rfind("\\U+");
      if (escape_at != std::string::npos && escape_at >= from) out->resize(escape_at);
      break;
    }
    out->append(escape, need);
  }
}

bool HoldsUtf8Sequence(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    uint32_t c;
    std::size_t size;
    if (p[i] >= 0x80 && DecodeUtf8(p + i, bytes.size() - i, &c, &size)) return true;
  }
  return false;
}

}  // namespace orvin::prep

namespace orvin::prep {

void Cp1252ToUtf8(std::string_view bytes, std::string* out) {
  out->clear();
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    uint32_t c = b;
    if (b >= 0x80 && b < 0xA0) c = kCp1252High[b - 0x80] != 0 ? kCp1252High[b - 0x80] : '?';
    AppendUtf8(c, out);
  }
}

void FoldCase(std::string_view text, std::string* out) {
  out->assign(text);
  for (char& c : *out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

}  // namespace orvin::prep
