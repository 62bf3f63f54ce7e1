// The drawing as SVG. The SvgCanvas gathers the path data of each layer and
// style as the shapes come, so the picture has one path per layer and style
// (not one element per record) and one group per layer, whatever the order of
// the records; the <svg> element is written once the walk is over and the
// extent known.
#pragma once

#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/output_file.h"
#include "view/canvas.h"
#include "view/extent.h"
#include "view/layer_style.h"

namespace orvin::view {

/// Appends a DXF-unit value with at most six decimals, trailing zeros dropped.
void AppendNumber(std::string& out, double value);

class SvgCanvas final : public Canvas {
 public:
  void Segment(int layer, Stroke stroke, Point a, Point b, double width) override;
  void Dot(int layer, Point p) override;
  void Circle(int layer, Point centre, double radius) override;
  void Arc(int layer, Point centre, double radius, double from, double to, bool ccw) override;
  void Text(int layer, const Transform& frame, double height, std::string_view text) override;
  void Fill(int layer, const Point* points, const bool* starts, int count) override;
  void Missing(Point at, std::string_view name) override;

  [[nodiscard]] const Box& extent() const { return extent_.box(); }

  /// Writes the drawing as one <svg> element: the view box `view` shown at
  /// the picture's size, one group per layer, the missing names' crosses.
  void WriteDrawing(OutputFile& out, const LayerStyles& styles, const Box& view, int width,
                    int height) const;

 private:
  /// The path data of one style, with the pen's last point for joining.
  struct PathData {
    std::string d;
    Point last{HUGE_VAL, HUGE_VAL};
  };
  struct LayerPaths {
    PathData fill, line, dashed, dots;
    std::map<double, PathData> wide;
    std::string texts;
  };
  struct Cross {
    Point at;
    std::string name;
  };
  static void MoveTo(PathData& path, Point p);
  static void LineTo(PathData& path, Point p);
  static void WriteLayer(OutputFile& out, int layer, const LayerPaths& paths,
                         const std::string& colour);
  void WriteCrosses(OutputFile& out, const Box& view) const;

  ExtentCanvas extent_;
  std::map<int, LayerPaths> layers_;
  std::vector<Cross> crosses_;
};

}  // namespace orvin::view
