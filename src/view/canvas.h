// What the drawing walker hands to a back end: the drawn shapes in DXF units,
// with every placement already applied, one call per shape. Calls are per
// record, never per character, so a virtual call is cheap enough here.
#pragma once

#include <string_view>

#include "view/placement.h"

namespace orvin::view {

/// How a segment is stroked.
enum class Stroke : unsigned char {
  kLine,    // "l": a thin line
  kDashed,  // "e": a thin dashed line
  kWide,    // "r": a band of the record's width with round caps
};

/// A receiver of drawn shapes. Coordinates are DXF units, y up.
class Canvas {
 public:
  virtual ~Canvas() = default;

  /// A straight segment; `width` (DXF units) counts for kWide only.
  virtual void Segment(int layer, Stroke stroke, Point a, Point b, double width) = 0;
  /// A point record, drawn as a dot of a fixed size on the screen.
  virtual void Dot(int layer, Point p) = 0;
  virtual void Circle(int layer, Point centre, double radius) = 0;
  /// The arc from angle `from` to angle `to` (radians, from the x axis),
  /// counter-clockwise when `ccw`, else clockwise. Equal angles: the whole circle.
  virtual void Arc(int layer, Point centre, double radius, double from, double to, bool ccw) = 0;
  /// A text: `frame` maps the text's own plane (baseline along x, glyphs up
  /// along y, one unit a DXF unit, the insertion point at 0) to the drawing;
  /// its capitals are `height` tall (note [capital height]), its escapes decoded.
  virtual void Text(int layer, const Transform& frame, double height, std::string_view text) = 0;
  /// Fills the closed outlines through `points`: a point with `starts` set
  /// begins a new outline.
  virtual void Fill(int layer, const Point* points, const bool* starts, int count) = 0;
  /// A placement whose file is missing, drawn as a marked cross.
  virtual void Missing(Point at, std::string_view name) = 0;
};

}  // namespace orvin::view
