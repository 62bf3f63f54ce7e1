// One-pixel lines drawn straight into an image's pixels, with coverage-
// weighted blending. Cairo's general stroker costs microseconds per shape,
// which a drawing of millions of short records cannot afford; a line one
// pixel wide needs only its pixels, so the thin strokes (lines, circles,
// arcs, dots) are drawn here into Cairo's own image surface, and Cairo keeps
// the fills, the wide bands, the text and the PNG encoding.
#pragma once

#include <cstdint>

namespace orvin::view {

class Hairlines {
 public:
  /// The pixels of a 32-bit xRGB image, `stride` bytes per row.
  Hairlines(unsigned char* pixels, int width, int height, int stride);

  void SetColour(int red, int green, int blue);
  /// Draws only into rows [top, top + rows) (a band of the image drawn on a
  /// thread of its own); the pixels elsewhere are left as they are.
  void SetRows(int top, int rows) {
    top_ = top;
    bottom_ = top + rows;
  }
  /// A line between two points in pixel coordinates (pixel (i, j) spans
  /// [i, i+1) x [j, j+1)); dashed: 6 pixels on, 4 off.
  void Line(double x0, double y0, double x1, double y1, bool dashed);
  /// The arc of radius r around (cx, cy) from angle `from` turning by
  /// `sweep` radians (positive: the way from +x to +y of the pixel plane).
  void Arc(double cx, double cy, double r, double from, double sweep);
  /// A round dot of radius 2 pixels.
  void Dot(double x, double y);

 private:
  /// The two pixels at `major` along the major axis that share the ink of a
  /// line at `row` + `f` across it (rows and columns swapped when `steep`).
  void PlotAcross(bool steep, int major, int row, double f, double weight) {
    if (steep) {
      Plot(row, major, (1.0 - f) * weight);
      Plot(row + 1, major, f * weight);
    } else {
      Plot(major, row, (1.0 - f) * weight);
      Plot(major, row + 1, f * weight);
    }
  }
  void Plot(int x, int y, double coverage) {
    if (x < 0 || y < top_ || x >= width_ || y >= bottom_ || coverage <= 0.0) return;
    std::uint32_t* pixel = reinterpret_cast<std::uint32_t*>(pixels_ + static_cast<long>(y) * stride_) + x;
    const std::uint32_t old = *pixel;
    const unsigned alpha = coverage >= 1.0 ? 256u : static_cast<unsigned>(coverage * 256.0);
    const unsigned keep = 256u - alpha;
    const unsigned r = (((old >> 16) & 255u) * keep + red_ * alpha) >> 8;
    const unsigned g = (((old >> 8) & 255u) * keep + green_ * alpha) >> 8;
    const unsigned b = ((old & 255u) * keep + blue_ * alpha) >> 8;
    *pixel = (r << 16) | (g << 8) | b;
  }

  unsigned char* pixels_;
  int width_;
  int height_;
  int stride_;
  int top_ = 0;
  int bottom_ = 0;
  unsigned red_ = 0, green_ = 0, blue_ = 0;
};

}  // namespace orvin::view
