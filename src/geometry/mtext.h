// MTEXT contents as lines of plain text: the inline formatting codes taken
// out, paragraphs broken at \P, long paragraphs wrapped to the box width by
// an estimate of the character width, and each line's start point placed
// from the attachment point, so that every line can stand as a TEXT.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "geometry/vec.h"

namespace orvin::geometry {

/// note [mtext codes]: the contents with the formatting codes removed and
/// paragraphs joined by '\n'. \P, \X, \N and ^J break the line; \~ is a
/// space; \\, \{ and \} are the characters themselves; bare braces go;
/// \A \C \c \F \f \H \Q \T \W \p drop through their ';'; \L \l \O \o \K \k
/// drop; \S stacks become "upper/lower" (a "^" stack "upper lower"); ^I and a
/// tab become a space. \U+XXXX, \M+nXXXX and the %%c, %%d, %%p codes stay as
/// written: TEXT understands them too. Another escaped character stands for
/// itself.
std::string StripMtextCodes(std::string_view contents);

/// The characters of `line` as drawn: UTF-8 sequences, \U+XXXX, \M+nXXXX,
/// %%x and %%nnn count one each.
int MtextCharCount(std::string_view line);

/// The lines of the contents: StripMtextCodes' paragraphs, each wrapped at
/// the spaces so that no line is wider than `width`, taking every character
/// as `char_width` wide; a word wider than the box stands alone on its line,
/// a wrap drops the spaces at the break, and \~ never breaks. No wrapping
/// when `width` or `char_width` is not positive. A last empty paragraph
/// (contents ending in \P) gives no line, and contents with no text none at all.
std::vector<std::string> MtextLines(std::string_view contents, double width, double char_width);

/// Where an MTEXT's lines go.
struct MtextFrame {
  Vec2 insertion;               ///< group 10
  double height = 1.0;          ///< group 40, the capital height
  double rotation = 0.0;        ///< degrees, counter-clockwise
  int attachment = 1;           ///< group 71: 1-3 top, 4-6 middle, 7-9 bottom; left, centre, right
  double line_spacing = 1.0;    ///< group 44, a factor of the 5/3 height pitch
  double char_width = 1.0;      ///< the estimated width of one character
};

/// note [mtext attachment]: the start of each line's baseline. Baselines are
/// 5/3 height x line_spacing apart and the block is height + (n - 1) pitch
/// tall; its top (1-3), middle (4-6) or last baseline (7-9) is at the
/// insertion point, and each line's left end (1, 4, 7), middle (2, 5, 8) or
/// right end (3, 6, 9), by its MtextCharCount x char_width, is on the
/// insertion point's vertical; all turned by the rotation about the
/// insertion point. An attachment outside 1-9 counts as 1.
std::vector<Vec2> MtextLineOrigins(const std::vector<std::string>& lines,
                                   const MtextFrame& frame);

}  // namespace orvin::geometry
