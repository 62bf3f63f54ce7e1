#include "view/display_text.h"

namespace orvin::view {
namespace {

void AppendCodePoint(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xc0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3f));
  } else {
    out += static_cast<char>(0xe0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (code & 0x3f));
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The character of "\U+XXXX" at the start of `text`, or 0 when there is none
// (a surrogate or U+0000 is none either).
unsigned UnicodeEscape(std::string_view text) {
  if (text.size() < 7 || text[0] != '\\' || (text[1] != 'U' && text[1] != 'u') || text[2] != '+') {
    return 0;
  }
  unsigned code = 0;
  for (std::size_t i = 3; i < 7; ++i) {
    const int digit = HexDigit(text[i]);
    if (digit < 0) return 0;
    code = code * 16 + static_cast<unsigned>(digit);
  }
  return code >= 0xd800 && code < 0xe000 ? 0 : code;
}

// The sign that "%%c", "%%d" or "%%p" stands for, or 0.
unsigned PercentCode(std::string_view text) {
  if (text.size() < 3 || text[0] != '%' || text[1] != '%') return 0;
  switch (text[2]) {
    case 'c':
    case 'C':
      return 0x00d8;  // the diameter sign, as a capital O with stroke
    case 'd':
    case 'D':
      return 0x00b0;
    case 'p':
    case 'P':
      return 0x00b1;
    default:
      return 0;
  }
}

void AppendCharacters(std::string& out, std::string_view text, bool markup) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (markup && c == '&') {
      out += "&amp;";
    } else if (markup && c == '<') {
      out += "&lt;";
    } else if (markup && c == '>') {
      out += "&gt;";
    } else if (markup && c == '"') {
      out += "&quot;";
    } else if (c < 32 || c == 127) {
      out += '?';
    } else if (c < 128) {
      out += static_cast<char>(c);
    } else {
      // A whole UTF-8 sequence stays; any other byte is a Latin-1 character.
      std::size_t extra = c >= 0xf0 && c < 0xf5 ? 3 : c >= 0xe0 && c < 0xf0 ? 2 : c >= 0xc2 && c < 0xe0 ? 1 : 0;
      bool whole = extra > 0 && i + extra < text.size();
      for (std::size_t k = 1; whole && k <= extra; ++k) {
        whole = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
      }
      if (whole && extra >= 2) {
        // No overlong forms, surrogates or values past U+10FFFF.
        const unsigned char second = static_cast<unsigned char>(text[i + 1]);
        if (c == 0xe0 && second < 0xa0) whole = false;
        if (c == 0xed && second >= 0xa0) whole = false;
        if (c == 0xf0 && second < 0x90) whole = false;
        if (c == 0xf4 && second >= 0x90) whole = false;
      }
      if (whole) {
        out.append(text.substr(i, extra + 1));
        i += extra;
      } else {
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
      }
    }
  }
}

}  // namespace

void AppendDecoded(std::string& out, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::string_view rest = text.substr(i);
    if (const unsigned code = UnicodeEscape(rest); code != 0) {
      AppendCodePoint(out, code);
      i += 7;
    } else if (const unsigned sign = PercentCode(rest); sign != 0) {
      AppendCodePoint(out, sign);
      i += 3;
    } else {
      out += text[i++];
    }
  }
}

void AppendXmlText(std::string& out, std::string_view text) { AppendCharacters(out, text, true); }

void AppendUtf8(std::string& out, std::string_view text) { AppendCharacters(out, text, false); }

}  // namespace orvin::view
