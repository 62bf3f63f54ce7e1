// How each layer looks in every picture and its legend: its colour, the same
// in the SVG, the PNG and the HTML page, and the DXF layer names mapped to it.
// Without names the colours come from a palette; a response file or template
// given by --names ("N = NAME (C)" lines) names the layers and gives each the
// DXF colour of its first name, from the standard colour index.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace orvin::view {

/// A colour's red, green and blue, each 0..255.
struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;
};

/// The colour of a DXF colour number (1 to 255 of the standard colour index;
/// the sign of a layer that is off is dropped) on a white picture: white and
/// the colours too light to see on it are drawn black. False for any other
/// number (0, 256 and beyond: by block, by layer).
[[nodiscard]] bool DxfColour(int number, Rgb& rgb);

/// The colours and names of the layers.
class LayerStyles {
 public:
  /// Reads the "N = NAME (C)" lines of a response file or template (NAME is
  /// the text between the first " = " and the last " ("); other lines are
  /// skipped. False with `*error` set when the file cannot be read.
  [[nodiscard]] bool ReadNames(const std::string& path, std::string* error);
  /// Takes one line; false when it is not of the "N = NAME (C)" form.
  bool AddNameLine(std::string_view line);

  /// The colour of a layer: its DXF colour when names gave one, else hues a
  /// golden angle apart, so that layers with near numbers differ.
  [[nodiscard]] Rgb Colour(int layer) const;
  /// Colour() as "#rrggbb".
  [[nodiscard]] std::string Hex(int layer) const;
  /// The DXF layer names mapped to a layer, in the file's order.
  [[nodiscard]] const std::vector<std::string>& Names(int layer) const;
  /// True when names were read.
  [[nodiscard]] bool named() const { return !layers_.empty(); }

 private:
  struct Named {
    std::vector<std::string> names;
    bool has_colour = false;
    Rgb colour;
  };
  std::map<int, Named> layers_;
};

}  // namespace orvin::view
