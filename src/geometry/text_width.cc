/*
 * Measures a string by decoding it one drawn character at a time and adding up glyph metrics from
 * a paged table. NextDrawnChar moves the caller's index past a byte, a UTF-8 sequence or an
 * escape, and TextWidth and TextInk loop on it until the string ends, looking up each result
 * through GlyphOf. Sums stay whole font units and are scaled to the text height once at the end,
 * so rounding does not build up over a long string.
 */
#include "geometry/text_width.h"

#include <cstdint>

namespace orvin::geometry {
namespace {

#include "geometry/text_width_table.inc"

constexpr char32_t kIdeographicSpace = 0x3000;

// Consulted only for characters without an entry in the table, to choose between one em and the
// missing-glyph width.
bool IsWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// The metrics of one character in font units.
struct Glyph {
  int advance;
  int left;   // side bearings, kNoInk for a blank glyph
  int right;
};

// The high byte selects a page and the low byte a slot in it, so U+00D8 is slot 0xD8 of page 0. An
// advance of 0 in the table means no glyph and leads to the fallback width.
Glyph GlyphOf(char32_t c) {
  if (c <= 0xFFFF) {
    const auto page = static_cast<std::uint8_t>(c >> 8);
    for (int p = 0; p < kPageCount; ++p) {
      if (kPageNumbers[p] == page) {
        const std::size_t low = c & 0xFF;
        const int units = kPages[p][low];
        if (units != 0) return {units, kLeftBearings[p][low], kRightBearings[p][low]};
        break;
      }
    }
  }
  return {IsWide(c) ? kEmUnits : kMissingUnits, 0, 0};
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of the four hex digits at text[at], or -1.
long Hex4(std::string_view text, std::size_t at) {
  // Without four characters left there is no number; -1 cannot be mistaken for a value, since four
  // digits give 0 to 65535.
  if (at + 4 > text.size()) return -1;
  long value = 0;
  for (std::size_t k = at; k < at + 4; ++k) {
    const int digit = HexDigit(text[k]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

// A UTF-8 sequence at text[*i]; its first byte alone when it is not valid.
char32_t Utf8(std::string_view text, std::size_t* i) {
  const auto lead = static_cast<unsigned char>(text[*i]);
  int extra = 0;
  char32_t c = lead;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    c = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    c = lead & 0x07;
  }
  // A sequence cut off by the end of the string consumes just its lead byte, and the bytes after
  // it are decoded on their own by later calls.
  if (extra == 0 || *i + static_cast<std::size_t>(extra) >= text.size()) {
    ++*i;
    return lead;
  }
  for (int k = 1; k <= extra; ++k) {
    const auto byte = static_cast<unsigned char>(text[*i + static_cast<std::size_t>(k)]);
    if ((byte & 0xC0) != 0x80) {
      ++*i;
      return lead;
    }
    // Each continuation byte adds six bits: 0xC3 0x98 gives 3 * 64 + 24 = 0xD8.
    c = (c << 6) | (byte & 0x3F);
  }
  *i += static_cast<std::size_t>(extra) + 1;
  return c;
}

}  // namespace

double AdvanceWidth(char32_t c) {
  return static_cast<double>(GlyphOf(c).advance) / kCapUnits;
}

double DescentRatio() { return static_cast<double>(kDescentUnits) / kCapUnits; }

// The index must be inside the string on entry, as the first character is read unchecked. Each
// path moves it forward, which is what ends the callers' loops.
char32_t NextDrawnChar(std::string_view text, std::size_t* i) {
  const std::size_t at = *i;
  const char first = text[at];
  if (first == '\\' && at + 2 < text.size() && text[at + 2] == '+') {
    const char kind = text[at + 1];
    if (kind == 'U' || kind == 'u') {
      // The digits follow the three characters of the prefix, seven in all. If they are not hex,
      // control falls through and the backslash is returned as an ordinary character.
      const long value = Hex4(text, at + 3);
      if (value >= 0) {
        *i = at + 7;
        return static_cast<char32_t>(value);
      }
    } else if ((kind == 'M' || kind == 'm') && at + 3 < text.size() && text[at + 3] >= '0' &&
               text[at + 3] <= '9' && Hex4(text, at + 4) >= 0) {
      *i = at + 8;
      return kIdeographicSpace;
    }
  }
  if (first == '%' && at + 2 < text.size() && text[at + 1] == '%') {
    switch (text[at + 2]) {
      case 'c': case 'C':
        *i = at + 3;
        return 0x00D8;
      case 'd': case 'D':
        *i = at + 3;
        return 0x00B0;
      case 'p': case 'P':
        *i = at + 3;
        return 0x00B1;
      case '%':
        *i = at + 3;
        return '%';
      case 'u': case 'U': case 'o': case 'O': case 'k': case 'K':
        *i = at + 3;
        return 0;
      default:
        // Only the first percent sign is consumed below, so %%x comes out as three characters over
        // three calls.
        break;
    }
  }
  if (static_cast<unsigned char>(first) < 0x80) {
    *i = at + 1;
    return static_cast<unsigned char>(first);
  }
  return Utf8(text, i);
}

double TextWidth(std::string_view text, double height, double width_factor) {
  long units = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char32_t c = NextDrawnChar(text, &i);
    // A result of 0 means nothing is drawn, so stroke switches add no width.
    if (c != 0) units += GlyphOf(c).advance;
  }
  return static_cast<double>(units) / kCapUnits * height * width_factor;
}

InkSpan TextInk(std::string_view text, double height, double width_factor) {
  long pen = 0;
  long left = 0;
  long right = 0;
  bool any = false;
  std::size_t i = 0;
  while (i < text.size()) {
    const char32_t c = NextDrawnChar(text, &i);
    if (c == 0) continue;
    const Glyph g = GlyphOf(c);
    if (g.left != kNoInk) {
      if (!any) left = pen + g.left;
      // Overwritten by each glyph with ink, so trailing blanks do not count. After a blank of 300
      // units, a glyph with advance 600 and bearings 50 and 40 gives ink from 350 to 860.
      right = pen + g.advance - g.right;
      any = true;
    }
    pen += g.advance;
  }
  // Blank text keeps its full advance, so it can still be centred or fitted; an empty string gives
  // 0 to 0.
  if (!any) right = pen;
  const double scale = height * width_factor / kCapUnits;
  return {static_cast<double>(left) * scale, static_cast<double>(right) * scale};
}

}  // namespace orvin::geometry
