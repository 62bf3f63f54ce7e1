// The extent of a drawing: a Canvas that only grows a box around every shape,
// and the mapping from a box of the drawing to the pixels of a picture.
#pragma once

#include "view/canvas.h"
#include "view/placement.h"

namespace orvin::view {

/// Grows a box around every shape it is given.
class ExtentCanvas final : public Canvas {
 public:
  void Segment(int layer, Stroke stroke, Point a, Point b, double width) override;
  void Dot(int layer, Point p) override;
  void Circle(int layer, Point centre, double radius) override;
  void Arc(int layer, Point centre, double radius, double from, double to, bool ccw) override;
  void Text(int layer, const Transform& frame, double height, std::string_view text) override;
  void Fill(int layer, const Point* points, const bool* starts, int count) override;
  void Missing(Point at, std::string_view name) override;

  [[nodiscard]] const Box& box() const { return box_; }
  /// Grows the box around another box (the extent of other shapes).
  void Add(const Box& box) { box_.Add(box); }

 private:
  Box box_;
};

/// The box around the arc's points (the circle's extreme points that it passes).
[[nodiscard]] Box ArcBox(Point centre, double radius, double from, double to, bool ccw);
/// The box that a text with capitals `height` tall takes in its own plane.
[[nodiscard]] Box TextBox(double height, std::string_view text);

/// The part of the drawing shown: the extent with a margin of 5 % of its larger
/// side on each side (one unit around a single point, or an empty drawing).
[[nodiscard]] Box ViewOfExtent(const Box& extent);

/// The picture's pixels for a box of the drawing: the box fills the picture
/// at one scale for both axes, centred along the other axis, y up.
struct PixelMap {
  int width = 0;
  int height = 0;
  double scale = 1.0;  // pixels per DXF unit
  double x0 = 0.0;     // the drawing's x at the picture's left edge
  double y1 = 0.0;     // the drawing's y at the picture's top edge

  [[nodiscard]] double X(double x) const { return (x - x0) * scale; }
  [[nodiscard]] double Y(double y) const { return (y1 - y) * scale; }
};
[[nodiscard]] PixelMap MapView(const Box& view, int width, int height);

/// The picture's size when none is asked for: 1024 pixels across and the
/// height that keeps the view's aspect (between 16 and 4096 pixels).
void DefaultSize(const Box& view, int& width, int& height);

}  // namespace orvin::view
