// The first free number of the SOLID.nnn and TRACE.nnn symbol files, found
// once per run in the current directory; the conversion then counts on from
// it without testing again.
#pragma once

#include <cstdint>

namespace orvin {

/// The first n from 0 up for which no file or directory "<stem>.%03d" exists.
[[nodiscard]] int32_t FirstFreeNumber(const char* stem);

}  // namespace orvin
