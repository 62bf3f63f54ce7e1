/*
 * Reduces coded text to plain lines and computes where each starts. Strip does the decoding for
 * both StripMtextCodes and MtextLines; the latter splits its result at '\n' and hands each
 * paragraph to Wrap. Non-breaking spaces travel as kNoBreak until the breaks are chosen, then
 * become ordinary spaces. Wrapping and alignment both measure with MtextCharCount, so they agree
 * on a line's width when given the same character width.
 */
#include "geometry/mtext.h"

#include <cctype>
#include <cstddef>

#include "geometry/affine.h"

namespace orvin::geometry {
namespace {

// Stands for \~ between stripping and wrapping: a space that never breaks.
// A control character that MTEXT contents cannot hold.
constexpr char kNoBreak = '\x1f';

// The cast matters because isxdigit is undefined for negative values, which bytes above 0x7F can
// be as plain char.
bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Length of a \U+XXXX or \M+nXXXX sequence at `s[i]` (the backslash), or 0.
std::size_t CodePointEscape(std::string_view s, std::size_t i) {
  auto hex_run = [&s](std::size_t from, std::size_t n) {
    if (from + n > s.size()) return false;
    for (std::size_t k = from; k < from + n; ++k) {
      if (!IsHex(s[k])) return false;
    }
    return true;
  };
  // Checking index i + 2 also covers the read of s[i + 1] below.
  if (i + 2 >= s.size() || s[i + 2] != '+') return 0;
  if ((s[i + 1] == 'U' || s[i + 1] == 'u') && hex_run(i + 3, 4)) return 7;
  if ((s[i + 1] == 'M' || s[i + 1] == 'm') && i + 3 < s.size() &&
      std::isdigit(static_cast<unsigned char>(s[i + 3])) != 0 && hex_run(i + 4, 4)) {
    return 8;
  }
  return 0;
}

// Appends the stack that starts after "\S" at `s[i]` and returns the index
// after its ';'.
std::size_t Stack(std::string_view s, std::size_t i, std::string* out) {
  std::string upper;
  std::string lower;
  char divider = 0;
  for (; i < s.size() && s[i] != ';'; ++i) {
    char c = s[i];
    if (c == '\\' && i + 1 < s.size()) {
      // An escaped character is taken literally, so it neither splits the stack nor ends it:
      // `1\/2;` stays whole in `upper`.
      c = s[++i];
    } else if (divider == 0 && (c == '/' || c == '#' || c == '^')) {
      // Only the first divider splits; in `1/2/3;` the lower part is "2/3".
      divider = c;
      continue;
    }
    (divider == 0 ? upper : lower).push_back(c);
  }
  *out += upper;
  if (divider != 0) {
    // A '#' is written as a slash too: `1#2;` gives "1/2", and `+1^-1;` gives "+1 -1".
    out->push_back(divider == '^' ? ' ' : '/');
    *out += lower;
  }
  // Without a ';' the stack runs to the end of the contents.
  return i < s.size() ? i + 1 : i;
}

// StripMtextCodes with \~ as kNoBreak.
std::string Strip(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '{' || c == '}') {
      ++i;
    } else if (c == '^' && i + 1 < s.size() && (s[i + 1] == 'I' || s[i + 1] == 'J' || s[i + 1] == 'M')) {
      // ^M matches neither line and is dropped, so ^M^J gives a single break.
      if (s[i + 1] == 'I') out.push_back(' ');
      if (s[i + 1] == 'J') out.push_back('\n');
      i += 2;
    } else if (c == '\t') {
      out.push_back(' ');
      ++i;
    } else if (c != '\\') {
      // A kNoBreak character already in the input becomes a space, so it cannot pass for a \~
      // later.
      out.push_back(c == kNoBreak ? ' ' : c);
      ++i;
    } else if (i + 1 == s.size()) {
      ++i;
    } else if (const std::size_t n = CodePointEscape(s, i); n > 0) {
      // Copied whole before the switch is reached, where the default case would strip the
      // backslash and MtextCharCount would no longer see one character.
      out.append(s.substr(i, n));
      i += n;
    } else {
      const char code = s[i + 1];
      i += 2;
      switch (code) {
        case 'P': case 'X': case 'N':
          out.push_back('\n');
          break;
        case '~':
          out.push_back(kNoBreak);
          break;
        case 'A': case 'C': case 'c': case 'F': case 'f': case 'H': case 'Q': case 'T':
        case 'W': case 'p':
          while (i < s.size() && s[i] != ';') ++i;
          // A code without its ';' consumes the rest of the contents.
          if (i < s.size()) ++i;
          break;
        case 'L': case 'l': case 'O': case 'o': case 'K': case 'k':
          break;
        case 'S':
          i = Stack(s, i, &out);
          break;
        default:
          out.push_back(code);
          break;
      }
    }
  }
  return out;
}

// Appends `line` with kNoBreak turned into spaces and the trailing spaces cut.
void Finish(std::string line, std::vector<std::string>* out) {
  // Converting before the trim means that a trailing \~ is cut as well.
  for (char& c : line) {
    if (c == kNoBreak) c = ' ';
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  out->push_back(std::move(line));
}

// Wraps one paragraph (no '\n') onto `out`.
void Wrap(std::string_view paragraph, double width, double char_width,
          std::vector<std::string>* out) {
  const bool wrapping = width > 0.0 && char_width > 0.0;
  std::string line;
  // Until a word is placed no break is made, so an overlong first word does not leave an empty
  // line before it. It stays true after a break, since the new line starts with a word.
  bool has_word = false;
  std::size_t i = 0;
  while (i < paragraph.size()) {
    std::size_t j = i;
    while (j < paragraph.size() && paragraph[j] == ' ') ++j;
    const std::string_view spaces = paragraph.substr(i, j - i);
    std::size_t k = j;
    while (k < paragraph.size() && paragraph[k] != ' ') ++k;
    const std::string_view word = paragraph.substr(j, k - j);
    i = k;
    if (word.empty()) {
      line.append(spaces);
      break;
    }
    if (wrapping && has_word) {
      // At width 10 and char_width 1, "hello world" needs 5 + 1 + 5 = 11 and breaks; at width 11
      // it fits exactly and stays.
      const int chars = MtextCharCount(line) + MtextCharCount(spaces) + MtextCharCount(word);
      if (static_cast<double>(chars) * char_width > width) {
        Finish(std::move(line), out);
        line.assign(word);
        continue;
      }
    }
    line.append(spaces);
    line.append(word);
    has_word = true;
  }
  // Runs for an empty paragraph too, which therefore gives one empty line.
  Finish(std::move(line), out);
}

}  // namespace

std::string StripMtextCodes(std::string_view contents) {
  std::string text = Strip(contents);
  for (char& c : text) {
    if (c == kNoBreak) c = ' ';
  }
  return text;
}

int MtextCharCount(std::string_view line) {
  int count = 0;
  std::size_t i = 0;
  while (i < line.size()) {
    // A byte from 0xC0 up takes the continuation bytes after it along, so a two-byte letter counts
    // once.
    const auto byte = static_cast<unsigned char>(line[i]);
    std::size_t n = 1;
    if (line[i] == '\\') {
      n = CodePointEscape(line, i);
      if (n == 0) n = 1;
    } else if (line[i] == '%' && i + 2 < line.size() && line[i + 1] == '%') {
      n = 3;
      auto digit = [&line](std::size_t k) {
        return k < line.size() && std::isdigit(static_cast<unsigned char>(line[k])) != 0;
      };
      // Three digits after %% belong to the code: `%%065` is one character, while `%%c1` is two.
      if (digit(i + 2) && digit(i + 3) && digit(i + 4)) n = 5;
    } else if (byte >= 0xC0) {
      while (i + n < line.size() && (static_cast<unsigned char>(line[i + n]) & 0xC0) == 0x80) ++n;
    }
    i += n;
    ++count;
  }
  return count;
}

std::vector<std::string> MtextLines(std::string_view contents, double width, double char_width) {
  const std::string text = Strip(contents);
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // Text ending in '\n' brings `start` to the end once more; stopping here makes "A\n" one line,
    // while "A\n\n" gives "A" and an empty line.
    if (end == text.size() && start == end && !lines.empty()) break;
    Wrap(std::string_view(text).substr(start, end - start), width, char_width, &lines);
    start = end + 1;
  }
  return lines;
}

std::vector<Vec2> MtextLineOrigins(const std::vector<std::string>& lines,
                                   const MtextFrame& frame) {
  const int attachment = frame.attachment >= 1 && frame.attachment <= 9 ? frame.attachment : 1;
  // Attachment 6 gives row 1 and column 2, middle right.
  const int row = (attachment - 1) / 3;
  const int column = (attachment - 1) % 3;
  const double pitch = 5.0 / 3.0 * frame.height * frame.line_spacing;
  const double n = static_cast<double>(lines.size());
  const double block = lines.empty() ? 0.0 : frame.height + (n - 1.0) * pitch;
  // Three lines of height 3 with pitch 5 make a block of 13. The first baseline then lies at -3,
  // 3.5 or 10 for top, middle or bottom, and in the last case the third lies at 0.
  const double top = row == 0 ? 0.0 : row == 1 ? 0.5 * block : block;
  // Offsets are turned first and moved afterwards, which makes the insertion point the centre of
  // rotation.
  const Affine2 place = Compose(Translation(frame.insertion), Rotation(frame.rotation));
  std::vector<Vec2> origins;
  origins.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const double w = static_cast<double>(MtextCharCount(lines[i])) * frame.char_width;
    const double x = column == 0 ? 0.0 : column == 1 ? -0.5 * w : -w;
    const double y = top - frame.height - static_cast<double>(i) * pitch;
    origins.push_back(Apply(place, {x, y}));
  }
  return origins;
}

}  // namespace orvin::geometry
