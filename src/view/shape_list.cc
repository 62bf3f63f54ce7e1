/*
 * Records drawing calls as fixed-size entries and issues them again in Replay(). Texts, names and
 * fill points lie in shared buffers, which an entry refers to by offset and size, so they may move
 * as they grow. If a map is set before shapes are added, hairline segments, dots, circles and arcs
 * also note the rows they reach, by which Replay() can pass over those outside a window.
 */
#include "view/shape_list.h"

#include <algorithm>

namespace orvin::view {

// The reference holds only until the next Add(), which may move the vector. low and high start at
// the infinities, so a shape whose rows are not set is not left out.
ShapeList::Shape& ShapeList::Add(Kind kind, int layer) {
  Shape& shape = shapes_.emplace_back();
  shape.kind = kind;
  shape.layer = layer;
  return shape;
}

// Needs d[1] and d[2] set. An arc counts as its whole circle, with a row to spare: centre row 100
// and radius 20 pixels give 79 to 121.
void ShapeList::ArcRows(Shape& s) const {
  if (!has_map_) return;
  const double y = map_.Y(s.d[1]), r = s.d[2] * map_.scale;
  s.low = y - r - 1.0;
  s.high = y + r + 1.0;
}

void ShapeList::Clear() {
  shapes_.clear();
  text_.clear();
  points_.clear();
  starts_.clear();
}

void ShapeList::Replay(Canvas& target, const RowWindow* rows) const {
  for (const Shape& s : shapes_) {
    // A shape touching the window's edge is kept: with bottom 199 and nothing pending, low 199 is
    // drawn and low 199.5 is not.
    if (rows != nullptr && *rows->pending == 0 && (s.high < rows->top || s.low > rows->bottom)) {
      continue;
    }
    const double* d = s.d;
    switch (s.kind) {
      case Kind::kSegment:
        target.Segment(s.layer, s.stroke, Point{d[0], d[1]}, Point{d[2], d[3]}, d[4]);
        break;
      case Kind::kDot:
        target.Dot(s.layer, Point{d[0], d[1]});
        break;
      case Kind::kCircle:
        target.Circle(s.layer, Point{d[0], d[1]}, d[2]);
        break;
      case Kind::kArc:
        target.Arc(s.layer, Point{d[0], d[1]}, d[2], d[3], d[4], s.ccw);
        break;
      case Kind::kText:
        target.Text(s.layer, Transform{d[0], d[1], d[2], d[3], d[4], d[5]}, d[6],
                     std::string_view(text_).substr(s.begin, s.size));
        break;
      case Kind::kFill: {
        // starts_ packs its bits, so it has no bool array to pass on; 256 matches the cap in
        // Fill().
        bool starts[256];
        const int count = static_cast<int>(std::min<std::uint32_t>(s.size, 256));
        for (int i = 0; i < count; ++i) starts[i] = starts_[s.begin + static_cast<unsigned>(i)];
        target.Fill(s.layer, points_.data() + s.begin, starts, count);
        break;
      }
      case Kind::kMissing:
        target.Missing(Point{d[0], d[1]}, std::string_view(text_).substr(s.begin, s.size));
        break;
    }
  }
}

void ShapeList::Segment(int layer, Stroke stroke, Point a, Point b, double width) {
  Shape& s = Add(Kind::kSegment, layer);
  s.stroke = stroke;
  s.d[0] = a.x;
  s.d[1] = a.y;
  s.d[2] = b.x;
  s.d[3] = b.y;
  s.d[4] = width;
  // Wide segments over 1.5 pixels keep all rows: at scale 0.01 a width of 100 is 1 pixel and gets
  // rows, while 200 is 2 and does not.
  if (has_map_ && (stroke != Stroke::kWide || width * map_.scale <= 1.5)) {
    const double y0 = map_.Y(a.y), y1 = map_.Y(b.y);
    s.low = std::min(y0, y1);
    s.high = std::max(y0, y1);
  }
}

void ShapeList::Dot(int layer, Point p) {
  Shape& s = Add(Kind::kDot, layer);
  s.d[0] = p.x;
  s.d[1] = p.y;
  if (has_map_) {
    const double y = map_.Y(p.y);
    s.low = y - kDotReach;
    s.high = y + kDotReach;
  }
}

void ShapeList::Circle(int layer, Point centre, double radius) {
  Shape& s = Add(Kind::kCircle, layer);
  s.d[0] = centre.x;
  s.d[1] = centre.y;
  s.d[2] = radius;
  ArcRows(s);
}

void ShapeList::Arc(int layer, Point centre, double radius, double from, double to, bool ccw) {
  Shape& s = Add(Kind::kArc, layer);
  s.ccw = ccw;
  s.d[0] = centre.x;
  s.d[1] = centre.y;
  s.d[2] = radius;
  s.d[3] = from;
  s.d[4] = to;
  ArcRows(s);
}

void ShapeList::Text(int layer, const Transform& frame, double height, std::string_view text) {
  Shape& s = Add(Kind::kText, layer);
  s.d[0] = frame.a;
  s.d[1] = frame.b;
  s.d[2] = frame.c;
  s.d[3] = frame.d;
  s.d[4] = frame.e;
  s.d[5] = frame.f;
  s.d[6] = height;
  s.begin = static_cast<std::uint32_t>(text_.size());
  s.size = static_cast<std::uint32_t>(text.size());
  text_.append(text);
}

void ShapeList::Fill(int layer, const Point* points, const bool* starts, int count) {
  Shape& s = Add(Kind::kFill, layer);
  s.begin = static_cast<std::uint32_t>(points_.size());
  // A negative count keeps no points, and 300 keeps the first 256. points_ and starts_ grow
  // together, so begin serves both.
  s.size = static_cast<std::uint32_t>(std::clamp(count, 0, 256));
  for (std::uint32_t i = 0; i < s.size; ++i) {
    points_.push_back(points[i]);
    starts_.push_back(starts[i]);
  }
}

void ShapeList::Missing(Point at, std::string_view name) {
  Shape& s = Add(Kind::kMissing, 0);
  s.d[0] = at.x;
  s.d[1] = at.y;
  s.begin = static_cast<std::uint32_t>(text_.size());
  s.size = static_cast<std::uint32_t>(name.size());
  text_.append(name);
}

}  // namespace orvin::view
