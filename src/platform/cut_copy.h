// Copying a C text into a fixed buffer, cut to a number of characters.
#pragma once

#include <cstddef>

namespace orvin {

/// Copies at most `max_chars` characters of `from` into `to` and terminates
/// it; `to` holds at least `max_chars + 1` characters.
inline void CutCopy(char* to, const char* from, std::size_t max_chars) {
  std::size_t length = 0;
  while (length < max_chars && from[length] != '\0') {
    to[length] = from[length];
    ++length;
  }
  to[length] = '\0';
}

}  // namespace orvin
