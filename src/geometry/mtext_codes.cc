/*
 * Reads formatted text into paragraphs of measured cells, and groups a paragraph's cells into
 * units that a line break may not split. Reader moves one cursor through the contents, gathering
 * characters in a pending word. That word is turned into a cell before a space, a break or a
 * format change takes effect, since cells are measured with the format then in force. Ending a
 * paragraph moves the gathered cells into it. MakeUnits is a separate later step on one paragraph;
 * ReadMtextContents does not call it.
 */
#include "geometry/mtext_codes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "geometry/text_width.h"

namespace orvin::geometry::mtext_detail {
namespace {

constexpr double kStackScale = 1.2;  // a stack's height over its two parts'

// The format in force. An opening brace saves a full copy and the closing one restores it, so
// paragraph settings are scoped by braces too.
struct Context {
  double height = 1.0;
  double width_factor = 1.0;
  double tracking = 1.0;
  int valign = 0;  // 0 bottom, 1 centre, 2 top
  ParagraphStyle paragraph;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A real at s[*i]: [sign] digits [. digits] [exponent], or [sign] . digits.
bool ReadReal(std::string_view s, std::size_t* i, double* value) {
  std::size_t k = *i;
  if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
  const std::size_t digits = k;
  while (k < s.size() && IsDigit(s[k])) ++k;
  bool any = k > digits;
  if (k < s.size() && s[k] == '.') {
    ++k;
    const std::size_t fraction = k;
    while (k < s.size() && IsDigit(s[k])) ++k;
    any = any || k > fraction;
  }
  // Without digits `*i` stays where it was, so the caller can read the same text in another way.
  if (!any) return false;
  if (k < s.size() && (s[k] == 'e' || s[k] == 'E')) {
    std::size_t e = k + 1;
    if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
    // An exponent needs a digit: in "2ex" the number ends before the 'e'.
    if (e < s.size() && IsDigit(s[e])) {
      k = e;
      while (k < s.size() && IsDigit(s[k])) ++k;
    }
  }
  // Copied because `strtod` needs a terminated string, which a view does not promise.
  const std::string number(s.substr(*i, k - *i));
  const double v = std::strtod(number.c_str(), nullptr);
  *i = k;
  // By now the text is consumed: "1e999" moves `*i` past it but leaves `*value` as it was.
  if (!std::isfinite(v)) return false;
  *value = v;
  return true;
}

// Length of a \U+XXXX or \M+nXXXX escape at s[i] (the backslash), or 0.
std::size_t CodePointEscape(std::string_view s, std::size_t i) {
  auto hex = [&s](std::size_t from) {
    if (from + 4 > s.size()) return false;
    for (std::size_t k = from; k < from + 4; ++k) {
      if (std::isxdigit(static_cast<unsigned char>(s[k])) == 0) return false;
    }
    return true;
  };
  if (i + 2 >= s.size() || s[i + 2] != '+') return 0;
  const char kind = s[i + 1];
  if ((kind == 'U' || kind == 'u') && hex(i + 3)) return 7;
  if ((kind == 'M' || kind == 'm') && i + 3 < s.size() && IsDigit(s[i + 3]) && hex(i + 4)) return 8;
  return 0;
}

// Reads MTEXT contents into paragraphs of cells.
class Reader {
 public:
  // Holds only a view of the contents, which must outlive the Reader. Read moves the result out,
  // so a Reader serves once.
  Reader(std::string_view s, const MtextShape& shape, Align default_align) : s_(s) {
    ctx_.height = shape.height;
    ctx_.width_factor = shape.width_factor;
    ctx_.paragraph.align = default_align;
  }

  std::vector<Paragraph> Read() {
    while (i_ < s_.size()) Step();
    FlushWord();
    // Contents that end in a break have no cells left here, so no empty paragraph follows.
    if (!cells_.empty()) EndParagraph();
    return std::move(paragraphs_);
  }

 private:
  void Step() {
    const char c = s_[i_];
    if (c == '\\') return Escape();
    if (c == '^' && i_ + 1 < s_.size() && s_[i_ + 1] >= '@' && s_[i_ + 1] <= '_') {
      const char code = s_[i_ + 1];
      i_ += 2;
      FlushWord();
      if (code == 'J') return EndParagraph();
      return AddGlue(code == 'I' ? Kind::kTab : Kind::kSpace);
    }
    if (c == '^' && i_ + 1 < s_.size() && s_[i_ + 1] == ' ') {
      word_.push_back('^');
      i_ += 2;
      return;
    }
    if (c == '\n') {
      ++i_;
      FlushWord();
      return EndParagraph();
    }
    // The cast keeps UTF-8 bytes from 0x80 up out of this test where `char` is signed; they belong
    // to words.
    if (c == '\t' || c == ' ' || (static_cast<unsigned char>(c) < 0x20)) {
      ++i_;
      FlushWord();
      return AddGlue(c == '\t' ? Kind::kTab : Kind::kSpace);
    }
    if (c == '{' || c == '}') {
      ++i_;
      FlushWord();
      if (c == '{') {
        stack_.push_back(ctx_);
      } else if (!stack_.empty()) {
        ctx_ = std::move(stack_.back());
        stack_.pop_back();
      }
      return;
    }
    word_.push_back(c);
    ++i_;
  }

  void Escape() {
    if (i_ + 1 >= s_.size()) {
      ++i_;
      return;
    }
    const char code = s_[i_ + 1];
    if (code == '\\' || code == '{' || code == '}') {
      word_.push_back(code);
      i_ += 2;
      return;
    }
    // Tested before the switch, whose default would split the word at the escape. The escape stays
    // in the word as written.
    if (const std::size_t n = CodePointEscape(s_, i_); n > 0) {
      word_.append(s_.substr(i_, n));
      i_ += n;
      return;
    }
    // Even a code that changes nothing ends the cell: "ab\Lcd" gives two word cells, which Glue
    // then joins.
    FlushWord();
    i_ += 2;
    switch (code) {
      case '~': return AddGlue(Kind::kNbsp);
      case 'P': case 'X': return EndParagraph();
      case 'N':
        EndParagraph();
        // EndParagraph adds a paragraph even when it has no cells, so there is one to mark.
        paragraphs_.back().column_after = true;
        return;
      case 'S': return Stack();
      case 'L': case 'l': case 'O': case 'o': case 'K': case 'k': return;
      case 'A':
        if (i_ < s_.size()) {
          const char a = s_[i_++];
          ctx_.valign = a == '1' ? 1 : a == '2' ? 2 : 0;
        }
        return Terminator();
      case 'H': return Factor(&ctx_.height);
      case 'W': return Factor(&ctx_.width_factor);
      case 'T': return Factor(&ctx_.tracking);
      case 'Q': {
        double ignored = 0.0;
        (void)ReadReal(s_, &i_, &ignored);
        return Terminator();
      }
      case 'C': case 'c':
        while (i_ < s_.size() && IsDigit(s_[i_])) ++i_;
        return Terminator();
      case 'f': case 'F': (void)Expression(false); return;
      // The settings are read when the paragraph ends, so a code in its middle governs all of it,
      // unless a closing brace restores the earlier ones first.
      case 'p': return ParagraphCodes(Expression(false));
      default:
        word_.push_back('\\');
        word_.push_back(code);
        return;
    }
  }

  void Terminator() {
    if (i_ < s_.size() && s_[i_] == ';') ++i_;
  }

  // A value or, with a trailing x, a factor of the current one.
  void Factor(double* value) {
    double v = 0.0;
    if (ReadReal(s_, &i_, &v)) {
      // At height 2.5, "\H2x;" gives 5 and "\H2;" gives 2. A sign is ignored, and an unreadable
      // number or an overflowing product leaves the value alone.
      double next = std::abs(v);
      if (i_ < s_.size() && s_[i_] == 'x') {
        ++i_;
        next *= *value;
      }
      if (std::isfinite(next)) *value = next;
    }
    Terminator();
  }

  // The text up to the next ';' (an escaped one, with `escapes`, skipped),
  // and the ';' consumed.
  std::string_view Expression(bool escapes) {
    const std::size_t from = i_;
    while (i_ < s_.size() && s_[i_] != ';') {
      // Steps over the escaped character but leaves the backslash in the result for the caller to
      // resolve. Without a ';' the expression runs to the end of the contents.
      if (escapes && s_[i_] == '\\' && i_ + 1 < s_.size()) ++i_;
      ++i_;
    }
    const std::string_view expression = s_.substr(from, i_ - from);
    if (i_ < s_.size()) ++i_;
    return expression;
  }

  void ParagraphCodes(std::string_view e) {
    ParagraphStyle& p = ctx_.paragraph;
    std::size_t k = 0;
    // A missing number reads as 0, so a bare "i" resets the indent.
    auto real = [&e, &k]() {
      double v = 0.0;
      if (!ReadReal(e, &k, &v)) v = 0.0;
      while (k < e.size() && e[k] == ',') ++k;
      return v;
    };
    // "i-1.5,l2,t4,c8" sets indent -1.5 and left 2, then a plain tab stop at 4 and a centred one
    // at 8. Letters without a meaning here are passed over.
    while (k < e.size()) {
      const char code = e[k++];
      if (code == 'i') {
        p.indent = real();
      } else if (code == 'l') {
        p.left = real();
      } else if (code == 'r') {
        p.right = real();
      } else if (code == 'q' && k < e.size()) {
        const char a = e[k++];
        if (a == 'c') p.align = Align::kCenter;
        if (a == 'r') p.align = Align::kRight;
        if (a == 'l' || a == 'j' || a == 'd') p.align = Align::kLeft;
        while (k < e.size() && e[k] == ',') ++k;
      } else if (code == 't') {
        p.tabs.clear();
        // The tab list takes the rest of the expression, so letters after 't' are not read as
        // other settings.
        while (k < e.size()) {
          TabStop stop;
          if (e[k] == 'c' || e[k] == 'r') stop.kind = e[k++] == 'c' ? Align::kCenter : Align::kRight;
          double v = 0.0;
          if (ReadReal(e, &k, &v)) {
            stop.position = v;
            // Stops beyond the 64th are read but not stored.
            if (p.tabs.size() < 64) p.tabs.push_back(stop);
          } else if (k < e.size()) {
            // Skips a character that starts no number; otherwise the loop would never advance.
            ++k;
          }
          while (k < e.size() && e[k] == ',') ++k;
        }
      }
    }
  }

  void Stack() {
    const std::string_view e = Expression(true);
    std::string upper;
    std::string lower;
    char divider = 0;
    for (std::size_t k = 0; k < e.size(); ++k) {
      char c = e[k];
      bool escaped = false;
      if (c == '\\' && k + 1 < e.size()) {
        c = e[++k];
        escaped = true;
      }
      if (static_cast<unsigned char>(c) < 0x20) c = ' ';
      // Only the first unescaped divider splits: "1/2^3" has "1" above and "2^3" below, while "\/"
      // stays an ordinary character.
      if (!escaped && divider == 0 && (c == '/' || c == '#' || c == '^')) {
        divider = c;
        continue;
      }
      (divider == 0 ? upper : lower).push_back(c);
    }
    if (divider == 0) {
      // Escape has already flushed the pending word, so nothing is overwritten.
      word_ = std::move(upper);
      FlushWord();
      return;
    }
    const double h = ctx_.height;
    const double wu = WordWidth(upper);
    const double wl = WordWidth(lower);
    Cell cell = WordCell(upper + (divider == '^' ? " " : "/") + lower);
    cell.kind = Kind::kStack;
    // With '#' the parts count side by side, otherwise one over the other. At height 2.5 a '#'
    // stack is 5 tall and the others are 6; `text_height` keeps the 2.5.
    cell.width = divider == '#' ? wu + wl : std::max(wu, wl);
    cell.height = divider == '#' ? 2.0 * h : kStackScale * 2.0 * h;
    Glue();
    cells_.push_back(std::move(cell));
  }

  double WordWidth(std::string_view text) const {
    return TextWidth(text, ctx_.height, ctx_.width_factor) * ctx_.tracking;
  }

  Cell WordCell(std::string text) const {
    Cell cell;
    cell.width = WordWidth(text);
    cell.height = ctx_.height;
    cell.text_height = ctx_.height;
    cell.width_factor = ctx_.width_factor;
    cell.valign = ctx_.valign;
    cell.text = std::move(text);
    return cell;
  }

  // Two content cells with nothing between them never break apart.
  void Glue() {
    if (!cells_.empty() && (cells_.back().kind == Kind::kWord || cells_.back().kind == Kind::kStack)) {
      // Only the kind is set, unlike the cell for "\~", which also gets a space's width and text.
      Cell glue;
      glue.kind = Kind::kNbsp;
      cells_.push_back(glue);
    }
  }

  void FlushWord() {
    if (word_.empty()) return;
    Glue();
    cells_.push_back(WordCell(std::move(word_)));
    // A moved-from string has no specified contents, so it is emptied before the next word
    // gathers.
    word_.clear();
  }

  void AddGlue(Kind kind) {
    Cell cell;
    cell.kind = kind;
    cell.width = AdvanceWidth(' ') * ctx_.height * ctx_.width_factor;
    cell.text = " ";
    cells_.push_back(std::move(cell));
  }

  void EndParagraph() {
    Paragraph p;
    p.style = ctx_.paragraph;
    if (cells_.empty()) {
      p.empty = true;
      // With no cells to measure, the current height is kept for the blank line.
      p.empty_height = ctx_.height;
    } else {
      p.cells = std::move(cells_);
      cells_.clear();
    }
    paragraphs_.push_back(std::move(p));
  }

  std::string_view s_;
  std::size_t i_ = 0;
  Context ctx_;
  std::vector<Context> stack_;
  std::string word_;
  std::vector<Cell> cells_;
  std::vector<Paragraph> paragraphs_;
};

// Stacks are not included, so MakeUnits gives a stack a unit of its own.
bool NoBreak(Kind k) { return k == Kind::kWord || k == Kind::kNbsp; }
bool IsGlue(Kind k) { return k == Kind::kSpace || k == Kind::kNbsp || k == Kind::kTab; }

}  // namespace

std::vector<Paragraph> ReadMtextContents(std::string_view contents, const MtextShape& shape,
                                         Align default_align) {
  return Reader(contents, shape, default_align).Read();
}

// A space that never breaks but joins no two words breaks; glue at the end
// goes; then the cells group into units.
void MakeUnits(Paragraph* p) {
  // Units are appended, so this should run once on a paragraph, before its cells change again.
  std::vector<Cell>& cells = p->cells;
  for (std::size_t k = 0; k < cells.size(); ++k) {
    if (cells[k].kind != Kind::kNbsp) continue;
    const bool joins = k > 0 && k + 1 < cells.size() && NoBreak(cells[k - 1].kind) &&
                       NoBreak(cells[k + 1].kind);
    if (joins) continue;
    cells[k].kind = Kind::kSpace;
    // Earlier cells of the run looked joined because their right neighbour was still kNbsp. For
    // word, kNbsp, kNbsp, kSpace, the third cell fails the test and this turns the second as well.
    for (std::size_t j = k; j-- > 0 && cells[j].kind == Kind::kNbsp;) cells[j].kind = Kind::kSpace;
  }
  while (!cells.empty() && IsGlue(cells.back().kind)) cells.pop_back();
  std::size_t k = 0;
  while (k < cells.size()) {
    Unit unit;
    unit.first = k;
    unit.kind = cells[k].kind;
    unit.width = cells[k].width;
    ++k;
    if (NoBreak(unit.kind)) {
      // Words and the kNbsp cells left between them add up to one unit: "a\~b" is three cells, one
      // unit, and its width is their sum.
      while (k < cells.size() && NoBreak(cells[k].kind)) {
        unit.width += cells[k].width;
        ++unit.count;
        ++k;
      }
      if (unit.count > 1) unit.kind = Kind::kWord;
    }
    p->units.push_back(unit);
  }
}

}  // namespace orvin::geometry::mtext_detail
