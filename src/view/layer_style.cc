/*
 * Decides the colour and the DXF names of a layer number. ReadNames feeds the lines of a file to
 * AddNameLine, which fills layers_; Colour, Hex and Names only look things up there, so names must
 * be read before a picture or legend asks for them. A layer without a usable DXF colour gets one
 * computed from its number alone, the same in each run.
 */
#include "view/layer_style.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/message_text.h"
#include "view/line_reader.h"
#include "view/records.h"

namespace orvin::view {
namespace {

// The standard colour index of DXF, as 0xRRGGBB; 0 is by block, unused.
constexpr int kColourIndex[256] = {
    0x000000, 0xff0000, 0xffff00, 0x00ff00, 0x00ffff, 0x0000ff, 0xff00ff, 0xffffff,
    0x808080, 0xc0c0c0, 0xff0000, 0xff7f7f, 0xa50000, 0xa55252, 0x7f0000, 0x7f3f3f,
    0x4c0000, 0x4c2626, 0x260000, 0x261313, 0xff3f00, 0xff9f7f, 0xa52900, 0xa56752,
    0x7f1f00, 0x7f4f3f, 0x4c1300, 0x4c2f26, 0x260900, 0x261713, 0xff7f00, 0xffbf7f,
    0xa55200, 0xa57c52, 0x7f3f00, 0x7f5f3f, 0x4c2600, 0x4c3926, 0x261300, 0x261c13,
    0xffbf00, 0xffdf7f, 0xa57c00, 0xa59152, 0x7f5f00, 0x7f6f3f, 0x4c3900, 0x4c4226,
    0x261c00, 0x262113, 0xffff00, 0xffff7f, 0xa5a500, 0xa5a552, 0x7f7f00, 0x7f7f3f,
    0x4c4c00, 0x4c4c26, 0x262600, 0x262613, 0xbfff00, 0xdfff7f, 0x7ca500, 0x91a552,
    0x5f7f00, 0x6f7f3f, 0x394c00, 0x424c26, 0x1c2600, 0x212613, 0x7fff00, 0xbfff7f,
    0x52a500, 0x7ca552, 0x3f7f00, 0x5f7f3f, 0x264c00, 0x394c26, 0x132600, 0x1c2613,
    0x3fff00, 0x9fff7f, 0x29a500, 0x67a552, 0x1f7f00, 0x4f7f3f, 0x134c00, 0x2f4c26,
    0x092600, 0x172613, 0x00ff00, 0x7fff7f, 0x00a500, 0x52a552, 0x007f00, 0x3f7f3f,
    0x004c00, 0x264c26, 0x002600, 0x132613, 0x00ff3f, 0x7fff9f, 0x00a529, 0x52a567,
    0x007f1f, 0x3f7f4f, 0x004c13, 0x264c2f, 0x002609, 0x135817, 0x00ff7f, 0x7fffbf,
    0x00a552, 0x52a57c, 0x007f3f, 0x3f7f5f, 0x004c26, 0x264c39, 0x002613, 0x13581c,
    0x00ffbf, 0x7fffdf, 0x00a57c, 0x52a591, 0x007f5f, 0x3f7f6f, 0x004c39, 0x264c42,
    0x00261c, 0x135858, 0x00ffff, 0x7fffff, 0x00a5a5, 0x52a5a5, 0x007f7f, 0x3f7f7f,
    0x004c4c, 0x264c4c, 0x002626, 0x135858, 0x00bfff, 0x7fdfff, 0x007ca5, 0x5291a5,
    0x005f7f, 0x3f6f7f, 0x00394c, 0x26427e, 0x001c26, 0x135858, 0x007fff, 0x7fbfff,
    0x0052a5, 0x527ca5, 0x003f7f, 0x3f5f7f, 0x00264c, 0x26397e, 0x001326, 0x131c58,
    0x003fff, 0x7f9fff, 0x0029a5, 0x5267a5, 0x001f7f, 0x3f4f7f, 0x00134c, 0x262f7e,
    0x000926, 0x131758, 0x0000ff, 0x7f7fff, 0x0000a5, 0x5252a5, 0x00007f, 0x3f3f7f,
    0x00004c, 0x26267e, 0x000026, 0x131358, 0x3f00ff, 0x9f7fff, 0x2900a5, 0x6752a5,
    0x1f007f, 0x4f3f7f, 0x13004c, 0x2f267e, 0x090026, 0x171358, 0x7f00ff, 0xbf7fff,
    0x5200a5, 0x7c52a5, 0x3f007f, 0x5f3f7f, 0x26004c, 0x39267e, 0x130026, 0x1c1358,
    0xbf00ff, 0xdf7fff, 0x7c00a5, 0x9152a5, 0x5f007f, 0x6f3f7f, 0x39004c, 0x42264c,
    0x1c0026, 0x581358, 0xff00ff, 0xff7fff, 0xa500a5, 0xa552a5, 0x7f007f, 0x7f3f7f,
    0x4c004c, 0x4c264c, 0x260026, 0x581358, 0xff00bf, 0xff7fdf, 0xa5007c, 0xa55291,
    0x7f005f, 0x7f3f6f, 0x4c0039, 0x4c2642, 0x26001c, 0x581358, 0xff007f, 0xff7fbf,
    0xa50052, 0xa5527c, 0x7f003f, 0x7f3f5f, 0x4c0026, 0x4c2639, 0x260013, 0x58131c,
    0xff003f, 0xff7f9f, 0xa50029, 0xa55267, 0x7f001f, 0x7f3f4f, 0x4c0013, 0x4c262f,
    0x260009, 0x581317, 0x000000, 0x656565, 0x666666, 0x999999, 0xcccccc, 0xffffff,
};

// HSL with saturation 0.75 and lightness 0.42: dark enough on white.
Rgb PaletteColour(int layer) {
  // Layer 1 has hue 137.5, so h is 2.29 and case 2 applies: chroma is 0.63, x is 0.184 and m is
  // 0.105, which gives 27, 187, 74, or #1bbb4a.
  double hue = std::fmod(layer * 137.507764, 360.0);
  // fmod keeps the sign of its first argument, so layer -1 gives -137.5 and is moved to 222.5.
  if (hue < 0.0) hue += 360.0;
  const double lightness = 0.42;
  const double chroma = (1.0 - std::fabs(2.0 * lightness - 1.0)) * 0.75;
  const double h = hue / 60.0;
  const double x = chroma * (1.0 - std::fabs(std::fmod(h, 2.0) - 1.0));
  double r = 0.0, g = 0.0, b = 0.0;
  // Each case is a sixth of the colour circle. The remainder by 6 takes a hue that rounds up to
  // 360 back to case 0.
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

// A whole number, all of `text`.
bool WholeNumber(std::string_view text, int& value) {
  double number = 0.0;
  // Refuses trailing characters, an empty text and fractions such as 2.5. The limit of 1e9 comes
  // before the cast, as a double outside int's range has no defined conversion.
  if (ParseNumber(text, number) != text.size() || text.empty() || number != std::floor(number) ||
      std::fabs(number) > 1e9) {
    return false;
  }
  value = static_cast<int>(number);
  return true;
}

}  // namespace

// `rgb` is written only on success. Number 12 is packed as 0xa50000 and becomes 165, 0, 0. The
// test for too light colours needs all three channels at 0xe0 or more, so 2 stays yellow and 254
// (0xcccccc) stays grey.
bool DxfColour(int number, Rgb& rgb) {
  number = std::abs(number);
  if (number < 1 || number > 255) return false;
  const int packed = kColourIndex[number];
  rgb = Rgb{(packed >> 16) & 255, (packed >> 8) & 255, packed & 255};
  // note [white layers]: white (7, and 255) stands for the drawing's
  // foreground, black on a white sheet; so does any colour too light to see.
  if (rgb.red >= 0xe0 && rgb.green >= 0xe0 && rgb.blue >= 0xe0) rgb = Rgb{0, 0, 0};
  return true;
}

bool LayerStyles::AddNameLine(std::string_view line) {
  const std::size_t equals = line.find(" = ");
  const std::size_t paren = line.rfind(" (");
  // In "0 = WALLS (7)" equals is 1 and paren is 9, so the name is the 5 characters from 4. The
  // bound on paren refuses "5 = (3)", where both marks share a space and the name's length would
  // wrap below zero.
  if (equals == std::string_view::npos || paren == std::string_view::npos || paren < equals + 3 ||
      line.back() != ')') {
    return false;
  }
  int layer = 0;
  int colour = 0;
  if (!WholeNumber(line.substr(0, equals), layer) ||
      !WholeNumber(line.substr(paren + 2, line.size() - paren - 3), colour)) {
    return false;
  }
  // The entry is made only after both numbers have parsed, so a refused line leaves named() as it
  // was.
  Named& named = layers_[layer];
  named.names.emplace_back(line.substr(equals + 3, paren - equals - 3));
  // The first valid colour wins: a layer with a name at (256) and then one at (1) is red.
  if (!named.has_colour) named.has_colour = DxfColour(colour, named.colour);
  return true;
}

bool LayerStyles::ReadNames(const std::string& path, std::string* error) {
  LineReader reader;
  if (!reader.OpenFile(path)) {
    *error = "cannot open " + Escaped(path) + ": " + std::strerror(errno);
    return false;
  }
  std::string_view line;
  while (reader.Next(line)) (void)AddNameLine(line);
  // Next() also returns false when a read fails, so failed() has to tell that from the end of the
  // file. Lines taken before the failure stay in layers_.
  if (reader.failed()) {
    *error = "cannot read " + Escaped(path);
    return false;
  }
  return true;
}

Rgb LayerStyles::Colour(int layer) const {
  const auto found = layers_.find(layer);
  if (found != layers_.end() && found->second.has_colour) return found->second.colour;
  return PaletteColour(layer);
}

std::string LayerStyles::Hex(int layer) const {
  const Rgb rgb = Colour(layer);
  // Room for "#", six digits and the terminating null, which is enough while each channel is
  // within 0..255.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb.red, rgb.green, rgb.blue);
  return text;
}

// The shared empty list lets a layer without names return a reference that stays valid.
const std::vector<std::string>& LayerStyles::Names(int layer) const {
  static const std::vector<std::string> kNone;
  const auto found = layers_.find(layer);
  return found == layers_.end() ? kNone : found->second.names;
}

}  // namespace orvin::view
