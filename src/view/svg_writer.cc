/*
 * Collects drawing calls as SVG path data per layer and writes them out as an SVG file or as an
 * HTML page with a viewer script, both with a legend. Each drawing method first passes its
 * arguments to extent_, then appends text to the layer's path for that style, so many shapes share
 * one element. WriteDrawing turns the collected data into one svg element, which WriteSvgDocument
 * and WriteHtmlDocument place beside the legend. Coordinates stay in drawing units with y up until
 * AppendPoint or the text matrix negates y as they are written. Drawing must be complete before a
 * document is written, since later shapes would not be in it.
 */
#include "view/svg_writer.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace orvin::view {
namespace {

// One full turn in radians, the unit of the arc angles.
constexpr double kTurn = 2.0 * std::numbers::pi;
// The legend's column at the right of the drawing, in pixels.
constexpr int kLegendWidth = 240;
constexpr int kLegendLine = 16;
// Crosses kept for the picture; further missing placements are only counted.
constexpr std::size_t kMaxCrosses = 100000;

std::string Number(double value) {
  std::string out;
  AppendNumber(out, value);
  return out;
}

// Path points go through here so that the change of y direction happens once; callers pass drawing
// coordinates and must not negate y themselves.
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

// Steps the hue by a fixed angle per layer number, so a layer has the same colour in the drawing
// and in the legend, whichever other layers exist. Layer 0 has hue 0 and gives 187, 27, 27. Layer
// 1 has hue 137.5, which falls in sector 2, and gives 27, 187, 74.
void LayerRgb(int layer, int rgb[3]) {
  double hue = std::fmod(layer * 137.507764, 360.0);
  // std::fmod keeps the sign of its first argument, so a negative layer number gives a negative
  // hue, which would pick a wrong sector below.
  if (hue < 0.0) hue += 360.0;
  // HSL with saturation 0.75 and lightness 0.42: dark enough on white.
  const double lightness = 0.42;
  // Comes to 0.84 * 0.75 = 0.63 for these constants.
  const double chroma = (1.0 - std::fabs(2.0 * lightness - 1.0)) * 0.75;
  const double h = hue / 60.0;
  // The middle channel, which rises from 0 to chroma across even sectors and falls back across odd
  // ones, so the colour has no jump at a sector's edge.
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
  // Lifts the three channels to the wanted lightness: 0.42 - 0.315 = 0.105. Channels thus lie
  // between 0.105 and 0.735, or 27 and 187 after scaling, and need no clamping.
  const double m = lightness - chroma / 2.0;
  rgb[0] = static_cast<int>(std::lround((r + m) * 255.0));
  rgb[1] = static_cast<int>(std::lround((g + m) * 255.0));
  rgb[2] = static_cast<int>(std::lround((b + m) * 255.0));
}

std::string LayerColour(int layer) {
  int rgb[3];
  LayerRgb(layer, rgb);
  // Holds '#', six hex digits and the terminator exactly. LayerRgb keeps each channel below 256,
  // so two digits are enough.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
  return text;
}

// Writes up to six decimals and drops the zeros at the end to keep the path data short: 1.5 gives
// "1.5" and 100 gives "100". An exponent is not written, whatever the size of the value.
void AppendNumber(std::string& out, double value) {
  char text[64];
  int length = std::snprintf(text, sizeof text, "%.6f", value);
  // A value too long for the buffer would be cut off in mid-number, so a plain 0 stands in for it.
  if (length <= 0 || length >= static_cast<int>(sizeof text)) {
    out += '0';
    return;
  }
  while (length > 0 && text[length - 1] == '0') --length;
  // The loop above stops at the point, so the zeros of a whole number survive: "100.000000"
  // becomes "100." and then "100".
  if (length > 0 && text[length - 1] == '.') --length;
  const std::string_view shown(text, static_cast<std::size_t>(length));
  // A tiny negative value such as -0.0000001 is printed as "-0.000000" and trimmed to "-0"; it is
  // written as "0".
  out += shown == "-0" ? std::string_view("0") : shown;
}

namespace {

// Copies text to the output as valid UTF-8, whatever bytes come in, and escapes the markup
// characters when `markup` is set. Input may mix UTF-8 and Latin-1, since the choice is made byte
// by byte: a lone 0xe9 becomes 0xc3 0xa9, while the pair 0xc3 0xa9 is copied as it stands.
void AppendCharacters(std::string& out, std::string_view text, bool markup) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (markup && c == '&') {
      out += "&amp;";
    } else if (markup && c == '<') {
      out += "&lt;";
    } else if (markup && c == '>') {
      out += "&gt;";
    } else if (markup && c == '"') {
      out += "&quot;";
    } else if (c < 32 || c == 127) {
      // XML 1.0 does not allow most control characters, not even as character references. Tabs and
      // line breaks become '?' here too.
      out += '?';
    } else if (c < 128) {
      out += static_cast<char>(c);
    } else {
      // A whole UTF-8 sequence stays; any other byte is a Latin-1 character.
      std::size_t extra = c >= 0xf0 && c < 0xf5 ? 3 : c >= 0xe0 && c < 0xf0 ? 2 : c >= 0xc2 && c < 0xe0 ? 1 : 0;
      // The sequence must end inside the text, so the loop below cannot read past it.
      bool whole = extra > 0 && i + extra < text.size();
      for (std::size_t k = 1; whole && k <= extra; ++k) {
        // Following bytes of a UTF-8 sequence have the form 10xxxxxx.
        whole = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
      }
      if (whole && extra >= 2) {
        // No overlong forms, surrogates or values past U+10FFFF.
        const unsigned char second = static_cast<unsigned char>(text[i + 1]);
        if (c == 0xe0 && second < 0xa0) whole = false;
        if (c == 0xed && second >= 0xa0) whole = false;
        if (c == 0xf0 && second < 0x90) whole = false;
        if (c == 0xf4 && second >= 0x90) whole = false;
      }
      if (whole) {
        out.append(text.substr(i, extra + 1));
        // Skips the bytes just copied; the loop's own ++i covers the first one. In the other
        // branch one byte is used up, and the next is judged afresh.
        i += extra;
      } else {
        // Splits the byte into its top two and lower six bits, which is the two-byte UTF-8 form
        // for U+0080 to U+00FF.
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
      }
    }
  }
}

}  // namespace

void AppendXmlText(std::string& out, std::string_view text) { AppendCharacters(out, text, true); }

void AppendUtf8(std::string& out, std::string_view text) { AppendCharacters(out, text, false); }

// MoveTo and LineTo keep `last` equal to the end of the path text, and Segment relies on that.
// Code that appends to `d` directly must set `last` itself, as Circle and Arc do.
void SvgCanvas::MoveTo(PathData& path, Point p) {
  path.d += 'M';
  AppendPoint(path.d, p);
  path.last = p;
}

void SvgCanvas::LineTo(PathData& path, Point p) {
  path.d += 'L';
  AppendPoint(path.d, p);
  path.last = p;
}

// Wide segments are grouped by their exact width because stroke-width belongs to a whole path
// element. Joining saves text and also lets the round line joins apply at the shared corner:
// (0,0)-(1,0) followed by (1,0)-(1,1) gives "M0 0L1 0L1 -1". The end points are compared exactly,
// before any rounding.
void SvgCanvas::Segment(int layer, Stroke stroke, Point a, Point b, double width) {
  extent_.Segment(layer, stroke, a, b, width);
  LayerPaths& paths = layers_[layer];
  PathData& path = stroke == Stroke::kWide     ? paths.wide[width]
                   : stroke == Stroke::kDashed ? paths.dashed
                                               : paths.line;
  // A segment that starts where the last one ended continues its path.
  if (a.x != path.last.x || a.y != path.last.y) MoveTo(path, a);
  LineTo(path, b);
}

void SvgCanvas::Dot(int layer, Point p) {
  extent_.Dot(layer, p);
  PathData& path = layers_[layer].dots;
  MoveTo(path, p);
  // A move alone paints nothing. A line of zero length with round caps paints a disc as wide as
  // the stroke, which WriteDrawing sets to 4 pixels.
  path.d += "h0";
}

void SvgCanvas::Circle(int layer, Point centre, double radius) {
  extent_.Circle(layer, centre, radius);
  PathData& path = layers_[layer].line;
  MoveTo(path, Point{centre.x + radius, centre.y});
  // SVG leaves out an arc whose two ends coincide, so a circle takes two halves: over the top to
  // the left side, then back underneath to the start.
  AppendArcTo(path.d, radius, true, true, Point{centre.x - radius, centre.y});
  AppendArcTo(path.d, radius, true, true, Point{centre.x + radius, centre.y});
  path.last = Point{centre.x + radius, centre.y};
}

// Draws from angle `from` to angle `to`, in radians, counter-clockwise when `ccw` is set. Equal
// angles mean the full circle, drawn in two halves for the same reason as in Circle.
void SvgCanvas::Arc(int layer, Point centre, double radius, double from, double to, bool ccw) {
  extent_.Arc(layer, centre, radius, from, to, ccw);
  PathData& path = layers_[layer].line;
  const Point start = OnCircle(centre, radius, from);
  MoveTo(path, start);
  if (from == to) {
    AppendArcTo(path.d, radius, true, ccw, OnCircle(centre, radius, from + std::numbers::pi));
    AppendArcTo(path.d, radius, true, ccw, start);
    path.last = start;
    return;
  }
  // The angle covered in the direction of travel, brought into the range above 0 up to a full
  // turn. From 0 to 3π/2 counter-clockwise it is 3π/2, more than half a turn, so the large-arc
  // flag is set. Clockwise it is -3π/2 + 2π = π/2, and the flag stays clear.
  double sweep = std::fmod(ccw ? to - from : from - to, kTurn);
  if (sweep <= 0.0) sweep += kTurn;
  const Point end = OnCircle(centre, radius, to);
  AppendArcTo(path.d, radius, sweep > std::numbers::pi, ccw, end);
  // Lets a segment that starts at exactly this computed point continue the path.
  path.last = end;
}

void SvgCanvas::Text(int layer, const Transform& frame, double height, std::string_view text) {
  extent_.Text(layer, frame, height, text);
  std::string& out = layers_[layer].texts;
  // The frame's plane has y up; the glyphs' has y down like SVG's.
  out += "<text transform=\"matrix(";
  // Flipping y on both sides of the transform negates b, c and f and leaves a, d and e as they
  // are. A quarter turn at (5, 7), with the values 0 1 -1 0 5 7, is written as 0 -1 1 0 5 -7.
  const double m[6] = {frame.a, -frame.b, -frame.c, frame.d, frame.e, -frame.f};
  for (int i = 0; i < 6; ++i) {
    if (i > 0) out += ' ';
    AppendNumber(out, m[i]);
  }
  out += ")\" font-size=\"";
  // The height is in the units of the frame's plane; the matrix scales it along with the glyphs.
  AppendNumber(out, height);
  out += "\">";
  AppendXmlText(out, text);
  out += "</text>\n";
}

// Appends one or more closed outlines to the layer's fill path. A set flag starts a new outline,
// so the first point needs one: flags 1 0 0 1 0 0 give "M L L Z M L L Z" with their points.
void SvgCanvas::Fill(int layer, const Point* points, const bool* starts, int count) {
  extent_.Fill(layer, points, starts, count);
  PathData& path = layers_[layer].fill;
  for (int i = 0; i < count; ++i) {
    if (starts[i]) {
      // Closes the outline before this one; the last outline is closed after the loop.
      if (i > 0) path.d += 'Z';
      MoveTo(path, points[i]);
    } else {
      LineTo(path, points[i]);
    }
  }
  if (count > 0) path.d += 'Z';
  // After 'Z' the pen is back at the start of the outline, not at the last point given. Infinity
  // equals no finite point, so nothing would continue from here by mistake.
  path.last = Point{HUGE_VAL, HUGE_VAL};
}

void SvgCanvas::Missing(Point at, std::string_view name) {
  extent_.Missing(at, name);
  // The name is copied, since the view passed in may end before the document is written.
  // Placements past the limit still count towards extent_.
  if (crosses_.size() < kMaxCrosses) crosses_.push_back(Cross{at, std::string(name)});
}

// Writes the drawing as a self-contained svg element of width by height pixels that shows `view`.
// It changes nothing in the canvas, so it can be called again with another view.
void SvgCanvas::WriteDrawing(OutputFile& out, const Box& view, int width, int height) const {
  std::string text;
  text += "<svg id=\"drawing\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
          std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"";
  AppendNumber(text, view.x0);
  text += ' ';
  // With y negated, the upper edge y1 becomes the smallest y: a view from 0 to 100 starts at -100
  // and is 100 high. The page's script splits this attribute at single blanks, so the four numbers
  // must stay separated that way.
  AppendNumber(text, -view.y1);
  text += ' ';
  AppendNumber(text, view.x1 - view.x0);
  text += ' ';
  AppendNumber(text, view.y1 - view.y0);
  text += "\">\n";
  out.Write(text);
  // The non-scaling stroke keeps thin lines one pixel wide at any zoom. Wide paths leave it out,
  // so their width is in drawing units and grows with the picture.
  constexpr std::string_view kThin =
      "fill=\"none\" stroke-width=\"1\" vector-effect=\"non-scaling-stroke\" "
      "stroke-linecap=\"round\" stroke-linejoin=\"round\"";
  for (const auto& [layer, paths] : layers_) {
    const std::string colour = LayerColour(layer);
    // The id is the bare layer number, which the page's script looks up to show or hide the group.
    // The colour is set here once, and the elements inside inherit it unless they say "none".
    out.Write("<g id=\"" + std::to_string(layer) + "\" class=\"layer\" stroke=\"" + colour +
              "\" fill=\"" + colour + "\">\n");
    // SVG paints in document order, so within a layer the fills come first and lie beneath its
    // lines, dots and texts.
    if (!paths.fill.d.empty()) {
      out.Write("<path class=\"fill\" stroke=\"none\" d=\"");
      out.Write(paths.fill.d);
      out.Write("\"/>\n");
    }
    for (const auto& [band, path] : paths.wide) {
      out.Write("<path class=\"wide\" fill=\"none\" stroke-width=\"" + Number(band) +
                "\" stroke-linecap=\"round\" stroke-linejoin=\"round\" d=\"");
      out.Write(path.d);
      out.Write("\"/>\n");
    }
    if (!paths.line.d.empty()) {
      out.Write("<path class=\"line\" ");
      out.Write(kThin);
      out.Write(" d=\"");
      out.Write(paths.line.d);
      out.Write("\"/>\n");
    }
    if (!paths.dashed.d.empty()) {
      out.Write("<path class=\"dashed\" ");
      out.Write(kThin);
      out.Write(" stroke-dasharray=\"6 4\" d=\"");
      out.Write(paths.dashed.d);
      out.Write("\"/>\n");
    }
    if (!paths.dots.d.empty()) {
      out.Write(
          "<path class=\"dots\" fill=\"none\" stroke-width=\"4\" "
          "vector-effect=\"non-scaling-stroke\" stroke-linecap=\"round\" d=\"");
      out.Write(paths.dots.d);
      out.Write("\"/>\n");
    }
    if (!paths.texts.empty()) {
      out.Write("<g class=\"text\" stroke=\"none\" font-family=\"sans-serif\">\n");
      out.Write(paths.texts);
      out.Write("</g>\n");
    }
    out.Write("</g>\n");
  }
  if (!crosses_.empty()) {
    // Each cross spans 3 % of the view's larger side.
    const double arm = 0.015 * std::max(view.x1 - view.x0, view.y1 - view.y0);
    std::string d;
    std::string titles;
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
    out.Write("<g id=\"missing\" stroke=\"#ff0000\">\n<title>missing: ");
    std::string names;
    std::string previous;
    for (const Cross& cross : crosses_) {
      // Lists a name once, however many crosses carry it. The line breaks on both sides make this
      // a match of whole names, so "AB" does not hide "A".
      if (names.find("\n" + cross.name + "\n") != std::string::npos) continue;
      names += "\n" + cross.name + "\n";
      // `previous` is empty just before the first name, which therefore gets no comma.
      if (!previous.empty()) titles += ", ";
      AppendXmlText(titles, cross.name);
      previous = cross.name;
    }
    out.Write(titles);
    out.Write("</title>\n<path class=\"cross\" ");
    out.Write(kThin);
    out.Write(" stroke-width=\"2\" d=\"");
    out.Write(d);
    out.Write("\"/>\n</g>\n");
  }
  out.Write("</svg>\n");
}

namespace {

// The legend's lines: what each says and, for a layer, its number.
struct LegendLine {
  std::string text;
  bool is_layer = false;
  int layer = 0;
  bool shown = true;
};

// Builds the legend as plain unescaped lines; WriteSvgDocument escapes them when it writes them.
// Knowing their number beforehand lets it set the height of the picture. legend.stats must be set,
// and legend.walker too once there are layers to list.
std::vector<LegendLine> LegendLines(const Legend& legend) {
  std::vector<LegendLine> lines;
  const WalkStats& stats = *legend.stats;
  lines.push_back({legend.title});
  lines.push_back({"records by kind"});
  for (std::size_t i = 0; i < kRecordKinds.size(); ++i) {
    const char kind = kRecordKinds[i];
    // Counts are indexed by the kind's letter, while the names go by position in kRecordKinds.
    lines.push_back({std::string(1, kind) + " " + std::string(kRecordKindNames[i]) + "  " +
                     std::to_string(stats.kinds[static_cast<unsigned char>(kind)])});
  }
  lines.push_back({"records by layer"});
  for (const auto& [layer, count] : stats.layers) {
    LegendLine line{"layer " + std::to_string(layer) + "  " + std::to_string(count), true, layer,
                    legend.walker->Shows(layer)};
    if (!line.shown) line.text += "  (hidden)";
    lines.push_back(line);
  }
  if (!stats.missing.empty()) {
    lines.push_back({"missing names"});
    for (const auto& [name, count] : stats.missing) {
      lines.push_back({name + "  " + std::to_string(count)});
    }
  }
  if (stats.bad_lines > 0) {
    lines.push_back({"lines that are not records  " + std::to_string(stats.bad_lines)});
  }
  if (!stats.warnings.empty()) {
    lines.push_back({"warnings  " + std::to_string(stats.warnings.size())});
  }
  return lines;
}

}  // namespace

void WriteSvgDocument(OutputFile& out, const SvgCanvas& canvas, const Legend& legend,
                      const Box& view, int width, int height) {
  const std::vector<LegendLine> lines = LegendLines(legend);
  // One step per line and two spare ones for the margins. With 20 lines this is 352 pixels, and
  // the last baseline lies at 20 + 19 * 16 = 324.
  const int legend_height = static_cast<int>(lines.size()) * kLegendLine + 2 * kLegendLine;
  // A long legend makes the picture taller; the drawing keeps its own height at the top.
  const int total_height = std::max(height, legend_height);
  const int total_width = width + kLegendWidth;
  out.Write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  out.Write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(total_width) +
            "\" height=\"" + std::to_string(total_height) + "\" viewBox=\"0 0 " +
            std::to_string(total_width) + " " + std::to_string(total_height) + "\">\n");
  out.Write("<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n");
  // The nested svg element has its own viewBox, so the drawing is in drawing units while the
  // legend around it uses pixels.
  canvas.WriteDrawing(out, view, width, height);
  std::string text = "<g id=\"legend\" font-family=\"sans-serif\" font-size=\"12\" fill=\"#000000\">\n";
  text += "<rect x=\"" + std::to_string(width) + "\" width=\"" + std::to_string(kLegendWidth) +
          "\" height=\"" + std::to_string(total_height) + "\" fill=\"#f4f4f4\"/>\n";
  int y = kLegendLine + 4;
  for (const LegendLine& line : lines) {
    const int x = width + 12;
    // Layer lines carry a colour sample that stands on the text's baseline, and their text moves
    // 16 pixels to the right to make room for it.
    if (line.is_layer) {
      text += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y - 10) +
              "\" width=\"10\" height=\"10\" fill=\"" + LayerColour(line.layer) + "\"/>\n";
    }
    text += "<text x=\"" + std::to_string(line.is_layer ? x + 16 : x) + "\" y=\"" +
            std::to_string(y) + "\">";
    AppendXmlText(text, line.text);
    text += "</text>\n";
    y += kLegendLine;
  }
  text += "</g>\n</svg>\n";
  out.Write(text);
}

// Places the same svg element inline in a page, where the script can reach it. The legend is made
// of tables here rather than of LegendLines, because the layers need check boxes.
void WriteHtmlDocument(OutputFile& out, const SvgCanvas& canvas, const Legend& legend,
                       const Box& view, int width, int height) {
  std::string head = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
  AppendXmlText(head, legend.title);
  head +=
      "</title>\n<style>\n"
      "body{margin:0;display:flex;font:13px sans-serif;background:#ffffff}\n"
      "#view{flex:none;overflow:hidden;cursor:grab;background:#ffffff}\n"
      "#view svg{display:block}\n"
      "#legend{padding:8px 12px;background:#f4f4f4;min-width:220px}\n"
      "#legend h2{font-size:13px;margin:10px 0 4px}\n"
      "#legend td{padding:0 6px 0 0}\n"
      ".swatch{display:inline-block;width:10px;height:10px}\n"
      "</style>\n</head>\n<body>\n<div id=\"view\" tabindex=\"0\">\n";
  out.Write(head);
  canvas.WriteDrawing(out, view, width, height);
  std::string text = "</div>\n<div id=\"legend\">\n<h1 style=\"font-size:14px\">";
  AppendXmlText(text, legend.title);
  text += "</h1>\n<h2>records by kind</h2>\n<table>\n";
  const WalkStats& stats = *legend.stats;
  for (std::size_t i = 0; i < kRecordKinds.size(); ++i) {
    const char kind = kRecordKinds[i];
    text += "<tr><td>" + std::string(1, kind) + "</td><td>" + std::string(kRecordKindNames[i]) +
            "</td><td>" + std::to_string(stats.kinds[static_cast<unsigned char>(kind)]) +
            "</td></tr>\n";
  }
  text += "</table>\n<h2>layers</h2>\n<table>\n";
  for (const auto& [layer, count] : stats.layers) {
    const std::string number = std::to_string(layer);
    const bool shown = legend.walker->Shows(layer);
    // The prefix "show-" keeps the box's id apart from the drawing group's, which is the bare
    // number. A layer the walker does not show gets an unticked, disabled box, so the script
    // cannot switch it on.
    text += "<tr><td><input type=\"checkbox\" id=\"show-" + number + "\" data-layer=\"" + number +
            "\"" + (shown ? " checked" : " disabled") + "></td><td><span class=\"swatch\" style=\"background:" +
            LayerColour(layer) + "\"></span></td><td><label for=\"show-" + number + "\">layer " +
            number + "</label></td><td>" + std::to_string(count) + (shown ? "" : " (hidden)") +
            "</td></tr>\n";
  }
  text += "</table>\n";
  if (!stats.missing.empty()) {
    text += "<h2>missing names</h2>\n<table>\n";
    for (const auto& [name, count] : stats.missing) {
      text += "<tr><td>";
      AppendXmlText(text, name);
      text += "</td><td>" + std::to_string(count) + "</td></tr>\n";
    }
    text += "</table>\n";
  }
  if (!stats.warnings.empty()) {
    text += "<h2>warnings</h2>\n<ul>\n";
    for (const std::string& warning : stats.warnings) {
      text += "<li>";
      AppendXmlText(text, warning);
      text += "</li>\n";
    }
    text += "</ul>\n";
  }
  // The script pans and zooms by changing the viewBox alone; the path data stays untouched. SVG
  // fits the view box into the element by its tighter side and centres it, so a pixel is worth the
  // larger of the two ratios. Zooming keeps the point under the pointer fixed: at factor 0.8 its
  // distance to each edge of the box shrinks to 0.8. The wheel listener is registered as not
  // passive, since preventDefault would otherwise have no effect and the page would scroll. A
  // listed layer without a group in the drawing is ignored.
  text +=
      "<p>Drag or arrow keys: pan. Wheel or + and -: zoom. 0: the whole drawing.</p>\n"
      "</div>\n<script>\n"
      "(function () {\n"
      "  var svg = document.getElementById('drawing');\n"
      "  var view = document.getElementById('view');\n"
      "  var home = svg.getAttribute('viewBox').split(' ').map(Number);\n"
      "  var box = home.slice();\n"
      "  function show() { svg.setAttribute('viewBox', box.join(' ')); }\n"
      "  function unitsPerPixel() {\n"
      "    var r = svg.getBoundingClientRect();\n"
      "    return Math.max(box[2] / r.width, box[3] / r.height);\n"
      "  }\n"
      "  function zoom(factor, px, py) {\n"
      "    var r = svg.getBoundingClientRect();\n"
      "    var u = unitsPerPixel();\n"
      "    var cx = box[0] + box[2] / 2 + (px - r.width / 2) * u;\n"
      "    var cy = box[1] + box[3] / 2 + (py - r.height / 2) * u;\n"
      "    box[0] = cx - (cx - box[0]) * factor; box[1] = cy - (cy - box[1]) * factor;\n"
      "    box[2] *= factor; box[3] *= factor; show();\n"
      "  }\n"
      "  function pan(dx, dy) {\n"
      "    var u = unitsPerPixel();\n"
      "    box[0] -= dx * u; box[1] -= dy * u; show();\n"
      "  }\n"
      "  var rect = function () { return svg.getBoundingClientRect(); };\n"
      "  view.addEventListener('wheel', function (e) {\n"
      "    e.preventDefault();\n"
      "    var r = rect();\n"
      "    zoom(e.deltaY < 0 ? 1 / 1.25 : 1.25, e.clientX - r.left, e.clientY - r.top);\n"
      "  }, {passive: false});\n"
      "  var drag = null;\n"
      "  view.addEventListener('mousedown', function (e) { drag = [e.clientX, e.clientY]; view.focus(); });\n"
      "  window.addEventListener('mouseup', function () { drag = null; });\n"
      "  window.addEventListener('mousemove', function (e) {\n"
      "    if (!drag) return;\n"
      "    pan(e.clientX - drag[0], e.clientY - drag[1]); drag = [e.clientX, e.clientY];\n"
      "  });\n"
      "  document.addEventListener('keydown', function (e) {\n"
      "    var r = rect(), step = 50;\n"
      "    if (e.key === '+' || e.key === '=') zoom(1 / 1.25, r.width / 2, r.height / 2);\n"
      "    else if (e.key === '-') zoom(1.25, r.width / 2, r.height / 2);\n"
      "    else if (e.key === '0') { box = home.slice(); show(); }\n"
      "    else if (e.key === 'ArrowLeft') pan(step, 0);\n"
      "    else if (e.key === 'ArrowRight') pan(-step, 0);\n"
      "    else if (e.key === 'ArrowUp') pan(0, step);\n"
      "    else if (e.key === 'ArrowDown') pan(0, -step);\n"
      "    else return;\n"
      "    e.preventDefault();\n"
      "  });\n"
      "  var boxes = document.querySelectorAll('#legend input[data-layer]');\n"
      "  for (var i = 0; i < boxes.length; ++i) {\n"
      "    boxes[i].addEventListener('change', function (e) {\n"
      "      var group = document.getElementById(e.target.getAttribute('data-layer'));\n"
      "      if (group) group.style.display = e.target.checked ? '' : 'none';\n"
      "    });\n"
      "  }\n"
      "})();\n"
      "</script>\n</body>\n</html>\n";
  out.Write(text);
}

}  // namespace orvin::view
