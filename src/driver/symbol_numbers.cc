/*
 * Tries numbers upward from 000 until a name is free: with 000 and 001 present, the result is 2.
 */
#include "driver/symbol_numbers.h"

#include <cstdio>
#include <limits>

#include "platform/file_system.h"

namespace orvin {

int32_t FirstFreeNumber(const char* stem) {
  char name[64];
  for (int32_t number = 0;; ++number) {
    std::snprintf(name, sizeof name, "%s.%03d", stem, static_cast<int>(number));
    // The limit is tested before the loop increments, so the number cannot overflow.
    if (!FileExists(name) || number == std::numeric_limits<int32_t>::max()) return number;
  }
}

}  // namespace orvin
