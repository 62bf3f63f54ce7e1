// The drawing as SVG. The SvgCanvas gathers the path data of each layer and
// style as the shapes come, so the picture has one path per layer and style
// (not one element per record) and one group per layer, whatever the order of
// the records; the <svg> element is written once the walk is over and the
// extent known. The path data goes through SpooledParts, so memory stays
// within a bound however large the drawing.
#pragma once

#include <cmath>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/output_file.h"
#include "view/canvas.h"
#include "view/extent.h"
#include "view/layer_style.h"
#include "view/spooled_parts.h"

namespace orvin::view {

/// Appends a DXF-unit value with at most six decimals, trailing zeros dropped.
void AppendNumber(std::string& out, double value);

class SvgCanvas final : public Canvas {
 public:
  /// The path data held in memory by default, in bytes.
  static constexpr std::size_t kMemoryBound = std::size_t{16} << 20;

  explicit SvgCanvas(std::size_t memory_bound = kMemoryBound) : parts_(memory_bound) {}
  /// The canvas of a part of the records, to be joined into `whole`: its
  /// path data goes to the temporary file of `whole`'s.
  SvgCanvas(const SvgCanvas& whole, std::size_t memory_bound)
      : parts_(memory_bound, whole.parts_) {}

  void Segment(int layer, Stroke stroke, Point a, Point b, double width) override;
  void Dot(int layer, Point p) override;
  void Circle(int layer, Point centre, double radius) override;
  void Arc(int layer, Point centre, double radius, double from, double to, bool ccw) override;
  void Text(int layer, const Transform& frame, double height, std::string_view text) override;
  void Fill(int layer, const Point* points, const bool* starts, int count) override;
  void Missing(Point at, std::string_view name) override;

  /// Adds the drawing of `part`, the canvas of the part of the records that
  /// follows this canvas's records (note [joined path data]).
  void Join(SvgCanvas& part);

  [[nodiscard]] const Box& extent() const { return extent_.box(); }
  /// The path data held in memory.
  [[nodiscard]] const SpooledParts& parts() const { return parts_; }
  /// Moves the path data of the paths of at least `smallest` bytes to the
  /// temporary file (a part's canvas, before it is joined on another
  /// thread, which then copies only the small ones).
  void Spool(std::size_t smallest) { (void)parts_.SpoolAll(smallest); }

  /// Writes the drawing as one <svg> element: the view box `view` shown at
  /// the picture's size, one group per layer, the missing names' crosses.
  void WriteDrawing(OutputFile& out, const LayerStyles& styles, const Box& view, int width,
                    int height) const;

 private:
  /// The styles of a layer, in the order they are drawn.
  enum class Style : unsigned char { kFill, kWide, kLine, kDashed, kDots, kTexts };
  /// A layer, a style and, for kWide, the band's width.
  using PathKey = std::tuple<int, Style, double>;
  /// The path data of one style: its part, and the pen's last point for joining.
  struct PathData {
    std::size_t part = 0;
    Point last{HUGE_VAL, HUGE_VAL};
    /// No shape drawn on the path yet.
    bool fresh = true;
    /// When the first shape was a segment: where it started, and the bytes
    /// of its move there, which a joining leaves out when the path before
    /// ends at that point.
    Point first{HUGE_VAL, HUGE_VAL};
    std::size_t first_move = 0;
  };
  struct Cross {
    Point at;
    std::string name;
  };
  PathData& Path(int layer, Style style, double width = 0.0);
  /// Appends to the path's data.
  void Append(PathData& path, std::string_view text);
  void MoveTo(PathData& path, Point p);
  void LineTo(PathData& path, Point p);
  /// The start tag of a path of the style, widths in DXF units of `unit` a pixel.
  [[nodiscard]] static std::string PathStart(Style style, double width, double unit);
  void WriteCrosses(OutputFile& out, const Box& view, double unit) const;

  ExtentCanvas extent_;
  SpooledParts parts_;
  std::map<PathKey, PathData> paths_;
  /// The paths asked for lately (a map's entries stay where they are).
  struct Recent {
    PathKey key{};
    PathData* path = nullptr;
  };
  static constexpr std::size_t kRecentPaths = 61;
  Recent recent_[kRecentPaths];
  /// The bytes of the last move.
  std::size_t moved_ = 0;
  std::vector<Cross> crosses_;
  std::string scratch_;
};

}  // namespace orvin::view
