// An MTEXT's contents and inline codes read into paragraphs of cells, which
// the layout (mtext_layout.cc) puts on lines: words, stacks, spaces and tabs,
// each measured by the text width model at the height and width factor of
// its place, with the paragraph's indents, alignment and tab stops.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/mtext_layout.h"

namespace orvin::geometry::mtext_detail {

enum class Align { kLeft, kCenter, kRight };
enum class Kind { kWord, kStack, kSpace, kNbsp, kTab };

struct TabStop {
  double position = 0.0;  // in initial heights
  Align kind = Align::kLeft;
};

struct ParagraphStyle {
  double indent = 0.0;  // first line, past the left indent
  double left = 0.0;
  double right = 0.0;
  Align align = Align::kLeft;
  std::vector<TabStop> tabs;
};

struct Cell {
  Kind kind = Kind::kWord;
  double width = 0.0;
  double height = 0.0;       // as the line counts it
  double text_height = 0.0;  // of the run it writes
  double width_factor = 1.0;
  int valign = 0;
  std::string text;
};

// Cells that go on one line as one: a word, a stack, a space, a tab, or words
// joined by spaces that never break.
struct Unit {
  std::size_t first = 0;
  std::size_t count = 1;
  double width = 0.0;
  Kind kind = Kind::kWord;
};

struct Paragraph {
  std::vector<Cell> cells;
  std::vector<Unit> units;
  ParagraphStyle style;
  bool empty = false;        // an empty line as tall as `empty_height`
  double empty_height = 0.0;
  bool column_after = false;  // \N follows it
};

/// The paragraphs of `contents`, their cells measured; a paragraph without
/// cells is an empty line. Paragraphs align by `default_align` until a code
/// says otherwise.
[[nodiscard]] std::vector<Paragraph> ReadMtextContents(std::string_view contents,
                                                       const MtextShape& shape,
                                                       Align default_align);

/// Groups the cells of `p` into the units that go on a line as one.
void MakeUnits(Paragraph* p);

}  // namespace orvin::geometry::mtext_detail
