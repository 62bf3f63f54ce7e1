// PNG output through Cairo: the shapes are drawn into an image surface as the
// walk hands them over, so memory stays that of the picture however many
// records there are; the view (and so the scale) must be known beforehand.
#pragma once

#include <string>

#include <memory>
#include <vector>

#include "view/canvas.h"
#include "view/extent.h"
#include "view/hairlines.h"
#include "view/layer_style.h"
#include "view/shape_list.h"
#include "platform/output_file.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace orvin::view {

class PngCanvas final : public Canvas {
 public:
  /// A picture of the pixels of `map`, each layer in its colour of `styles`.
  PngCanvas(const PixelMap& map, const LayerStyles& styles);
  /// The band of rows [top, top + rows) of the picture of `whole`, drawn into
  /// its pixels: each band may be drawn on a thread of its own (note [bands]).
  PngCanvas(PngCanvas& whole, int top, int rows);
  ~PngCanvas() override;
  PngCanvas(const PngCanvas&) = delete;
  PngCanvas& operator=(const PngCanvas&) = delete;

  void Segment(int layer, Stroke stroke, Point a, Point b, double width) override;
  void Dot(int layer, Point p) override;
  void Circle(int layer, Point centre, double radius) override;
  void Arc(int layer, Point centre, double radius, double from, double to, bool ccw) override;
  void Text(int layer, const Transform& frame, double height, std::string_view text) override;
  void Fill(int layer, const Point* points, const bool* starts, int count) override;
  void Missing(Point at, std::string_view name) override;

  /// Writes the picture as PNG; false with `error` set.
  [[nodiscard]] bool Write(OutputFile& out, std::string* error);
  /// Draws the shapes still pending; false with `error` set when the drawing failed.
  [[nodiscard]] bool Finish(std::string* error);
  /// False when the picture could not be made (Write() says why).
  [[nodiscard]] bool made() const { return failure_.empty(); }
  [[nodiscard]] int height() const { return map_.height; }
  /// The rows of the band, for the shapes handed to it (note [shapes off the band]).
  [[nodiscard]] RowWindow rows() const {
    return RowWindow{band_top_ - 4.0, band_bottom_ + 4.0, &batch_size_};
  }

 private:
  // The shapes gathered into Cairo's path since the last stroke or fill all
  // share one style; a shape of another style flushes them first.
  // Thin strokes and dots go to the hairlines at once.
  enum class Batch : unsigned char { kNone, kWide, kFill, kCross };
  /// The hairlines in the colour of `layer`, Cairo's pending shapes drawn first.
  Hairlines& Thin(int layer);
  /// The layer's colour, remembered for the 16-bit layer numbers.
  [[nodiscard]] Rgb Colour(int layer);
  void Use(Batch batch, int layer, double width);
  void Flush();
  /// Chooses the text face and measures its capitals.
  void SelectFont();
  /// Device coordinates of a drawing point.
  [[nodiscard]] double X(double x) const { return map_.X(x); }
  [[nodiscard]] double Y(double y) const { return map_.Y(y); }
  /// False when the device box [x0, x1] x [y0, y1] misses the picture.
  [[nodiscard]] bool Visible(double x0, double y0, double x1, double y1) const;
  /// False when the rows from y0 to y1 miss the band (a few pixels spare).
  [[nodiscard]] bool InBand(double y0, double y1) const {
    return y1 >= band_top_ - 4.0 && y0 <= band_bottom_ + 4.0;
  }
  /// Sets up the drawing state of Cairo.
  void Prepare();

  PixelMap map_;
  const LayerStyles& styles_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  Batch batch_ = Batch::kNone;
  int batch_layer_ = 0;
  double batch_width_ = 0.0;
  int batch_size_ = 0;
  std::string utf8_;
  std::string failure_;  // why the picture could not be made
  std::unique_ptr<Hairlines> hairlines_;
  std::vector<int> colours_;
  int hairline_layer_ = 0;
  bool hairline_colour_set_ = false;
  bool pixels_touched_ = false;  // the hairlines wrote since Cairo last drew
  double cap_height_ = 0.0;      // of the text face, in ems
  double band_top_ = 0.0;        // the rows drawn
  double band_bottom_ = 0.0;
};

}  // namespace orvin::view
