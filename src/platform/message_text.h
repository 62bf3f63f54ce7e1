// Text of the input shown in a message. A control character there (an
// escape sequence, a carriage return, a line feed) would move the cursor,
// change the colours or break the message's line, so each is written as
// "\xHH" with two upper-case hexadecimal digits; every other byte stands as
// it is. Texts known to be UTF-8 (orvin-prep's) also have their C1 controls
// (U+0080 to U+009F, which terminals obey too) written as "\u00HH".
#pragma once

#include <string>
#include <string_view>

#include "platform/text_writer.h"

namespace orvin {

/// Writes `text` to `out` with its control characters (0 to 31, 127) escaped.
void WriteEscaped(DosTextWriter& out, std::string_view text);
/// The text with its control characters escaped in the same way.
[[nodiscard]] std::string Escaped(std::string_view text);
/// The UTF-8 text with its control characters, C1 ones too, escaped.
[[nodiscard]] std::string EscapedUtf8(std::string_view text);

}  // namespace orvin
