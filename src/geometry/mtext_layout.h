// MTEXT laid out as runs of plain text in the entity's own frame: the inline
// codes read, paragraphs wrapped at the reference width by the text width
// model, lines stacked by the line pitch, columns side by side, and the whole
// box placed by the attachment point. PlaceRuns (text_layout.h) carries the
// runs into the drawing.
#pragma once

#include <string_view>
#include <vector>

#include "geometry/text_layout.h"

namespace orvin::geometry {

/// The column data of an MTEXT (its embedded object, or older files' XDATA).
struct MtextColumns {
  int type = 0;            ///< 0 none, 1 static, 2 dynamic
  int count = 0;           ///< columns (static, dynamic with one height for all)
  double width = 0.0;      ///< of each column; 0: the reference width
  double gutter = 0.0;     ///< between two columns
  double height = 0.0;     ///< of each column; 0: as tall as its text
  std::vector<double> heights;  ///< dynamic columns each with its own height
};

/// The groups of an MTEXT that shape it.
struct MtextShape {
  double height = 1.0;           ///< group 40, the initial capital height
  double reference_width = 0.0;  ///< group 41; 0: no wrapping
  int attachment = 1;            ///< group 71: 1-3 top, 4-6 middle, 7-9 bottom; left, centre, right
  double line_spacing = 1.0;     ///< group 44, a factor of the line pitch
  double width_factor = 1.0;     ///< the style's
  MtextColumns columns;
};

/// note [mtext layout]: the runs of MTEXT `contents` in its frame (origin at
/// the insertion point, x along the text direction, y up).
///
/// Codes: \P (and ^J) ends a paragraph, \N a column, \X a line; \~ is a space
/// that never breaks; \\ \{ \} stand for themselves; braces keep the codes
/// within them; \H sets the capital height (a trailing x multiplies the
/// current one), \W the width factor, \T the tracking (both also relative
/// with x), \A the alignment of a run within a taller line (0 bottom, 1
/// centre, 2 top); \p sets the paragraph's indents (i first line, l left, r
/// right, in initial heights), its alignment (q l, c, r; j and d count as l)
/// and tab stops (t); \S stacks become "upper/lower" (a ^ stack "upper
/// lower"), a run of their own as wide as the wider part (a # stack both
/// parts) and as tall as 2.4 heights (a # stack 2); \f \F \C \c \Q \L \l \O
/// \o \K \k change nothing here. A tab (^I) moves to the next tab stop (every
/// 4 initial heights unless \p gives others). Another escaped character
/// stands with its backslash.
///
/// Layout: a word is as wide as TextWidth makes it, a space as a space; a
/// line holds the words that fit its width (the column's less the indents),
/// and a word wider than a line stands alone. A line is as tall as its
/// tallest run; each line's top stands 5/3 of the line before's height times
/// the spacing below that line's top, and runs stand on the line's bottom.
/// A column is the reference width wide (without one, the widest paragraph),
/// or the column data's width; columns of a set height take lines until the
/// next does not fit (at least one each) and more columns follow as needed,
/// a gutter apart. The box, the columns side by side, as tall as the tallest
/// column (a column of a set height counts that height), has its top left,
/// centre or right (1-3), the middle of its side (4-6) or its bottom (7-9)
/// at the origin; lines align in their column by the paragraph's alignment,
/// which by default follows the attachment. Runs break where the height,
/// width factor or alignment changes, at a stack and at a tab stop.
std::vector<TextRun> LayOutMtext(std::string_view contents, const MtextShape& shape);

}  // namespace orvin::geometry
