/*
 * Turns degree angles into cosine and sine pairs, exact at whole quarter turns, and wraps degrees
 * into a single turn.
 */
#include "geometry/angles.h"

#include <cmath>

namespace orvin::geometry {

CosSin CosSinDegrees(double degrees) {
  const double turns = degrees / 90.0;
  if (turns == std::floor(turns) && std::fabs(turns) < 1e15) {
    // note [exact quarter turns]
    const double quarter = std::fmod(turns, 4.0);
    const int q = static_cast<int>(quarter < 0.0 ? quarter + 4.0 : quarter);
    static constexpr CosSin kQuarters[4] = {{1.0, 0.0}, {0.0, 1.0}, {-1.0, 0.0}, {0.0, -1.0}};
    return kQuarters[q];
  }
  const double radians = Radians(degrees);
  return {std::cos(radians), std::sin(radians)};
}

double NormalizeDegrees(double degrees) {
  double d = std::fmod(degrees, 360.0);
  if (d < 0.0) d += 360.0;
  // A tiny negative remainder such as -1e-20 plus 360 rounds to 360 itself, which lies outside the
  // half-open range.
  if (d >= 360.0) d = 0.0;
  return d;
}

}  // namespace orvin::geometry
