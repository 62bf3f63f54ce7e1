#include "convert/simple_entities.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "convert/record_writer.h"

namespace orvin {

SimpleEntities::SimpleEntities(ConvertContext& context, const Origin& origin)
    : context_(context), origin_(origin), pi_(std::acos(-1.0)) {}

void SimpleEntities::Line() {
  const GroupStore& store = context_.store;
  const int16_t layer = context_.LookupLayer();
  const double x1 = OutputCoord(store.Real(10), origin_.x);
  const double y1 = OutputCoord(store.Real(20), origin_.y);
  const double x2 = OutputCoord(store.Real(11), origin_.x);
  const double y2 = OutputCoord(store.Real(21), origin_.y);
  DosTextWriter& out = *context_.streams.current_output;
  if (context_.options.literal_mode == 0 && layer == 49) {
    WriteSegmentRecord(out, 'e', 49, x1, y1, x2, y2, 0.0);
  } else {
    WriteSegmentRecord(out, 'l', layer, x1, y1, x2, y2, 0.0);
  }
}

void SimpleEntities::Point() {
  const GroupStore& store = context_.store;
  const int16_t layer = context_.LookupLayer();
  WritePointRecord(*context_.streams.current_output, layer,
                   OutputCoord(store.Real(10), origin_.x),
                   OutputCoord(store.Real(20), origin_.y));
}

// The point at angle 0 is formed from centre x plus radius in double, and only
// that sum is scaled: (X + R) * 1000 need not equal X * 1000 + R * 1000.
void SimpleEntities::Circle() {
  const GroupStore& store = context_.store;
  const int16_t layer = context_.LookupLayer();
  const double cx = OutputCoord(store.Real(10), origin_.x);
  const double cy = OutputCoord(store.Real(20), origin_.y);
  const double sum = static_cast<double>(store.Real(10)) + static_cast<double>(store.Real(40));
  const double px = sum * COORD_SCALE - static_cast<double>(origin_.x);
  WriteCircleRecord(*context_.streams.current_output, layer, cx, cy, px, cy);
}

// note [arc rounding]
// An arc keeps every intermediate value as a 32-bit real: the centre after the
// origin is subtracted, the scaled radius, each angle in radians, and each end
// point after cos(a) * r + c. Within one step the arithmetic is double; the
// rounding to 32 bits happens exactly at the end of each step. So the end point
// at 90 degrees lies at cos(float(pi / 2)) * 1000 = -4.37114e-05, not at 0.
void SimpleEntities::ArcPoint(float degrees, float radius, float cx, float cy, float& x,
                              float& y) const {
  const float a = static_cast<float>(pi_ * (static_cast<double>(degrees) / 180.0));
  x = static_cast<float>(std::cos(static_cast<double>(a)) * static_cast<double>(radius) +
                         static_cast<double>(cx));
  y = static_cast<float>(std::sin(static_cast<double>(a)) * static_cast<double>(radius) +
                         static_cast<double>(cy));
}

void SimpleEntities::Arc() {
  const GroupStore& store = context_.store;
  const int16_t layer = context_.LookupLayer();
  const float cx = static_cast<float>(OutputCoord(store.Real(10), origin_.x));
  const float cy = static_cast<float>(OutputCoord(store.Real(20), origin_.y));
  const float r = static_cast<float>(static_cast<double>(store.Real(40)) * COORD_SCALE);
  float sx = 0.0f;
  float sy = 0.0f;
  float ex = 0.0f;
  float ey = 0.0f;
  ArcPoint(store.Real(50), r, cx, cy, sx, sy);
  ArcPoint(store.Real(51), r, cx, cy, ex, ey);
  WriteArcRecord(*context_.streams.current_output, layer, static_cast<double>(cx),
                 static_cast<double>(cy), static_cast<double>(sx), static_cast<double>(sy),
                 static_cast<double>(ex), static_cast<double>(ey));
}

void SimpleEntities::DimensionStart() { context_.store.SetInt(70, 0); }

void SimpleEntities::DimensionLine(int x_code, int y_code, int x2_code, int y2_code) {
  const GroupStore& store = context_.store;
  const int16_t layer = context_.LookupLayer();
  WriteSegmentRecord(*context_.streams.current_output, 'l', layer,
                     OutputCoord(store.Real(x_code), origin_.x),
                     OutputCoord(store.Real(y_code), origin_.y),
                     OutputCoord(store.Real(x2_code), origin_.x),
                     OutputCoord(store.Real(y2_code), origin_.y), 0.0);
}

// The type is the group-70 value with bit 7 cleared; the other flag bits stay,
// so 130 counts as type 2 and 66 (2 with bit 6) writes nothing.
void SimpleEntities::Dimension() {
  const int type = context_.store.Int(70) & 127;
  if (type == 2) {
    DimensionLine(10, 20, 15, 25);
    DimensionLine(13, 23, 14, 24);
  } else if (type == 3 || type == 4) {
    DimensionLine(10, 20, 15, 25);
  }
}

void SimpleEntities::TextStart() {
  GroupStore& store = context_.store;
  store.SetReal(41, 0.0f);
  store.SetReal(50, 0.0f);
  store.SetReal(51, 0.0f);
}

// The height is the exact double product of two 32-bit reals (24-bit
// significands fit in 53 bits), so 5 * float(0.2) is written as 1.
void SimpleEntities::Text() {
  const GroupStore& store = context_.store;
  DosTextWriter& out = *context_.streams.current_output;
  const int16_t layer = context_.LookupLayer();
  const double height =
      static_cast<double>(context_.options.text_factor) * static_cast<double>(store.Real(40));
  WriteTextRecord(out, layer, OutputCoord(store.Real(10), origin_.x),
                  OutputCoord(store.Real(20), origin_.y), height,
                  static_cast<double>(store.Real(50)));
  const char* text = store.Text(1);
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const bool more = left > kTextChunkSize;
    const std::size_t size = more ? kTextChunkSize : left;
    WriteTextChunkRecord(out, more ? 1 : 0, std::string_view(text, size));
    text += size;
    left -= size;
  }
}

void SimpleEntities::Shape() { WriteNoteRecord(*context_.streams.current_output, "SHAPE"); }

void SimpleEntities::Attdef() { WriteNoteRecord(*context_.streams.current_output, "ATTDEF"); }

void SimpleEntities::Attrib() { WriteNoteRecord(*context_.streams.current_output, "ATTRIB"); }

}  // namespace orvin
