/*
 * Turns the paragraphs read from an MTEXT into positioned runs of plain text. LayOutMtext replaces
 * unusable numbers in the shape, has the contents read into cells, groups them into units and
 * hands each paragraph to Layout::Add. That fills the current column line by line through
 * LineFiller and goes on to the next column when a line finds no room. Runs must come after the
 * last Add, because the size of the box, and so its place at the attachment point, depends on what
 * the columns hold; it passes each line to RunMaker, which joins words into runs. Lines point at
 * the paragraphs' cells, so the paragraphs must stay alive and unchanged until Runs returns.
 */
#include "geometry/mtext_layout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>

#include "geometry/mtext_codes.h"
#include "geometry/text_width.h"

namespace orvin::geometry {
namespace {

using mtext_detail::Align;
using mtext_detail::Cell;
using mtext_detail::Kind;
using mtext_detail::Paragraph;
using mtext_detail::ParagraphStyle;
using mtext_detail::TabStop;
using mtext_detail::Unit;

constexpr double kPitch = 5.0 / 3.0;
constexpr double kTabStep = 4.0;  // default tab stops, in initial heights
// Bounds the columns made at the start from the column data; Layout::Current may still add more
// when the text needs them.
constexpr std::size_t kMaxColumns = 100;
constexpr double kInfinite = std::numeric_limits<double>::infinity();

struct LineCell {
  const Cell* cell = nullptr;
  double offset = 0.0;
  bool as_space = false;  // a tab that found no stop
};

struct Line {
  std::vector<LineCell> cells;
  double indent = 0.0;  // from the column's left edge
  double right = 0.0;   // the right indent
  double width = 0.0;   // available; infinite when the column does not wrap
  Align align = Align::kLeft;
  double offset = 0.0;  // where the next cell goes

  double Height() const {
    double h = 0.0;
    for (const LineCell& c : cells) h = std::max(h, c.cell->height);
    return h;
  }
  // Summed from the cells instead of read from `offset`, which still counts a trailing space after
  // Distribute has taken it off the line.
  double Used() const {
    double w = 0.0;
    for (const LineCell& c : cells) w += c.cell->width;
    return w;
  }
};

// kForced means the unit was placed although it does not fit; the line is then closed, while after
// kSuccess it may take more.
enum class Append { kFail, kSuccess, kForced };

class LineFiller {
 public:
  LineFiller(const Paragraph& p, const ParagraphStyle& style, double initial_height,
             double column_width)
      : p_(p), style_(style), h0_(initial_height), column_width_(column_width) {}

  // A left-aligned line may be filled exactly, a centred or right-aligned one must keep some room:
  // at offset 6 of a width of 10, a unit 4 wide goes on the first but not on the others.
  Append Add(Line* line, const Unit& unit) const {
    const bool left = line->align == Align::kLeft;
    const double end = line->offset + unit.width;
    if (left ? end <= line->width : end < line->width) {
      Place(line, unit, line->offset);
      return Append::kSuccess;
    }
    // Without this a word wider than its line would be refused by one empty line after another.
    if (line->cells.empty()) {
      Place(line, unit, 0.0);
      return Append::kForced;
    }
    return Append::kFail;
  }

  // A tab and the unit after it, on a left-aligned line.
  Append AddAfterTab(Line* line, const Unit& tab, const Unit& unit) const {
    const double pos = line->offset;
    const double width = unit.width;
    // The unit would not fit even if the tab opened no gap, so the pair is left for the next line.
    if (pos + width > line->width) return Append::kFail;
    TabStop stop;
    if (!NextStop(*line, pos, pos + width / 2, pos + width, &stop)) {
      line->cells.push_back({&p_.cells[tab.first], line->offset, true});
      line->offset += tab.width;
      return Add(line, unit);
    }
    const double at = stop.position;
    // For a unit 4 wide and a stop at 20, a centre stop starts it at 18, a right stop at 16 and a
    // left stop at 20. The right case needs no check against the line's width, since NextStop
    // returns stops within it. The tab gets no cell here: the gap before the unit stands for it
    // and makes RunMaker begin a new run.
    if (stop.kind == Align::kCenter) {
      if (pos + width / 2 > at) return Add(line, unit);
      if (at + width / 2 > line->width) return Append::kFail;
      Place(line, unit, at - width / 2);
    } else if (stop.kind == Align::kRight) {
      if (pos + width > at) return Add(line, unit);
      Place(line, unit, at - width);
    } else {
      if (at + width > line->width) return Append::kFail;
      Place(line, unit, at);
    }
    return Append::kSuccess;
  }

 private:
  void Place(Line* line, const Unit& unit, double at) const {
    double x = at;
    for (std::size_t k = unit.first; k < unit.first + unit.count; ++k) {
      // A tab that comes through plain Add, on a centred or right-aligned line or as the
      // paragraph's last unit, counts as a space, so RunMaker can write it as a blank.
      line->cells.push_back({&p_.cells[k], x, unit.kind == Kind::kTab});
      x += p_.cells[k].width;
    }
    line->offset = x;
  }

  // The first stop, in the line's own measure, past `left` (a left stop),
  // `center` (a centre one) or `right` (a right one): the paragraph's stops,
  // then every kTabStep initial heights after the last of them; stops past
  // the column's width or the line's do not count.
  bool NextStop(const Line& line, double left, double center, double right,
                TabStop* stop) const {
    double last = 0.0;
    for (const TabStop& t : style_.tabs) {
      const double absolute = t.position * h0_;
      // Updated before the checks below, so a stop that does not count still holds back the
      // default ones.
      last = std::max(last, absolute);
      if (!(absolute < column_width_)) continue;
      // Stops are measured from the column's edge, offsets from the line's indent: a stop at 12 is
      // at 8 on a line indented by 4.
      const double at = absolute - line.indent;
      if (!(at > 0.0 && at <= line.width)) continue;
      const double past = t.kind == Align::kLeft ? left : t.kind == Align::kCenter ? center : right;
      // The stops are tried in the order they are stored, so the first match is the nearest one
      // when they ascend.
      if (at > past) {
        *stop = {at, t.kind};
        return true;
      }
    }
    const double step = kTabStep * h0_;
    if (!(step > 0.0)) return false;
    // The default stops form a grid from the column's edge. With a step of 4 and `left` at 5
    // without indent the next is 8, and from exactly 8 it is 12. If the paragraph's last own stop
    // is at 10, 8 is too early and the grid goes on at 12.
    double absolute = (std::floor((left + line.indent) / step) + 1.0) * step;
    if (absolute <= last) absolute = (std::floor(last / step) + 1.0) * step;
    const double at = absolute - line.indent;
    if (!(absolute < column_width_) || !(at > 0.0 && at <= line.width) || !(at > left)) return false;
    *stop = {at, Align::kLeft};
    return true;
  }

  const Paragraph& p_;
  const ParagraphStyle& style_;
  double h0_;
  double column_width_;
};

double Leading(double height, double spacing) { return height * kPitch * spacing; }

// Lines of one paragraph, or of the part of it that a column took.
struct Block {
  std::vector<Line> lines;
  double height = 0.0;    // top of the first line to the bottom of the last
  double distance = 0.0;  // to the next block's top
};

struct Column {
  double width = 0.0;       // infinite: as wide as its widest line
  double max_height = 0.0;  // 0: as tall as its text
  double gutter = 0.0;
  std::vector<Block> blocks;

  // The distance after the last block is not counted: two blocks 3 high with a distance of 2 use
  // 8, not 10.
  double Used() const {
    double h = 0.0;
    for (std::size_t k = 0; k < blocks.size(); ++k) {
      h += blocks[k].height + (k + 1 < blocks.size() ? blocks[k].distance : 0.0);
    }
    return h;
  }
  double Height() const { return max_height > 0.0 ? max_height : Used(); }
};

// What is left of a paragraph for the next column.
struct Remainder {
  std::size_t unit = 0;
  // Stays true when a column had no room for even the first line, so the first-line indent goes
  // with the paragraph to the next column.
  bool first = true;
};

class Layout {
 public:
  // Keeps a reference to `shape`, which must outlive the layout. Any column type but 1 and 2 gives
  // a single column without a height limit.
  Layout(const MtextShape& shape, double spacing) : shape_(shape), spacing_(spacing) {
    const MtextColumns& c = shape.columns;
    const double reference = shape.reference_width > 0.0 ? shape.reference_width : kInfinite;
    if (c.type != 1 && c.type != 2) {
      columns_.push_back({reference, 0.0, 0.0, {}});
      return;
    }
    const double width = c.width > 0.0 ? c.width : reference;
    const double gutter = c.gutter > 0.0 ? c.gutter : 0.0;
    if (!c.heights.empty()) {
      const std::size_t n = std::min(c.heights.size(), kMaxColumns);
      for (std::size_t k = 0; k < n; ++k) {
        // The last column gets no limit and takes all that is left: heights of 5, 5 and 5 bound
        // the first two columns and leave the third open.
        columns_.push_back({width, k + 1 < n ? std::max(c.heights[k], 0.0) : 0.0, gutter, {}});
      }
    } else {
      const std::size_t n = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(c.count, 1)),
                                                   1, kMaxColumns);
      for (std::size_t k = 0; k < n; ++k) {
        columns_.push_back({width, std::max(c.height, 0.0), gutter, {}});
      }
    }
  }

  void Add(const Paragraph& p) {
    Remainder rest;
    while (true) {
      // Fetched again on each turn, because Current may grow the vector and so move the columns.
      Column& column = Current();
      if (!Distribute(p, column, &rest)) break;
      ++current_;
    }
    // The next column is made at once, so a column break at the end of the contents still widens
    // the box.
    if (p.column_after) {
      ++current_;
      (void)Current();
    }
  }

  std::vector<TextRun> Runs() const;

 private:
  Column& Current() {
    while (current_ >= columns_.size()) {
      // Columns past the prepared ones copy the last one's width, height limit and gutter, but not
      // its text.
      Column next = columns_.back();
      next.blocks.clear();
      columns_.push_back(std::move(next));
    }
    return columns_[current_];
  }

  // Puts the lines of `p` from `*rest` into `column`; true when some are
  // left for the next column (`*rest` then says where they start).
  bool Distribute(const Paragraph& p, Column& column, Remainder* rest) const {
    Block block;
    // An empty paragraph is a block without lines: Runs moves down past it and writes nothing. At
    // spacing 1, one 3 high has a distance of 2 to the next block.
    if (p.empty) {
      block.height = p.empty_height;
      block.distance = Leading(p.empty_height, spacing_) - p.empty_height;
      column.blocks.push_back(std::move(block));
      return false;
    }
    const double h0 = shape_.height;
    const ParagraphStyle& style = p.style;
    const double first_indent = (style.left + style.indent) * h0;
    const double left_indent = style.left * h0;
    const double right_indent = style.right * h0;
    const double available = column.max_height > 0.0 ? column.max_height - column.Used() : kInfinite;
    const bool column_empty = column.blocks.empty();
    LineFiller filler(p, style, h0, column.width);
    const std::vector<Unit>& units = p.units;
    std::size_t index = rest->unit;
    bool first = rest->first;
    double used = 0.0;
    while (index < units.size()) {
      // A line's height is known only once it is filled, so the start is kept to give all its
      // units back if it turns out too tall for the column.
      const std::size_t undo = index;
      Line line;
      line.indent = first ? first_indent : left_indent;
      line.right = right_indent;
      line.width = column.width - right_indent - line.indent;
      line.align = style.align;
      while (index < units.size()) {
        const Unit& unit = units[index];
        Append state;
        if (unit.kind == Kind::kTab && line.align == Align::kLeft && index + 1 < units.size()) {
          state = filler.AddAfterTab(&line, unit, units[index + 1]);
          // Success has placed two units, so the index steps here for the tab and again below for
          // the unit after it.
          if (state == Append::kSuccess) ++index;
        } else {
          state = filler.Add(&line, unit);
        }
        if (state == Append::kFail) break;
        ++index;
        if (state == Append::kForced) break;
      }
      if (line.cells.empty()) {
        // A tab whose word fits no line: the word alone, without the tab.
        ++index;
        if (index < units.size()) (void)filler.Add(&line, units[index++]);
        if (line.cells.empty()) continue;
      }
      // A space at the end would push centred and right-aligned text off its place, since Used
      // would count it.
      if (line.cells.back().cell->kind == Kind::kSpace || line.cells.back().as_space) {
        line.cells.pop_back();
      }
      // The space at which the line broke is dropped, so that the next line does not start with
      // it. One is taken; a second would stay.
      if (index < units.size() && units[index].kind == Kind::kSpace) ++index;
      const double height = line.Height();
      const bool fits = used + height <= available;
      // An empty column takes its first line whatever the height; otherwise a line taller than the
      // columns would be passed on without end.
      if (!fits && !(column_empty && block.lines.empty())) {
        index = undo;
        break;
      }
      first = false;
      block.lines.push_back(std::move(line));
      used += Leading(height, spacing_);
    }
    if (!block.lines.empty()) {
      const double last = block.lines.back().Height();
      block.height = used - Leading(last, spacing_) + last;
      block.distance = Leading(last, spacing_) - last;
      column.blocks.push_back(std::move(block));
    }
    if (index >= units.size()) return false;
    rest->unit = index;
    rest->first = first;
    return true;
  }

  const MtextShape& shape_;
  double spacing_;
  std::vector<Column> columns_;
  std::size_t current_ = 0;
};

// Collects the runs of lines: a run goes on while its words keep their
// height, width factor and baseline and follow each other.
class RunMaker {
 public:
  explicit RunMaker(std::vector<TextRun>* out) : out_(out) {}

  // Centred and right-aligned lines need a finite width here, which Runs sees to. A word forced
  // onto a line too narrow for it sticks out: 14 on a width of 10 shifts by -2 when centred and by
  // -4 when right-aligned.
  void AddLine(const Line& line, double x, double top, int number) {
    const double height = line.Height();
    const double used = line.Used();
    double shift = 0.0;
    if (line.align == Align::kCenter) shift = (line.width - used) / 2;
    if (line.align == Align::kRight) shift = line.width - used;
    for (const LineCell& c : line.cells) {
      const Cell& cell = *c.cell;
      const double cx = x + line.indent + shift + c.offset;
      // Blanks wait in `pending_` until a word continues the run and are dropped if none does, so
      // they neither start nor end a run.
      if (cell.kind != Kind::kWord && cell.kind != Kind::kStack) {
        if (open_) {
          pending_.append(cell.width > 0.0 || c.as_space ? " " : "");
          end_ += cell.width;
        }
        continue;
      }
      double bottom = top - height;
      if (cell.valign == 1) bottom = top - (height + cell.height) / 2;
      if (cell.valign == 2) bottom = top - cell.height;
      // A stack neither joins a run nor lets a word join it. Positions are compared with a
      // tolerance because `cx` and `end_` add up the same widths in different ways and may differ
      // by rounding.
      const bool follows = open_ && cell.kind == Kind::kWord && !stack_ &&
                           cell.text_height == run_.height && cell.width_factor == factor_ &&
                           bottom == run_.start.y &&
                           std::abs(cx - end_) <= 1e-9 * (1.0 + std::abs(cx));
      if (follows) {
        run_.text += pending_;
        run_.text += cell.text;
      } else {
        Close();
        open_ = true;
        stack_ = cell.kind == Kind::kStack;
        factor_ = cell.width_factor;
        run_.start = {cx, bottom};
        run_.height = cell.text_height;
        run_.line = number;
        run_.text = cell.text;
      }
      pending_.clear();
      end_ = cx + cell.width;
      // Set at words and stacks alone, so blanks still pending do not widen the run.
      run_.width = end_ - run_.start.x;
    }
    Close();
  }

  void Close() {
    if (open_) out_->push_back(std::move(run_));
    run_ = TextRun();
    open_ = false;
    pending_.clear();
  }

 private:
  std::vector<TextRun>* out_;
  TextRun run_;
  bool open_ = false;
  bool stack_ = false;
  double factor_ = 1.0;
  double end_ = 0.0;
  std::string pending_;
};

// Works in two passes, since the first column's left edge and the common top depend on the total
// width and the greatest height.
std::vector<TextRun> Layout::Runs() const {
  // A column that does not wrap is as wide as its widest line.
  std::vector<double> widths;
  double total_width = 0.0;
  double total_height = 0.0;
  for (std::size_t k = 0; k < columns_.size(); ++k) {
    const Column& c = columns_[k];
    double width = c.width;
    if (!std::isfinite(width)) {
      width = 0.0;
      for (const Block& b : c.blocks) {
        for (const Line& l : b.lines) width = std::max(width, l.indent + l.Used() + l.right);
      }
    }
    widths.push_back(width);
    // The gutter after the last column is not part of the box.
    total_width += width + (k + 1 < columns_.size() ? c.gutter : 0.0);
    total_height = std::max(total_height, c.Height());
  }
  const int attachment = shape_.attachment >= 1 && shape_.attachment <= 9 ? shape_.attachment : 1;
  // Attachment 6 gives row 1 and column 2: a box 20 wide and 8 high then starts at x = -20 with
  // its top at 4.
  const int row = (attachment - 1) / 3;
  const int col = (attachment - 1) % 3;
  double x = col == 0 ? 0.0 : col == 1 ? -total_width / 2 : -total_width;
  const double top = row == 0 ? 0.0 : row == 1 ? total_height / 2 : total_height;
  std::vector<TextRun> runs;
  RunMaker maker(&runs);
  int number = 0;
  for (std::size_t k = 0; k < columns_.size(); ++k) {
    const Column& c = columns_[k];
    double y = top;
    for (const Block& b : c.blocks) {
      double line_top = y;
      for (Line line : b.lines) {
        // Taken by value, so that an unlimited width can be replaced by the column's final one,
        // which alignment is reckoned from.
        if (!std::isfinite(line.width)) line.width = widths[k] - line.indent - line.right;
        // Numbers run on from column to column; an empty paragraph has no line and takes no
        // number.
        maker.AddLine(line, x, line_top, number++);
        line_top -= Leading(line.Height(), spacing_);
      }
      y -= b.height + b.distance;
    }
    x += widths[k] + c.gutter;
  }
  return runs;
}

}  // namespace

std::vector<TextRun> LayOutMtext(std::string_view contents, const MtextShape& shape) {
  // Written as a negated comparison so that NaN, too, ends here with no runs.
  if (!(shape.height > 0.0) || !std::isfinite(shape.height)) return {};
  MtextShape clean = shape;
  if (!(clean.reference_width > 0.0) || !std::isfinite(clean.reference_width)) {
    clean.reference_width = 0.0;
  }
  if (!(clean.width_factor > 0.0) || !std::isfinite(clean.width_factor)) clean.width_factor = 1.0;
  const double spacing =
      clean.line_spacing > 0.0 && std::isfinite(clean.line_spacing) ? clean.line_spacing : 1.0;
  MtextColumns& c = clean.columns;
  for (double* v : {&c.width, &c.gutter, &c.height}) {
    // Zero is the value for "not given", so a number that is not finite falls back to the
    // defaults.
    if (!std::isfinite(*v)) *v = 0.0;
  }
  for (double& v : c.heights) {
    if (!std::isfinite(v)) v = 0.0;
  }
  const int attachment = clean.attachment >= 1 && clean.attachment <= 9 ? clean.attachment : 1;
  // Attachments 1, 4 and 7 align left, 2, 5 and 8 centre, 3, 6 and 9 right.
  const int column = (attachment - 1) % 3;
  const Align align = column == 0 ? Align::kLeft : column == 1 ? Align::kCenter : Align::kRight;
  std::vector<Paragraph> paragraphs = mtext_detail::ReadMtextContents(contents, clean, align);
  Layout layout(clean, spacing);
  for (Paragraph& p : paragraphs) {
    // Must come before Add, which fills lines from the units and not from the cells.
    mtext_detail::MakeUnits(&p);
    layout.Add(p);
  }
  return layout.Runs();
}

}  // namespace orvin::geometry
