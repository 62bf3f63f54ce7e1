// The text of the records as the pictures show it: UTF-8, with bytes that are
// no UTF-8 taken as Latin-1 and control characters shown as '?', for XML
// character data with the markup characters escaped.
#pragma once

#include <string>
#include <string_view>

namespace orvin::view {

/// Appends text as XML character data: markup characters escaped, control
/// characters shown as '?', bytes that are not UTF-8 taken as Latin-1.
void AppendXmlText(std::string& out, std::string_view text);
/// Appends text as UTF-8 in the same way, without the escapes.
void AppendUtf8(std::string& out, std::string_view text);

}  // namespace orvin::view
