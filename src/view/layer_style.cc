#include "view/layer_style.h"

#include <cmath>
#include <cstdio>

namespace orvin::view {
namespace {

// HSL with saturation 0.75 and lightness 0.42: dark enough on white.
Rgb PaletteColour(int layer) {
  double hue = std::fmod(layer * 137.507764, 360.0);
  if (hue < 0.0) hue += 360.0;
  const double lightness = 0.42;
  const double chroma = (1.0 - std::fabs(2.0 * lightness - 1.0)) * 0.75;
  const double h = hue / 60.0;
  const double x = chroma * (1.0 - std::fabs(std::fmod(h, 2.0) - 1.0));
  double r = 0.0, g = 0.0, b = 0.0;
  switch (static_cast<int>(h) % 6) {
    case 0: r = chroma; g = x; break;
    case 1: r = x; g = chroma; break;
    case 2: g = chroma; b = x; break;
    case 3: g = x; b = chroma; break;
    case 4: r = x; b = chroma; break;
    default: r = chroma; b = x; break;
  }
  const double m = lightness - chroma / 2.0;
  return Rgb{static_cast<int>(std::lround((r + m) * 255.0)),
             static_cast<int>(std::lround((g + m) * 255.0)),
             static_cast<int>(std::lround((b + m) * 255.0))};
}

}  // namespace

Rgb LayerStyles::Colour(int layer) const { return PaletteColour(layer); }

std::string LayerStyles::Hex(int layer) const {
  const Rgb rgb = Colour(layer);
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb.red, rgb.green, rgb.blue);
  return text;
}

}  // namespace orvin::view
