#include "view/png_canvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/text_width.h"
#include "view/display_text.h"

namespace orvin::view {
namespace {

// Shapes per stroke or fill: Cairo's cost per shape grows with the path.
constexpr int kBatchShapes = 256;
// Device coordinates beyond this many pixels off the picture are cut off
// before Cairo sees them (its fixed-point coordinates are limited).
constexpr double kReach = 1e5;
// Text smaller than this many pixels is drawn as a line along its baseline.
constexpr double kSmallestText = 4.0;
constexpr double kDotRadius = ShapeList::kDotReach;
constexpr double kCrossArm = 6.0;

// Cuts the segment to the box [lo, hi]^2 (Liang and Barsky); false when
// nothing of it is inside.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double lo_x, double lo_y,
                 double hi_x, double hi_y) {
  double t0 = 0.0;
  double t1 = 1.0;
  const double dx = x1 - x0;
  const double dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - lo_x, hi_x - x0, y0 - lo_y, hi_y - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  const double sx = x0;
  const double sy = y0;
  x0 = sx + t0 * dx;
  y0 = sy + t0 * dy;
  x1 = sx + t1 * dx;
  y1 = sy + t1 * dy;
  return true;
}

void SetSource(cairo_t* cr, Rgb rgb) {
  cairo_set_source_rgb(cr, rgb.red / 255.0, rgb.green / 255.0, rgb.blue / 255.0);
}

cairo_status_t WriteChunk(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<OutputFile*>(closure)->Write(
      std::string_view(reinterpret_cast<const char*>(data), length));
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

PngCanvas::PngCanvas(const PixelMap& map, const LayerStyles& styles)
    : map_(map), styles_(styles), colours_(65536, -1) {
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, map.width, map.height);
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    // Too large for the memory: the shapes go to a single pixel and Write()
    // reports the failure.
    failure_ = "cannot make a picture of " + std::to_string(map.width) + "x" +
               std::to_string(map.height) + " pixels: " +
               cairo_status_to_string(cairo_surface_status(surface_));
    cairo_surface_destroy(surface_);
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
  }
  cr_ = cairo_create(surface_);
  cairo_set_source_rgb(cr_, 1.0, 1.0, 1.0);
  cairo_paint(cr_);
  Prepare();
  hairlines_ = std::make_unique<Hairlines>(
      cairo_image_surface_get_data(surface_), cairo_image_surface_get_width(surface_),
      cairo_image_surface_get_height(surface_), cairo_image_surface_get_stride(surface_));
  band_bottom_ = map.height;
}

// note [bands]
// A band is the picture's rows [top, top + rows): a Cairo surface on those
// rows of the whole picture's pixels, moved up by `top` whole pixels, and
// hairlines that ink only those rows. It is handed every shape of the
// drawing in order and keeps the whole picture's batches (the same shapes
// stroked or filled together, the same flushes before a hairline or a
// text), so the pixels of its rows are the ones that one band of the whole
// picture gets; shapes whose rows miss the band are only counted into the
// batches. The bands are fixed by the picture, not by the threads, so the
// picture is the same on any number of threads.
PngCanvas::PngCanvas(PngCanvas& whole, int top, int rows)
    : map_(whole.map_), styles_(whole.styles_), colours_(65536, -1) {
  cairo_surface_flush(whole.surface_);
  unsigned char* const pixels = cairo_image_surface_get_data(whole.surface_);
  const int stride = cairo_image_surface_get_stride(whole.surface_);
  surface_ = cairo_image_surface_create_for_data(pixels + static_cast<long>(top) * stride,
                                                 CAIRO_FORMAT_RGB24, map_.width, rows, stride);
  cairo_surface_set_device_offset(surface_, 0.0, -static_cast<double>(top));
  cr_ = cairo_create(surface_);
  Prepare();
  hairlines_ = std::make_unique<Hairlines>(pixels, map_.width, map_.height, stride);
  hairlines_->SetRows(top, rows);
  band_top_ = top;
  band_bottom_ = top + rows;
}

void PngCanvas::Prepare() {
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
  cairo_set_tolerance(cr_, 0.25);
  SelectFont();
  cairo_surface_flush(surface_);
}

void PngCanvas::SelectFont() {
  // Outlines as they are, not hinted to the pixel grid: a capital stands
  // exactly its height (note [capital height]).
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr_, options);
  cairo_font_options_destroy(options);
  cairo_select_font_face(cr_, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  // Where the system gives another face for the name, its own capitals count.
  cairo_set_font_size(cr_, 1000.0);
  cairo_text_extents_t extents;
  cairo_text_extents(cr_, "H", &extents);
  const double capital = -extents.y_bearing / 1000.0;
  cap_height_ = capital > 0.3 && capital < 1.0 ? capital : kCapHeight;
}

Rgb PngCanvas::Colour(int layer) {
  const unsigned index = static_cast<unsigned>(layer + 32768);
  if (index >= colours_.size()) return styles_.Colour(layer);
  if (colours_[index] < 0) {
    const Rgb rgb = styles_.Colour(layer);
    colours_[index] = (rgb.red << 16) | (rgb.green << 8) | rgb.blue;
  }
  return Rgb{(colours_[index] >> 16) & 255, (colours_[index] >> 8) & 255, colours_[index] & 255};
}

Hairlines& PngCanvas::Thin(int layer) {
  if (batch_size_ > 0) Flush();
  if (!hairline_colour_set_ || layer != hairline_layer_) {
    const Rgb rgb = Colour(layer);
    hairlines_->SetColour(rgb.red, rgb.green, rgb.blue);
    hairline_layer_ = layer;
    hairline_colour_set_ = true;
  }
  pixels_touched_ = true;
  return *hairlines_;
}

PngCanvas::~PngCanvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

bool PngCanvas::Visible(double x0, double y0, double x1, double y1) const {
  constexpr double kSlack = 8.0;
  return x1 >= -kSlack && y1 >= -kSlack && x0 <= map_.width + kSlack &&
         y0 <= map_.height + kSlack;
}

void PngCanvas::Flush() {
  if (batch_ == Batch::kNone || batch_size_ == 0) return;
  if (pixels_touched_) {
    cairo_surface_mark_dirty(surface_);
    pixels_touched_ = false;
  }
  if (batch_ == Batch::kCross) {
    cairo_set_source_rgb(cr_, 1.0, 0.0, 0.0);
  } else {
    SetSource(cr_, Colour(batch_layer_));
  }
  switch (batch_) {
    case Batch::kCross:
    case Batch::kWide:
      cairo_set_line_width(cr_, batch_ == Batch::kWide ? batch_width_ : 2.0);
      cairo_stroke(cr_);
      break;
    case Batch::kFill:
      cairo_fill(cr_);
      break;
    case Batch::kNone:
      break;
  }
  cairo_surface_flush(surface_);
  batch_size_ = 0;
}

void PngCanvas::Use(Batch batch, int layer, double width) {
  if (batch != batch_ || layer != batch_layer_ || width != batch_width_ ||
      batch_size_ >= kBatchShapes) {
    Flush();
    batch_ = batch;
    batch_layer_ = layer;
    batch_width_ = width;
  }
  ++batch_size_;
}

// note [shapes off the band]
// With no batch pending, a hairline shape does nothing to the rows it
// misses: in a band it is left out at once, before its tests against the
// picture (a band is handed every shape of the drawing).

void PngCanvas::Segment(int layer, Stroke stroke, Point a, Point b, double width) {
  double x0 = X(a.x), y0 = Y(a.y), x1 = X(b.x), y1 = Y(b.y);
  const double pixels = stroke == Stroke::kWide ? width * map_.scale : 1.0;
  if (batch_size_ == 0 && (stroke != Stroke::kWide || pixels <= 1.5) &&
      !InBand(std::min(y0, y1), std::max(y0, y1))) {
    return;
  }
  const double half = pixels / 2.0 + 1.0;
  if (!Visible(std::min(x0, x1) - half, std::min(y0, y1) - half, std::max(x0, x1) + half,
               std::max(y0, y1) + half)) {
    return;
  }
  const double right = map_.width + kReach;
  const double bottom = map_.height + kReach;
  const bool inside = x0 >= -kReach && x1 >= -kReach && y0 >= -kReach && y1 >= -kReach &&
                      x0 <= right && x1 <= right && y0 <= bottom && y1 <= bottom;
  if (!inside && !ClipSegment(x0, y0, x1, y1, -kReach, -kReach, right, bottom)) return;
  // A band up to a pixel and a half wide is drawn as a hairline.
  const double upper = std::min(y0, y1);
  const double lower = std::max(y0, y1);
  if (stroke != Stroke::kWide || pixels <= 1.5) {
    Hairlines& thin = Thin(layer);
    if (InBand(upper, lower)) thin.Line(x0, y0, x1, y1, stroke == Stroke::kDashed);
    return;
  }
  Use(Batch::kWide, layer, std::min(pixels, kReach));
  if (!InBand(upper - half, lower + half)) return;
  cairo_move_to(cr_, x0, y0);
  cairo_line_to(cr_, x1, y1);
}

void PngCanvas::Dot(int layer, Point p) {
  const double x = X(p.x), y = Y(p.y);
  if (batch_size_ == 0 && !InBand(y - kDotRadius, y + kDotRadius)) return;
  if (!Visible(x - kDotRadius, y - kDotRadius, x + kDotRadius, y + kDotRadius)) return;
  Hairlines& thin = Thin(layer);
  if (InBand(y - kDotRadius, y + kDotRadius)) thin.Dot(x, y);
}

void PngCanvas::Circle(int layer, Point centre, double radius) {
  Arc(layer, centre, radius, 0.0, 0.0, true);
}

void PngCanvas::Arc(int layer, Point centre, double radius, double from, double to, bool ccw) {
  const double x = X(centre.x), y = Y(centre.y), r = radius * map_.scale;
  if (batch_size_ == 0 && !InBand(y - r - 1.0, y + r + 1.0)) return;
  if (!Visible(x - r - 1.0, y - r - 1.0, x + r + 1.0, y + r + 1.0)) return;
  // A circle around the whole picture draws nothing on it; one too large for
  // Cairo is left out.
  const double far_x = std::max(std::fabs(x), std::fabs(x - map_.width));
  const double far_y = std::max(std::fabs(y), std::fabs(y - map_.height));
  if (r * r > far_x * far_x + far_y * far_y + 2.0 * r || r > kReach) return;
  // The picture's y runs down: an angle of the drawing turns into its
  // negative, and the drawing's counter-clockwise is the negative sense.
  constexpr double kTurn = 2.0 * std::numbers::pi;
  double sweep = 2.0 * std::numbers::pi;
  if (from != to) {
    sweep = std::fmod(ccw ? to - from : from - to, kTurn);
    if (sweep <= 0.0) sweep += kTurn;
  }
  Hairlines& thin = Thin(layer);
  if (InBand(y - r - 1.0, y + r + 1.0)) thin.Arc(x, y, r, -from, ccw ? -sweep : sweep);
}

void PngCanvas::Text(int layer, const Transform& frame, double height, std::string_view text) {
  if (batch_size_ == 0) {
    // A text reaches less than two of its heights a character from where
    // it stands (drawn small, it is a hairline along its baseline).
    const double em = std::fabs(height * frame.Scale() * map_.scale);
    const double reach = em * (2.0 * static_cast<double>(text.size()) + 4.0);
    const double y = Y(frame.f);
    if (std::isfinite(reach) && !InBand(y - reach, y + reach)) return;
  }
  const Box box = frame.Apply(TextBox(height, text));
  if (!Visible(X(box.x0), Y(box.y1), X(box.x1), Y(box.y0))) return;
  const double pixels = height * frame.Scale() * map_.scale;
  if (!(pixels >= kSmallestText) || pixels > kReach) {
    // Too small to read: a line where the text stands.
    const Point a = frame.Apply(Point{0.0, 0.0});
    const Point b = frame.Apply(Point{geometry::TextWidth(text, height), 0.0});
    if (pixels <= kReach) Segment(layer, Stroke::kLine, a, b, 0.0);
    return;
  }
  Flush();
  // Glyphs may reach past the box: a band spares the text's height around it.
  if (!InBand(Y(box.y1) - pixels, Y(box.y0) + pixels)) return;
  utf8_.clear();
  AppendUtf8(utf8_, text);
  cairo_save(cr_);
  SetSource(cr_, Colour(layer));
  // Glyph space (y down) -> the text's plane (y up) -> the drawing -> pixels.
  cairo_matrix_t matrix;
  cairo_matrix_init(&matrix, map_.scale * frame.a, -map_.scale * frame.b, -map_.scale * frame.c,
                    map_.scale * frame.d, X(frame.e), Y(frame.f));
  cairo_set_matrix(cr_, &matrix);
  cairo_set_font_size(cr_, height / cap_height_);
  cairo_move_to(cr_, 0.0, 0.0);
  cairo_show_text(cr_, utf8_.c_str());
  cairo_new_path(cr_);
  cairo_restore(cr_);
}

void PngCanvas::Fill(int layer, const Point* points, const bool* starts, int count) {
  Box box;
  for (int i = 0; i < count; ++i) box.Add(Point{X(points[i].x), Y(points[i].y)});
  if (box.empty() || !Visible(box.x0, box.y0, box.x1, box.y1)) return;
  if (box.x0 < -kReach || box.y0 < -kReach || box.x1 > map_.width + kReach ||
      box.y1 > map_.height + kReach) {
    return;
  }
  Use(Batch::kFill, layer, 0.0);
  if (!InBand(box.y0, box.y1)) return;
  for (int i = 0; i < count; ++i) {
    const double x = X(points[i].x), y = Y(points[i].y);
    if (starts[i]) {
      if (i > 0) cairo_close_path(cr_);
      cairo_move_to(cr_, x, y);
    } else {
      cairo_line_to(cr_, x, y);
    }
  }
  cairo_close_path(cr_);
}

void PngCanvas::Missing(Point at, std::string_view) {
  const double x = X(at.x), y = Y(at.y);
  if (!Visible(x - kCrossArm, y - kCrossArm, x + kCrossArm, y + kCrossArm)) return;
  Use(Batch::kCross, 0, 0.0);
  if (!InBand(y - kCrossArm - 1.0, y + kCrossArm + 1.0)) return;
  cairo_move_to(cr_, x - kCrossArm, y - kCrossArm);
  cairo_line_to(cr_, x + kCrossArm, y + kCrossArm);
  cairo_move_to(cr_, x - kCrossArm, y + kCrossArm);
  cairo_line_to(cr_, x + kCrossArm, y - kCrossArm);
}

bool PngCanvas::Finish(std::string* error) {
  Flush();
  cairo_surface_flush(surface_);
  if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
    *error = std::string("drawing failed: ") + cairo_status_to_string(cairo_status(cr_));
    return false;
  }
  return true;
}

bool PngCanvas::Write(OutputFile& out, std::string* error) {
  Flush();
  if (!failure_.empty()) {
    *error = failure_;
    return false;
  }
  cairo_surface_flush(surface_);
  if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
    *error = std::string("drawing failed: ") + cairo_status_to_string(cairo_status(cr_));
    return false;
  }
  // The bands may have drawn into the pixels behind Cairo's back.
  cairo_surface_mark_dirty(surface_);
  const cairo_status_t status = cairo_surface_write_to_png_stream(surface_, WriteChunk, &out);
  if (status != CAIRO_STATUS_SUCCESS) {
    *error = std::string("PNG encoding failed: ") + cairo_status_to_string(status);
    return false;
  }
  return true;
}

}  // namespace orvin::view

// Cairo's text goes through Fontconfig, which keeps its configuration and
// font list for the life of the process and never frees them; the leak
// checker of the sanitizer builds is told so. Other builds never call this.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
// Cairo keeps freed patterns in pools shared by every thread, guarded by
// atomic operations in its own code, which the thread sanitizer does not
// see: the bands, each with its own context and surface, would be reported
// racing inside it.
extern "C" const char* __tsan_default_suppressions() { return "race:libcairo.so\n"; }
