// How each layer looks in every picture: its colour, the same in the SVG, the
// PNG and the HTML page's drawing and legend.
#pragma once

#include <string>

namespace orvin::view {

/// A colour's red, green and blue, each 0..255.
struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;
};

/// The colours of the layers.
class LayerStyles {
 public:
  /// The colour of a layer: hues a golden angle apart, so that layers with
  /// near numbers differ.
  [[nodiscard]] Rgb Colour(int layer) const;
  /// Colour() as "#rrggbb".
  [[nodiscard]] std::string Hex(int layer) const;
};

}  // namespace orvin::view
