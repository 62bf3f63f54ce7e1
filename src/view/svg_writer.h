// SVG output. The SvgCanvas gathers the path data of each layer and style as
// the shapes come, so the picture has one path per layer and style (not one
// element per record) and one group per layer, whatever the order of the
// records; the document is written once the walk is over and the extent known.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "view/canvas.h"
#include "view/drawing_walker.h"
#include "view/extent.h"
#include "view/output_file.h"

namespace orvin::view {

/// A layer's colour as "#rrggbb": hues a golden angle apart, so that layers
/// with near numbers differ.
[[nodiscard]] std::string LayerColour(int layer);
/// Red, green and blue of LayerColour, each 0..255.
void LayerRgb(int layer, int rgb[3]);

/// Appends a DXF-unit value with at most six decimals, trailing zeros dropped.
void AppendNumber(std::string& out, double value);
/// Appends text as XML character data: markup characters escaped, control
/// characters shown as '?', bytes that are not UTF-8 taken as Latin-1.
void AppendXmlText(std::string& out, std::string_view text);
/// Appends text as UTF-8 in the same way, without the escapes.
void AppendUtf8(std::string& out, std::string_view text);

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
  void WriteDrawing(OutputFile& out, const Box& view, int width, int height) const;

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
  static void MoveTo(PathData& path, Point p);
  static void LineTo(PathData& path, Point p);

  ExtentCanvas extent_;
  std::map<int, LayerPaths> layers_;
  struct Cross {
    Point at;
    std::string name;
  };
  std::vector<Cross> crosses_;
};

/// What the legend shows.
struct Legend {
  std::string title;
  const WalkStats* stats = nullptr;
  const DrawingWalker* walker = nullptr;  // which layers are shown
};

/// Writes the standalone SVG document: the drawing at the left, the legend
/// (records by kind, by layer, the missing names) at its right.
void WriteSvgDocument(OutputFile& out, const SvgCanvas& canvas, const Legend& legend,
                      const Box& view, int width, int height);

/// Writes the self-contained HTML page: the drawing inline with pan and zoom
/// by mouse and keys, and the legend with a check box per layer.
void WriteHtmlDocument(OutputFile& out, const SvgCanvas& canvas, const Legend& legend,
                       const Box& view, int width, int height);

}  // namespace orvin::view
