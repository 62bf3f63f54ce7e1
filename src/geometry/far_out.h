// Far-out coordinates: records carry six significant digits, which at a
// survey grid's millions no longer resolve a small drawing. These functions
// decide when that happens and choose the round offset to take off.
#pragma once

#include "geometry/vec.h"

namespace orvin::geometry {

/// An axis-aligned box: the extent of a drawing.
struct Extent {
  Vec2 min;
  Vec2 max;
};

/// The distance between neighbouring six-digit values at `v`: 10^(E - 5),
/// with E the decimal exponent of `v` brought to six significant digits (as
/// "%g" writes it); 0 for 0.
double SixDigitStep(double v);

/// note [far-out test]: true when six significant digits resolve 1/1000 of
/// the extent (the larger of its width and height) at every coordinate of
/// the box, that is SixDigitStep of each of its four bounds is at most
/// extent / 1000. An empty or degenerate box (no width and no height) needs
/// nothing resolved: true.
bool SixDigitsResolve(const Extent& extent);

/// note [round offset]: the offset to subtract from every coordinate: the
/// box's centre with each coordinate rounded to the nearest multiple of
/// the smallest power of ten that is not below the extent, so the shifted
/// box lies within 10 extents of the origin and the offset has few digits.
/// (0, 0) for a degenerate box.
Vec2 RoundOffset(const Extent& extent);

}  // namespace orvin::geometry
