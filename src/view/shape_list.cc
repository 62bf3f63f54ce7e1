#include "view/shape_list.h"

#include <algorithm>

namespace orvin::view {

ShapeList::Shape& ShapeList::Add(Kind kind, int layer) {
  Shape& shape = shapes_.emplace_back();
  shape.kind = kind;
  shape.layer = layer;
  return shape;
}

void ShapeList::Clear() {
  shapes_.clear();
  text_.clear();
  points_.clear();
  starts_.clear();
}

void ShapeList::Replay(Canvas& target) const {
  for (const Shape& s : shapes_) {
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
}

void ShapeList::Dot(int layer, Point p) {
  Shape& s = Add(Kind::kDot, layer);
  s.d[0] = p.x;
  s.d[1] = p.y;
}

void ShapeList::Circle(int layer, Point centre, double radius) {
  Shape& s = Add(Kind::kCircle, layer);
  s.d[0] = centre.x;
  s.d[1] = centre.y;
  s.d[2] = radius;
}

void ShapeList::Arc(int layer, Point centre, double radius, double from, double to, bool ccw) {
  Shape& s = Add(Kind::kArc, layer);
  s.ccw = ccw;
  s.d[0] = centre.x;
  s.d[1] = centre.y;
  s.d[2] = radius;
  s.d[3] = from;
  s.d[4] = to;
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
