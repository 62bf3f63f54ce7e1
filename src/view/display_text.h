// The text of the records as the pictures show it: the DXF escapes decoded
// (\U+XXXX, %%c, %%d, %%p, ...) into UTF-8, with bytes that are no UTF-8 taken as
// Latin-1 and control characters shown as '?', for XML character data with
// the markup characters escaped; and the font size that makes a capital
// letter as tall as the text's height.
#pragma once

#include <string>
#include <string_view>

namespace orvin::view {

/// note [capital height]
/// A DXF text height is the height of a capital letter. The pictures draw
/// text in DejaVu Sans, whose capitals stand 1493 of the 2048 units of its
/// em square: the font size is the height divided by that.
inline constexpr double kCapHeight = 1493.0 / 2048.0;
/// The font size (the em) of a text whose capitals are `height` tall.
[[nodiscard]] constexpr double FontSize(double height) { return height / kCapHeight; }

/// Appends the characters of a text as it is drawn, in UTF-8: \U+XXXX as that
/// character, %%c, %%d, %%p as the diameter, degree and plus-minus signs, %%%
/// as a percent sign, %%u, %%o, %%k dropped, bytes that are no UTF-8 as their
/// Latin-1 characters (the characters of the text width model).
void AppendDecoded(std::string& out, std::string_view text);
/// Appends text as XML character data: markup characters escaped, control
/// characters shown as '?', bytes that are not UTF-8 taken as Latin-1.
void AppendXmlText(std::string& out, std::string_view text);
/// Appends text as UTF-8 in the same way, without the escapes.
void AppendUtf8(std::string& out, std::string_view text);

}  // namespace orvin::view
