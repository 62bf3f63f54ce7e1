/*
 * Finds the box around a drawing's shapes and fits it to a picture. ExtentCanvas merges each shape
 * into one running box, with arcs and texts boxed first by ArcBox and TextBox. Once the shapes are
 * in, ViewOfExtent pads that box, DefaultSize can derive a pixel size from the padded view, and
 * MapView gives the scale and origin for both.
 */
#include "view/extent.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/text_width.h"
#include "view/display_text.h"

namespace orvin::view {
namespace {

constexpr double kTurn = 2.0 * std::numbers::pi;

// The angle turned counter-clockwise from `from` to `to`, in (0, 2 pi]; equal
// angles make a whole turn.
double Sweep(double from, double to) {
  double sweep = std::fmod(to - from, kTurn);
  // fmod keeps the sign of its dividend: from 3 pi/2 to pi/2 gives -pi, which becomes pi here.
  if (sweep <= 0.0) sweep += kTurn;
  return sweep;
}

}  // namespace

Box ArcBox(Point centre, double radius, double from, double to, bool ccw) {
  // A clockwise arc covers the same points as the counter-clockwise one with its ends exchanged,
  // so one direction is enough below.
  if (!ccw) std::swap(from, to);
  Box box;
  box.Add(Point{centre.x + radius * std::cos(from), centre.y + radius * std::sin(from)});
  box.Add(Point{centre.x + radius * std::cos(to), centre.y + radius * std::sin(to)});
  const double sweep = Sweep(from, to);
  for (int quarter = 0; quarter < 4; ++quarter) {
    const double angle = quarter * (std::numbers::pi / 2.0);
    double turned = std::fmod(angle - from, kTurn);
    if (turned < 0.0) turned += kTurn;
    // An axis extreme counts only if it is met within the sweep: from 0 to 3 pi/4, the quarters at
    // 0 and pi/2 pass, pi does not.
    if (turned <= sweep) {
      box.Add(Point{centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
    }
  }
  return box;
}

Box TextBox(double height, std::string_view text) {
  // Along the baseline the advances of the text width model; across it,
  // DejaVu Sans in ems: descenders to 0.24 below the baseline, accented
  // capitals to 0.93 above it.
  const double em = FontSize(height);
  Box box;
  box.Add(Point{0.0, -0.24 * em});
  box.Add(Point{geometry::TextWidth(text, height), 0.93 * em});
  return box;
}

void ExtentCanvas::Segment(int, Stroke, Point a, Point b, double width) {
  const double half = width / 2.0;
  box_.Add(Point{std::min(a.x, b.x) - half, std::min(a.y, b.y) - half});
  box_.Add(Point{std::max(a.x, b.x) + half, std::max(a.y, b.y) + half});
}

void ExtentCanvas::Dot(int, Point p) { box_.Add(p); }

void ExtentCanvas::Circle(int, Point centre, double radius) {
  box_.Add(Point{centre.x - radius, centre.y - radius});
  box_.Add(Point{centre.x + radius, centre.y + radius});
}

void ExtentCanvas::Arc(int, Point centre, double radius, double from, double to, bool ccw) {
  box_.Add(ArcBox(centre, radius, from, to, ccw));
}

void ExtentCanvas::Text(int, const Transform& frame, double height, std::string_view text) {
  box_.Add(frame.Apply(TextBox(height, text)));
}

void ExtentCanvas::Fill(int, const Point* points, const bool*, int count) {
  // Contour starts don't matter here, since a hole cannot reach outside its points.
  for (int i = 0; i < count; ++i) box_.Add(points[i]);
}

void ExtentCanvas::Missing(Point at, std::string_view) { box_.Add(at); }

Box ViewOfExtent(const Box& extent) {
  if (extent.empty()) return Box{-1.0, -1.0, 1.0, 1.0};
  const double side = std::max(extent.x1 - extent.x0, extent.y1 - extent.y0);
  // A single point has no side to take 5 % of, and a zero margin would leave a view without area.
  const double margin = side > 0.0 ? 0.05 * side : 1.0;
  return Box{extent.x0 - margin, extent.y0 - margin, extent.x1 + margin, extent.y1 + margin};
}

PixelMap MapView(const Box& view, int width, int height) {
  PixelMap map;
  map.width = width;
  map.height = height;
  // Keeps a flat view from dividing by zero; the other axis then sets the scale.
  const double view_width = std::max(view.x1 - view.x0, 1e-300);
  const double view_height = std::max(view.y1 - view.y0, 1e-300);
  // The smaller scale lets both axes fit: a 10 by 5 view in 100 by 100 pixels gets 10, not 20.
  map.scale = std::min(width / view_width, height / view_height);
  // Centred along the axis that the box does not fill.
  map.x0 = (view.x0 + view.x1) / 2.0 - width / map.scale / 2.0;
  map.y1 = (view.y0 + view.y1) / 2.0 + height / map.scale / 2.0;
  return map;
}

void DefaultSize(const Box& view, int& width, int& height) {
  width = 1024;
  const double aspect = (view.y1 - view.y0) / (view.x1 - view.x0);
  // A view of zero width gives infinity or NaN, which falls back to a square picture.
  const double rows = std::isfinite(aspect) ? std::round(1024.0 * aspect) : 1024.0;
  height = static_cast<int>(std::clamp(rows, 16.0, 4096.0));
}

}  // namespace orvin::view
