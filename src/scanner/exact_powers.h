// The powers of ten that a double holds exactly, 10^0 to 10^22. A decimal
// number of few enough digits is scaled by one of them in a single correctly
// rounded step: the real conversion of group values reads that way, and the
// record writer's short "%g" path writes that way.
#pragma once

#include <cstdint>

namespace orvin {

/// 10^k is exact in a double while 5^k fits its 53-bit significand.
inline constexpr int kLargestExactPower = 22;

inline constexpr double kExactPowers[kLargestExactPower + 1] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

static_assert([] {
  uint64_t five_to_the_k = 1;
  for (int k = 0; k <= kLargestExactPower; ++k) {
    if (five_to_the_k >= uint64_t{1} << 53) return false;
    five_to_the_k *= 5;
  }
  return five_to_the_k >= uint64_t{1} << 53;  // 5^23: no longer exact
}());
static_assert([] {
  double power = 1.0;
  for (const double entry : kExactPowers) {
    if (entry != power) return false;
    power *= 10.0;
  }
  return true;
}());

}  // namespace orvin
