#include "convert/record_writer.h"

#include <charconv>

namespace orvin {

void WriteReal(DosTextWriter& out, double value) {
  char digits[32];
  const auto result =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 6);
  out.WriteRaw(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

void WriteInteger(DosTextWriter& out, long value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.WriteRaw(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

namespace {

void Field(DosTextWriter& out, double value) {
  out.Put(' ');
  WriteReal(out, value);
}

void Field(DosTextWriter& out, int16_t value) {
  out.Put(' ');
  WriteInteger(out, value);
}

void Begin(DosTextWriter& out, char kind, int16_t layer) {
  out.Put(kind);
  Field(out, layer);
}

}  // namespace

void WriteSegmentRecord(DosTextWriter& out, char kind, int16_t layer, double x1, double y1,
                        double x2, double y2, double width) {
  Begin(out, kind, layer);
  Field(out, x1);
  Field(out, y1);
  Field(out, x2);
  Field(out, y2);
  out.WriteRaw(" 0");
  Field(out, width);
  out.Put('\n');
}

void WritePointRecord(DosTextWriter& out, int16_t layer, double x, double y) {
  Begin(out, 'p', layer);
  Field(out, x);
  Field(out, y);
  out.Write(" 0. 0. 0 0\n");
}

void WriteCircleRecord(DosTextWriter& out, int16_t layer, double cx, double cy, double px,
                       double py) {
  Begin(out, 'c', layer);
  Field(out, cx);
  Field(out, cy);
  Field(out, px);
  Field(out, py);
  out.Put('\n');
}

void WriteArcRecord(DosTextWriter& out, int16_t layer, double cx, double cy, double sx,
                    double sy, double ex, double ey) {
  Begin(out, 'a', layer);
  Field(out, cx);
  Field(out, cy);
  Field(out, sx);
  Field(out, sy);
  Field(out, ex);
  Field(out, ey);
  out.Put('\n');
}

void WriteTextRecord(DosTextWriter& out, int16_t layer, double x, double y, double height,
                     double rotation) {
  Begin(out, 't', layer);
  Field(out, x);
  Field(out, y);
  Field(out, height);
  Field(out, rotation);
  out.Write(" 0 1\n");
}

void WriteTextChunkRecord(DosTextWriter& out, int more, std::string_view chunk) {
  out.WriteRaw(more ? "s 1 1 0 #" : "s 1 0 0 #");
  out.Write(chunk);
  out.Put('\n');
}

void WriteSymbolRecord(DosTextWriter& out, int16_t layer, double x, double y, double scale,
                       double rotation, std::string_view name) {
  Begin(out, 'm', layer);
  Field(out, x);
  Field(out, y);
  Field(out, scale);
  Field(out, rotation);
  out.WriteRaw(" 0 ");
  out.Write(name);
  out.Write(" 0 0 0. 0\n");
}

void WriteFillRecord(DosTextWriter& out, int16_t layer) {
  Begin(out, 'f', layer);
  out.Put('\n');
}

void WriteNoteRecord(DosTextWriter& out, std::string_view text) {
  out.WriteRaw("# ");
  out.Write(text);
  out.Put('\n');
}

}  // namespace orvin
