#include "view/hairlines.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvin::view {

Hairlines::Hairlines(unsigned char* pixels, int width, int height, int stride)
    : pixels_(pixels), width_(width), height_(height), stride_(stride), bottom_(height) {}

void Hairlines::SetColour(int red, int green, int blue) {
  red_ = static_cast<unsigned>(red);
  green_ = static_cast<unsigned>(green);
  blue_ = static_cast<unsigned>(blue);
}

// note [hairline coverage]
// One step per pixel along the major axis (Xiaolin Wu's scheme): at each
// pixel centre the line's position along the minor axis splits the ink
// between the two nearest pixels. A line shorter than a pixel inks the pixel
// of its midpoint in proportion to its length (at least half), so a cloud of
// tiny records still shows without turning solid.
void Hairlines::Line(double x0, double y0, double x1, double y1, bool dashed) {
  // Pixel centres at whole numbers.
  x0 -= 0.5;
  y0 -= 0.5;
  x1 -= 0.5;
  y1 -= 0.5;
  const double dx = x1 - x0;
  const double dy = y1 - y0;
  const bool steep = std::fabs(dy) > std::fabs(dx);
  if (steep) {
    std::swap(x0, y0);
    std::swap(x1, y1);
  }
  if (x0 > x1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  const double run = x1 - x0;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (run < 1.0) {
    const double mx = (x0 + x1) / 2.0;
    const double my = (y0 + y1) / 2.0;
    const int column = static_cast<int>(std::lround(mx));
    const int row = static_cast<int>(std::floor(my));
    const double f = my - row;
    PlotAcross(steep, column, row, f, std::clamp(length, 0.5, 1.0));
    return;
  }
  const double gradient = (y1 - y0) / run;
  // A steep line steps along the rows: only those of the band are stepped.
  int first = static_cast<int>(std::ceil(x0));
  int last = static_cast<int>(std::floor(x1));
  first = std::max(first, steep ? top_ : 0);
  last = std::min(last, (steep ? bottom_ : width_) - 1);
  const double step_length = std::sqrt(1.0 + gradient * gradient);
  for (int x = first; x <= last; ++x) {
    if (dashed) {
      const double along = (x - x0) * step_length;
      if (std::fmod(along, 10.0) >= 6.0) continue;
    }
    const double y = y0 + gradient * (x - x0);
    const int row = static_cast<int>(std::floor(y));
    PlotAcross(steep, x, row, y - row, 1.0);
  }
}

void Hairlines::Arc(double cx, double cy, double r, double from, double sweep) {
  if (r < 0.5) {
    Line(cx - r, cy, cx + r, cy, false);
    return;
  }
  // Chords whose distance from the arc stays below a quarter of a pixel.
  const double step = 2.0 * std::acos(std::max(1.0 - 0.25 / r, -1.0));
  const int pieces = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / step)), 1, 4096);
  // The chord ends by turning one vector, not by a sine and cosine each.
  const double turn = sweep / pieces;
  const double turn_cos = std::cos(turn);
  const double turn_sin = std::sin(turn);
  double ux = r * std::cos(from);
  double uy = r * std::sin(from);
  for (int i = 1; i <= pieces; ++i) {
    const double vx = ux * turn_cos - uy * turn_sin;
    const double vy = ux * turn_sin + uy * turn_cos;
    Line(cx + ux, cy + uy, cx + vx, cy + vy, false);
    ux = vx;
    uy = vy;
  }
}

void Hairlines::Dot(double x, double y) {
  const int column = static_cast<int>(std::floor(x));
  const int row = static_cast<int>(std::floor(y));
  for (int j = -2; j <= 2; ++j) {
    for (int i = -2; i <= 2; ++i) {
      const double ex = column + i + 0.5 - x;
      const double ey = row + j + 0.5 - y;
      const double distance = std::sqrt(ex * ex + ey * ey);
      Plot(column + i, row + j, std::clamp(2.5 - distance, 0.0, 1.0));
    }
  }
}

}  // namespace orvin::view
