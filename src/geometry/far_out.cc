#include "geometry/far_out.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orvin::geometry {
namespace {

double Size(const Extent& e) { return std::max(e.max.x - e.min.x, e.max.y - e.min.y); }

// 10^k for an integer k, exact where the double can hold it.
double PowerOfTen(int k) {
  double p = 1.0;
  for (int i = 0; i < std::abs(k); ++i) p *= 10.0;
  return k < 0 ? 1.0 / p : p;
}

// `v` rounded to the nearest multiple of 10^k, written so that the result
// is the double nearest the decimal value.
double RoundTo(double v, int k) {
  if (k >= 0) {
    const double unit = PowerOfTen(k);
    return std::round(v / unit) * unit;
  }
  const double inverse = PowerOfTen(-k);
  return std::round(v * inverse) / inverse;
}

}  // namespace

double SixDigitStep(double v) {
  if (v == 0.0 || !std::isfinite(v)) return 0.0;
  char text[40];
  std::snprintf(text, sizeof text, "%.5e", v);
  const char* e = std::strchr(text, 'e');
  const int exponent = e == nullptr ? 0 : std::atoi(e + 1);
  return PowerOfTen(exponent - 5);
}

bool SixDigitsResolve(const Extent& extent) {
  const double size = Size(extent);
  if (!(size > 0.0) || !std::isfinite(size)) return true;
  const double wanted = size / 1000.0;
  for (double v : {extent.min.x, extent.min.y, extent.max.x, extent.max.y}) {
    if (SixDigitStep(v) > wanted) return false;
  }
  return true;
}

Vec2 RoundOffset(const Extent& extent) {
  const double size = Size(extent);
  if (!(size > 0.0) || !std::isfinite(size)) return {};
  int k = static_cast<int>(std::ceil(std::log10(size)));
  // log10 may land a hair off a power of ten: settle on the smallest 10^k >= size.
  while (PowerOfTen(k) < size) ++k;
  while (PowerOfTen(k - 1) >= size) --k;
  const Vec2 centre = Lerp(extent.min, extent.max, 0.5);
  return {RoundTo(centre.x, k), RoundTo(centre.y, k)};
}

}  // namespace orvin::geometry
