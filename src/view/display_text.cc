/*
 * Builds UTF-8 by two separate routes, both appending to the caller's string and keeping what it
 * already holds. Drawn text is read through the text width model, so the picture shows the
 * characters that were measured, and is encoded one code point at a time. Other text is scanned by
 * bytes, with one flag choosing whether markup is escaped.
 */
#include "view/display_text.h"

#include "geometry/text_width.h"

namespace orvin::view {
namespace {

// UTF-8 of a code point; a surrogate or a value past U+10FFFF is U+FFFD.
void AppendCodePoint(std::string& out, char32_t code) {
  // Replaced before the length is chosen, so a bad value takes the three-byte branch and gives EF
  // BF BD.
  if ((code >= 0xd800 && code < 0xe000) || code > 0x10ffff) code = 0xfffd;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xc0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3f));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xe0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (code & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (code & 0x3f));
  }
}

// Escapes such as %%c are not decoded here but pass through as plain characters.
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
      // Tabs and line breaks are below 32 too, so they also become question marks.
      out += '?';
    } else if (c < 128) {
      out += static_cast<char>(c);
    } else {
      // A whole UTF-8 sequence stays; any other byte is a Latin-1 character.
      std::size_t extra = c >= 0xf0 && c < 0xf5 ? 3 : c >= 0xe0 && c < 0xf0 ? 2 : c >= 0xc2 && c < 0xe0 ? 1 : 0;
      // A sequence cut off by the end of the text is not whole, and no byte past the end is read.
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
        // Skips the continuation bytes only; the loop's own step passes the lead byte.
        i += extra;
      } else {
        // Byte E9, for example, becomes C3 A9.
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
      }
    }
  }
}

}  // namespace

void AppendDecoded(std::string& out, std::string_view text) {
  // The characters that the text width model measures (note [drawn characters]).
  std::size_t i = 0;
  while (i < text.size()) {
    // The call moves i forward, past a whole escape where there is one; a result of 0 adds
    // nothing.
    const char32_t c = geometry::NextDrawnChar(text, &i);
    if (c != 0) AppendCodePoint(out, c);
  }
}

// Output of AppendDecoded can be passed through here: its valid sequences are kept, not encoded
// twice.
void AppendXmlText(std::string& out, std::string_view text) { AppendCharacters(out, text, true); }

void AppendUtf8(std::string& out, std::string_view text) { AppendCharacters(out, text, false); }

}  // namespace orvin::view
