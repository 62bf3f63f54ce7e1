#include "view/svg_canvas.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string_view>
#include <algorithm>
#include <set>

#include "view/display_text.h"

namespace orvin::view {
namespace {

constexpr double kTurn = 2.0 * std::numbers::pi;
// 128 bits, for a 53-bit mantissa times a million (note [six decimals]).
__extension__ typedef unsigned __int128 Wide;
// Crosses kept for the picture; further missing placements are only counted.
constexpr std::size_t kMaxCrosses = 100000;
// note [strokes in drawing units]
// The thin strokes, the dashes, the dots and the crosses have a size in
// pixels; the SVG gives them in DXF units, worked out from the picture's
// scale, since a stroke that does not scale (vector-effect) is drawn by some
// renderers and not by others. The HTML page's script sets them anew at each
// zoom (html_page.cc); the PNG draws them in pixels.
constexpr double kThinPixels = 1.0;
constexpr double kDashPixels = 6.0;
constexpr double kGapPixels = 4.0;
constexpr double kDotPixels = 4.0;
constexpr double kCrossPixels = 2.0;

// A stroke width or dash length: six significant digits, whatever the scale.
void AppendWidth(std::string& out, double value) {
  char text[32];
  const int length = std::snprintf(text, sizeof text, "%.6g", value);
  out.append(text, length > 0 && length < static_cast<int>(sizeof text) ? static_cast<std::size_t>(length) : 0);
}

void AppendPoint(std::string& out, Point p) {
  AppendNumber(out, p.x);
  out += ' ';
  AppendNumber(out, -p.y);  // y up in the drawing, down in SVG
}

// One "A" command to `to` on the circle of radius r.
void AppendArcTo(std::string& out, double r, bool large, bool ccw, Point to) {
  out += 'A';
  AppendNumber(out, r);
  out += ' ';
  AppendNumber(out, r);
  // SVG's y runs down, so a counter-clockwise arc of the drawing has the
  // sweep flag 0.
  out += large ? " 0 1 " : " 0 0 ";
  out += ccw ? "0 " : "1 ";
  AppendPoint(out, to);
}

Point OnCircle(Point centre, double radius, double angle) {
  return Point{centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

}  // namespace

void AppendNumber(std::string& out, double value) {
  // note [six decimals]
  // The value is the C library's "%.6f" with the trailing zeros (and a bare
  // point) dropped and "-0" written "0". Below 1e12 it is worked out here in
  // integers, since the library's general conversion dominated the SVG's
  // time: the double is m 2^e exactly, so value * 1e6 is m 1e6 2^e, which
  // 128 bits hold, and the shift that leaves the six decimals rounds half to
  // even as the library does. Larger values, infinities and NaNs take the
  // library's path.
  if (!(std::fabs(value) < 1e12)) {
    char text[400];
    int length = std::snprintf(text, sizeof text, "%.6f", value);
    if (length <= 0 || length >= static_cast<int>(sizeof text)) {
      out += '0';
      return;
    }
    while (length > 0 && text[length - 1] == '0') --length;
    if (length > 0 && text[length - 1] == '.') --length;
    const std::string_view shown(text, static_cast<std::size_t>(length));
    out += shown == "-0" ? std::string_view("0") : shown;
    return;
  }
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  int exponent = -1074;
  if (biased != 0) {
    mantissa |= std::uint64_t{1} << 52;
    exponent = biased - 1075;
  }
  const Wide scaled = static_cast<Wide>(mantissa) * 1000000u;
  std::uint64_t millionths = 0;  // |value| * 1e6, rounded
  if (exponent >= 0) {
    millionths = static_cast<std::uint64_t>(scaled << exponent);
  } else if (exponent > -128) {
    const int shift = -exponent;
    const Wide whole = scaled >> shift;
    const Wide rest = scaled - (whole << shift);
    const Wide half = static_cast<Wide>(1) << (shift - 1);
    millionths = static_cast<std::uint64_t>(whole);
    if (rest > half || (rest == half && (millionths & 1) != 0)) ++millionths;
  }
  if (millionths == 0) {
    out += '0';
    return;
  }
  char text[32];
  char* end = text + sizeof text;
  char* p = end;
  std::uint64_t fraction = millionths % 1000000;
  std::uint64_t integer = millionths / 1000000;
  if (fraction != 0) {
    int digits = 6;
    while (fraction % 10 == 0) {
      fraction /= 10;
      --digits;
    }
    for (int i = 0; i < digits; ++i) {
      *--p = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    *--p = '.';
  }
  do {
    *--p = static_cast<char>('0' + integer % 10);
    integer /= 10;
  } while (integer != 0);
  if (negative) *--p = '-';
  out.append(p, static_cast<std::size_t>(end - p));
}

SvgCanvas::PathData& SvgCanvas::Path(int layer, Style style, double width) {
  // A drawing has few layers and styles: the paths met lately are kept in a
  // small table by key, in front of the map.
  const PathKey key{layer, style, width};
  std::uint64_t width_bits = 0;
  std::memcpy(&width_bits, &width, sizeof width_bits);
  const std::size_t slot =
      (static_cast<std::size_t>(layer) * 7u + static_cast<std::size_t>(style) +
       static_cast<std::size_t>(width_bits ^ (width_bits >> 29))) %
      kRecentPaths;
  Recent& recent = recent_[slot];
  if (recent.path != nullptr && key == recent.key) return *recent.path;
  auto [found, added] = paths_.try_emplace(key);
  if (added) found->second.part = parts_.Add();
  recent.key = key;
  recent.path = &found->second;
  return found->second;
}

void SvgCanvas::Append(PathData& path, std::string_view text) {
  parts_.text(path.part).append(text);
  parts_.Grew(text.size());
}

void SvgCanvas::MoveTo(PathData& path, Point p) {
  // Written straight into the path's text; counted after, as Append does.
  std::string& text = parts_.text(path.part);
  const std::size_t before = text.size();
  text += 'M';
  AppendPoint(text, p);
  moved_ = text.size() - before;
  parts_.Grew(moved_);
  path.last = p;
  path.fresh = false;
}

void SvgCanvas::LineTo(PathData& path, Point p) {
  std::string& text = parts_.text(path.part);
  const std::size_t before = text.size();
  text += 'L';
  AppendPoint(text, p);
  parts_.Grew(text.size() - before);
  path.last = p;
}

void SvgCanvas::Segment(int layer, Stroke stroke, Point a, Point b, double width) {
  extent_.Segment(layer, stroke, a, b, width);
  PathData& path = stroke == Stroke::kWide     ? Path(layer, Style::kWide, width)
                   : stroke == Stroke::kDashed ? Path(layer, Style::kDashed)
                                               : Path(layer, Style::kLine);
  // A segment that starts where the last one ended continues its path.
  if (a.x != path.last.x || a.y != path.last.y) {
    const bool fresh = path.fresh;
    MoveTo(path, a);
    if (fresh) {
      path.first = a;
      path.first_move = moved_;
    }
  }
  LineTo(path, b);
  path.fresh = false;
}

// note [joined path data]
// A part's canvas starts each path afresh, so its first segment always
// moves to its start; the whole walk would have left that move out when the
// path's last shape before the part ended there. Joining leaves it out then,
// and the pen's last point is the part's: the joined data is the whole
// walk's, byte for byte.
void SvgCanvas::Join(SvgCanvas& part) {
  extent_.Add(part.extent_.box());
  for (auto& [key, from] : part.paths_) {
    const auto& [layer, style, width] = key;
    PathData& to = Path(layer, style, width);
    std::size_t skip = 0;
    if (from.first_move > 0 && to.last.x == from.first.x && to.last.y == from.first.y) {
      skip = from.first_move;
    }
    if (to.fresh) {
      to.first = from.first;
      to.first_move = from.first_move;
    }
    parts_.Take(to.part, part.parts_, from.part, skip);
    if (!from.fresh) {
      to.last = from.last;
      to.fresh = false;
    }
  }
  for (Cross& cross : part.crosses_) {
    if (crosses_.size() >= kMaxCrosses) break;
    crosses_.push_back(std::move(cross));
  }
}

void SvgCanvas::Dot(int layer, Point p) {
  extent_.Dot(layer, p);
  PathData& path = Path(layer, Style::kDots);
  MoveTo(path, p);
  Append(path, "h0");
}

void SvgCanvas::Circle(int layer, Point centre, double radius) {
  extent_.Circle(layer, centre, radius);
  PathData& path = Path(layer, Style::kLine);
  MoveTo(path, Point{centre.x + radius, centre.y});
  scratch_.clear();
  AppendArcTo(scratch_, radius, true, true, Point{centre.x - radius, centre.y});
  AppendArcTo(scratch_, radius, true, true, Point{centre.x + radius, centre.y});
  Append(path, scratch_);
  path.last = Point{centre.x + radius, centre.y};
}

void SvgCanvas::Arc(int layer, Point centre, double radius, double from, double to, bool ccw) {
  extent_.Arc(layer, centre, radius, from, to, ccw);
  PathData& path = Path(layer, Style::kLine);
  const Point start = OnCircle(centre, radius, from);
  MoveTo(path, start);
  scratch_.clear();
  if (from == to) {
    AppendArcTo(scratch_, radius, true, ccw, OnCircle(centre, radius, from + std::numbers::pi));
    AppendArcTo(scratch_, radius, true, ccw, start);
    Append(path, scratch_);
    path.last = start;
    return;
  }
  double sweep = std::fmod(ccw ? to - from : from - to, kTurn);
  if (sweep <= 0.0) sweep += kTurn;
  const Point end = OnCircle(centre, radius, to);
  AppendArcTo(scratch_, radius, sweep > std::numbers::pi, ccw, end);
  Append(path, scratch_);
  path.last = end;
}

void SvgCanvas::Text(int layer, const Transform& frame, double height, std::string_view text) {
  extent_.Text(layer, frame, height, text);
  // The frame's plane has y up; the glyphs' has y down like SVG's.
  scratch_ = "<text transform=\"matrix(";
  const double m[6] = {frame.a, -frame.b, -frame.c, frame.d, frame.e, -frame.f};
  for (int i = 0; i < 6; ++i) {
    if (i > 0) scratch_ += ' ';
    AppendNumber(scratch_, m[i]);
  }
  scratch_ += ")\" font-size=\"";
  AppendWidth(scratch_, FontSize(height));
  scratch_ += "\">";
  AppendXmlText(scratch_, text);
  scratch_ += "</text>\n";
  Append(Path(layer, Style::kTexts), scratch_);
}

void SvgCanvas::Fill(int layer, const Point* points, const bool* starts, int count) {
  extent_.Fill(layer, points, starts, count);
  PathData& path = Path(layer, Style::kFill);
  for (int i = 0; i < count; ++i) {
    if (starts[i]) {
      if (i > 0) Append(path, "Z");
      MoveTo(path, points[i]);
    } else {
      LineTo(path, points[i]);
    }
  }
  if (count > 0) Append(path, "Z");
  path.last = Point{HUGE_VAL, HUGE_VAL};
  path.fresh = false;
}

void SvgCanvas::Missing(Point at, std::string_view name) {
  extent_.Missing(at, name);
  if (crosses_.size() < kMaxCrosses) crosses_.push_back(Cross{at, std::string(name)});
}

std::string SvgCanvas::PathStart(Style style, double width, double unit) {
  std::string start;
  auto stroke_width = [&](double pixels) {
    start += " stroke-width=\"";
    AppendWidth(start, pixels * unit);
    start += '"';
  };
  switch (style) {
    case Style::kFill:
      return "<path class=\"fill\" stroke=\"none\" d=\"";
    case Style::kWide:
      start = "<path class=\"wide\" fill=\"none\" stroke-width=\"";
      AppendNumber(start, width);
      start += "\" stroke-linecap=\"round\" stroke-linejoin=\"round\" d=\"";
      return start;
    case Style::kLine:
    case Style::kDashed:
      start = style == Style::kLine ? "<path class=\"line\" fill=\"none\"" : "<path class=\"dashed\" fill=\"none\"";
      stroke_width(kThinPixels);
      start += " stroke-linecap=\"round\" stroke-linejoin=\"round\"";
      if (style == Style::kDashed) {
        start += " stroke-dasharray=\"";
        AppendWidth(start, kDashPixels * unit);
        start += ' ';
        AppendWidth(start, kGapPixels * unit);
        start += '"';
      }
      return start + " d=\"";
    case Style::kDots:
      start = "<path class=\"dots\" fill=\"none\"";
      stroke_width(kDotPixels);
      return start + " stroke-linecap=\"round\" d=\"";
    case Style::kTexts:
      break;
  }
  return "<g class=\"text\" stroke=\"none\" font-family=\"DejaVu Sans, sans-serif\">\n";
}

void SvgCanvas::WriteDrawing(OutputFile& out, const LayerStyles& styles, const Box& view,
                             int width, int height) const {
  std::string text;
  text += "<svg id=\"drawing\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
          std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"";
  AppendNumber(text, view.x0);
  text += ' ';
  AppendNumber(text, -view.y1);
  text += ' ';
  AppendNumber(text, view.x1 - view.x0);
  text += ' ';
  AppendNumber(text, view.y1 - view.y0);
  text += "\">\n";
  out.Write(text);
  const double unit = 1.0 / MapView(view, width, height).scale;  // DXF units a pixel
  bool open = false;
  int open_layer = 0;
  for (const auto& [key, path] : paths_) {
    const auto& [layer, style, band] = key;
    if (parts_.empty(path.part)) continue;
    if (!open || layer != open_layer) {
      if (open) out.Write("</g>\n");
      const std::string colour = styles.Hex(layer);
      out.Write("<g id=\"" + std::to_string(layer) + "\" class=\"layer\" stroke=\"" + colour +
                "\" fill=\"" + colour + "\">\n");
      open = true;
      open_layer = layer;
    }
    out.Write(PathStart(style, band, unit));
    parts_.WriteTo(path.part, out);
    out.Write(style == Style::kTexts ? "</g>\n" : "\"/>\n");
  }
  if (open) out.Write("</g>\n");
  if (!crosses_.empty()) WriteCrosses(out, view, unit);
  out.Write("</svg>\n");
}

void SvgCanvas::WriteCrosses(OutputFile& out, const Box& view, double unit) const {
  // Each cross spans 3 % of the view's larger side.
  const double arm = 0.015 * std::max(view.x1 - view.x0, view.y1 - view.y0);
  std::string d;
  for (const Cross& cross : crosses_) {
    d += 'M';
    AppendPoint(d, Point{cross.at.x - arm, cross.at.y - arm});
    d += 'L';
    AppendPoint(d, Point{cross.at.x + arm, cross.at.y + arm});
    d += 'M';
    AppendPoint(d, Point{cross.at.x - arm, cross.at.y + arm});
    d += 'L';
    AppendPoint(d, Point{cross.at.x + arm, cross.at.y - arm});
  }
  // Each name once, in the order first met.
  std::string titles;
  std::set<std::string_view> named;
  for (const Cross& cross : crosses_) {
    if (!named.insert(cross.name).second) continue;
    if (!titles.empty()) titles += ", ";
    AppendXmlText(titles, cross.name);
  }
  out.Write("<g id=\"missing\" stroke=\"#ff0000\">\n<title>missing: ");
  out.Write(titles);
  std::string start = "</title>\n<path class=\"cross\" fill=\"none\" stroke-width=\"";
  AppendWidth(start, kCrossPixels * unit);
  start += "\" stroke-linecap=\"round\" stroke-linejoin=\"round\" d=\"";
  out.Write(start);
  out.Write(d);
  out.Write("\"/>\n</g>\n");
}

}  // namespace orvin::view
