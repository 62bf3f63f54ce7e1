// Angles: DXF stores degrees, the curve functions work in radians. Sine and
// cosine of whole quarter turns come out exact so that an insert rotated by
// 90 degrees maps integer coordinates to integer coordinates.
#pragma once

#include <numbers>

namespace orvin::geometry {

/// Degrees to radians.
constexpr double Radians(double degrees) { return degrees * (std::numbers::pi / 180.0); }
/// Radians to degrees.
constexpr double Degrees(double radians) { return radians * (180.0 / std::numbers::pi); }

/// A cosine and sine pair.
struct CosSin {
  double cos = 1.0;
  double sin = 0.0;
};

/// note [exact quarter turns]: cos and sin of `degrees`, exact (0, +-1) for
/// multiples of 90 degrees, where the library's values of pi/2 are not.
CosSin CosSinDegrees(double degrees);

/// `degrees` brought into [0, 360).
double NormalizeDegrees(double degrees);

}  // namespace orvin::geometry
