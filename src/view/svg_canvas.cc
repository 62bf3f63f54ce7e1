#include "view/svg_canvas.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string_view>
#include <algorithm>

#include "view/display_text.h"

namespace orvin::view {
namespace {

constexpr double kTurn = 2.0 * std::numbers::pi;
// Crosses kept for the picture; further missing placements are only counted.
constexpr std::size_t kMaxCrosses = 100000;
// The style of the thin strokes.
constexpr std::string_view kThin =
    "fill=\"none\" stroke-width=\"1\" vector-effect=\"non-scaling-stroke\" "
    "stroke-linecap=\"round\" stroke-linejoin=\"round\"";

std::string Number(double value) {
  std::string out;
  AppendNumber(out, value);
  return out;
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
  char text[64];
  int length = std::snprintf(text, sizeof text, "%.6f", value);
  if (length <= 0 || length >= static_cast<int>(sizeof text)) {
    out += '0';
    return;
  }
  while (length > 0 && text[length - 1] == '0') --length;
  if (length > 0 && text[length - 1] == '.') --length;
  const std::string_view shown(text, static_cast<std::size_t>(length));
  out += shown == "-0" ? std::string_view("0") : shown;
}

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
  path.d += "h0";
}

void SvgCanvas::Circle(int layer, Point centre, double radius) {
  extent_.Circle(layer, centre, radius);
  PathData& path = layers_[layer].line;
  MoveTo(path, Point{centre.x + radius, centre.y});
  AppendArcTo(path.d, radius, true, true, Point{centre.x - radius, centre.y});
  AppendArcTo(path.d, radius, true, true, Point{centre.x + radius, centre.y});
  path.last = Point{centre.x + radius, centre.y};
}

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
  double sweep = std::fmod(ccw ? to - from : from - to, kTurn);
  if (sweep <= 0.0) sweep += kTurn;
  const Point end = OnCircle(centre, radius, to);
  AppendArcTo(path.d, radius, sweep > std::numbers::pi, ccw, end);
  path.last = end;
}

void SvgCanvas::Text(int layer, const Transform& frame, double height, std::string_view text) {
  extent_.Text(layer, frame, height, text);
  std::string& out = layers_[layer].texts;
  // The frame's plane has y up; the glyphs' has y down like SVG's.
  out += "<text transform=\"matrix(";
  const double m[6] = {frame.a, -frame.b, -frame.c, frame.d, frame.e, -frame.f};
  for (int i = 0; i < 6; ++i) {
    if (i > 0) out += ' ';
    AppendNumber(out, m[i]);
  }
  out += ")\" font-size=\"";
  AppendNumber(out, height);
  out += "\">";
  AppendXmlText(out, text);
  out += "</text>\n";
}

void SvgCanvas::Fill(int layer, const Point* points, const bool* starts, int count) {
  extent_.Fill(layer, points, starts, count);
  PathData& path = layers_[layer].fill;
  for (int i = 0; i < count; ++i) {
    if (starts[i]) {
      if (i > 0) path.d += 'Z';
      MoveTo(path, points[i]);
    } else {
      LineTo(path, points[i]);
    }
  }
  if (count > 0) path.d += 'Z';
  path.last = Point{HUGE_VAL, HUGE_VAL};
}

void SvgCanvas::Missing(Point at, std::string_view name) {
  extent_.Missing(at, name);
  if (crosses_.size() < kMaxCrosses) crosses_.push_back(Cross{at, std::string(name)});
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
  for (const auto& [layer, paths] : layers_) WriteLayer(out, layer, paths, styles.Hex(layer));
  if (!crosses_.empty()) WriteCrosses(out, view);
  out.Write("</svg>\n");
}

void SvgCanvas::WriteLayer(OutputFile& out, int layer, const LayerPaths& paths,
                           const std::string& colour) {
  out.Write("<g id=\"" + std::to_string(layer) + "\" class=\"layer\" stroke=\"" + colour +
            "\" fill=\"" + colour + "\">\n");
  auto write_path = [&out](std::string_view start, const std::string& d) {
    out.Write(start);
    out.Write(d);
    out.Write("\"/>\n");
  };
  if (!paths.fill.d.empty()) write_path("<path class=\"fill\" stroke=\"none\" d=\"", paths.fill.d);
  for (const auto& [band, path] : paths.wide) {
    write_path("<path class=\"wide\" fill=\"none\" stroke-width=\"" + Number(band) +
                   "\" stroke-linecap=\"round\" stroke-linejoin=\"round\" d=\"",
               path.d);
  }
  if (!paths.line.d.empty()) {
    write_path("<path class=\"line\" " + std::string(kThin) + " d=\"", paths.line.d);
  }
  if (!paths.dashed.d.empty()) {
    write_path("<path class=\"dashed\" " + std::string(kThin) + " stroke-dasharray=\"6 4\" d=\"",
               paths.dashed.d);
  }
  if (!paths.dots.d.empty()) {
    write_path(
        "<path class=\"dots\" fill=\"none\" stroke-width=\"4\" "
        "vector-effect=\"non-scaling-stroke\" stroke-linecap=\"round\" d=\"",
        paths.dots.d);
  }
  if (!paths.texts.empty()) {
    out.Write("<g class=\"text\" stroke=\"none\" font-family=\"sans-serif\">\n");
    out.Write(paths.texts);
    out.Write("</g>\n");
  }
  out.Write("</g>\n");
}

void SvgCanvas::WriteCrosses(OutputFile& out, const Box& view) const {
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
  out.Write("<g id=\"missing\" stroke=\"#ff0000\">\n<title>missing: ");
  std::string titles;
  std::string names;
  for (const Cross& cross : crosses_) {
    if (names.find("\n" + cross.name + "\n") != std::string::npos) continue;
    names += "\n" + cross.name + "\n";
    if (!titles.empty()) titles += ", ";
    AppendXmlText(titles, cross.name);
  }
  out.Write(titles);
  out.Write("</title>\n<path class=\"cross\" ");
  out.Write(kThin);
  out.Write(" stroke-width=\"2\" d=\"");
  out.Write(d);
  out.Write("\"/>\n</g>\n");
}

}  // namespace orvin::view
