// A Canvas that keeps the shapes it is given, in order, to hand them to
// another Canvas later: the batches that the drawing thread of the PNG
// takes, and the shapes of a part of the records walked on a thread.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "view/canvas.h"
#include "view/extent.h"

namespace orvin::view {

/// The rows a band of a picture draws: a hairline shape off them is left
/// out while no batch is pending (*pending == 0; note [shapes off the band]).
struct RowWindow {
  double top = 0.0;
  double bottom = 0.0;
  const int* pending = nullptr;
};

class ShapeList final : public Canvas {
 public:
  /// Keeps, for the hairline shapes, the rows of `map` they reach, for
  /// Replay() with a RowWindow.
  /// A dot's reach in pixels, the PNG canvas's.
  static constexpr double kDotReach = 2.5;

  void SetMap(const PixelMap& map) {
    map_ = map;
    has_map_ = true;
  }
  void Segment(int layer, Stroke stroke, Point a, Point b, double width) override;
  void Dot(int layer, Point p) override;
  void Circle(int layer, Point centre, double radius) override;
  void Arc(int layer, Point centre, double radius, double from, double to, bool ccw) override;
  void Text(int layer, const Transform& frame, double height, std::string_view text) override;
  /// Keeps at most 256 points of a fill.
  void Fill(int layer, const Point* points, const bool* starts, int count) override;
  void Missing(Point at, std::string_view name) override;

  /// Hands every shape kept to `target`, in order; with `rows`, the
  /// hairline shapes off them while no batch is pending are left out.
  void Replay(Canvas& target, const RowWindow* rows = nullptr) const;
  void Clear();
  void Reserve(std::size_t shapes) { shapes_.reserve(shapes); }

  [[nodiscard]] bool empty() const { return shapes_.empty(); }
  [[nodiscard]] std::size_t shapes() const { return shapes_.size(); }
  [[nodiscard]] std::size_t text_bytes() const { return text_.size(); }
  [[nodiscard]] std::size_t points() const { return points_.size(); }

 private:
  enum class Kind : unsigned char { kSegment, kDot, kCircle, kArc, kText, kFill, kMissing };
  struct Shape {
    Kind kind;
    Stroke stroke;
    bool ccw;
    int layer;
    double d[7];
    std::uint32_t begin;  // of the text or the points
    std::uint32_t size;
    // A hairline shape's rows of the map (a line's ends, a dot's or an
    // arc's reach), as the PNG canvas works them out; else all rows.
    double low = -HUGE_VAL;
    double high = HUGE_VAL;
  };
  Shape& Add(Kind kind, int layer);
  void ArcRows(Shape& s) const;

  PixelMap map_;
  bool has_map_ = false;
  std::vector<Shape> shapes_;
  std::string text_;
  std::vector<Point> points_;
  std::vector<bool> starts_;
};

}  // namespace orvin::view
