// The number conversions of group values: the real form that "%g" input
// reads and the decimal integer that "%d" reads, each from the leading part
// of a character range. The scanner uses them for real and integer pairs, the
// driver for its s option.
#pragma once

#include <cstdint>

namespace orvin {

/// Reads the longest leading real number of [begin, end) into `value`, rounded
/// to the nearest float; false (and `value` untouched) when there is none.
[[nodiscard]] bool ConvertReal(const char* begin, const char* end, float& value);

/// Reads the leading decimal integer of [begin, end) and keeps the low 16 bits
/// of its exact value; false (and `value` untouched) when there is none.
[[nodiscard]] bool ConvertInt(const char* begin, const char* end, int16_t& value);

}  // namespace orvin
