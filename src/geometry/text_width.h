// How wide a line of text is drawn: the advance widths of one proportional
// sans-serif face (DejaVu Sans, from its metrics; make_text_width_table.py),
// scaled so that a capital letter is the text's height, times the width
// factor. A text's width is the sum of the advances of its characters as
// drawn: UTF-8, the \U+XXXX and \M+nXXXX escapes and the %% codes decoded.
// Its ink is narrower by the side bearings at its ends.
#pragma once

#include <cstddef>
#include <string_view>

namespace orvin::geometry {

/// The advance width of code point `c` for capitals 1 high. A character the
/// face has no glyph for counts as its missing-glyph box, an East Asian wide
/// character as one em.
double AdvanceWidth(char32_t c);

/// The depth of the face's descenders below the baseline, for capitals 1 high.
double DescentRatio();

/// note [drawn characters]: the character of `text` that starts at `*i`, and
/// `*i` moved past it. UTF-8 (a byte that starts no valid sequence counts as
/// its Latin-1 character), \U+XXXX, \M+nXXXX (a double-byte character, drawn one em wide: returned
/// as U+3000), %%c (U+00D8), %%d (U+00B0), %%p (U+00B1) and %%% (a percent
/// sign) count one each; %%u, %%o and %%k switch a stroke and draw nothing
/// (0 is returned). Any other %% stays as written, character by character.
char32_t NextDrawnChar(std::string_view text, std::size_t* i);

/// The width of the TEXT string `text` drawn with capitals `height` high and
/// the width factor `width_factor`.
double TextWidth(std::string_view text, double height, double width_factor = 1.0);

/// Where the ink of a text lies along its baseline, from its start.
struct InkSpan {
  double left = 0.0;
  double right = 0.0;
};

/// The ink of `text` as TextWidth draws it: from the left edge of its first
/// glyph that has ink to the right edge of its last (a glyph's advance less
/// its side bearings). A text without ink spans its advance.
InkSpan TextInk(std::string_view text, double height, double width_factor = 1.0);

}  // namespace orvin::geometry
