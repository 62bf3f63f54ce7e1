// The drawing records, one write operation per record kind, and OutputCoord.
//
// Reals are written as "%g" writes them (six significant digits): a short
// exact path for the usual magnitudes, std::to_chars for the rest; integers in
// plain decimal; text fields unchanged. The writer holds no state: stream,
// layer and values are the caller's. On a stream that an output thread
// writes (platform/deferred_output.h) each record is queued with its values
// and formatted there.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/text_writer.h"

namespace orvin {

/// The multiplier from DXF drawing units to output units.
inline constexpr double COORD_SCALE = 1000.0;

/// A DXF coordinate (a 32-bit slot value) in output units relative to one
/// Origin component: widened, times 1000, minus the widened origin.
[[nodiscard]] inline double OutputCoord(float value, float origin) {
  return static_cast<double>(value) * COORD_SCALE - static_cast<double>(origin);
}

/// The room that FormatReal() needs: its longest text ("-1.23457e-308") and
/// the slack of its word-wide stores.
inline constexpr int kRealTextLength = 16;
/// Formats a real as "%g" with precision 6 does into `out`, which has room for
/// kRealTextLength characters (all may be overwritten); returns the end of the text.
char* FormatReal(double value, char* out);
/// Writes a real as "%g" with precision 6 does.
void WriteReal(DosTextWriter& out, double value);
/// Writes a signed integer in decimal.
void WriteInteger(DosTextWriter& out, long value);

/// "l", "e" and "r": "%c %d %g %g %g %g 0 %g\n".
void WriteSegmentRecord(DosTextWriter& out, char kind, int16_t layer, double x1, double y1,
                        double x2, double y2, double width);
/// "p %d %g %g 0. 0. 0 0\n".
void WritePointRecord(DosTextWriter& out, int16_t layer, double x, double y);
/// "c %d %g %g %g %g\n": the centre and the point of the circle at angle 0.
void WriteCircleRecord(DosTextWriter& out, int16_t layer, double cx, double cy, double px,
                       double py);
/// "a %d %g %g %g %g %g %g\n": the centre, the start point and the end point.
void WriteArcRecord(DosTextWriter& out, int16_t layer, double cx, double cy, double sx,
                    double sy, double ex, double ey);
/// "t %d %g %g %g %g 0 1\n": position, height and rotation of a text.
void WriteTextRecord(DosTextWriter& out, int16_t layer, double x, double y, double height,
                     double rotation);
/// "s 1 %d 0 #%s\n": one chunk of a text and whether another follows.
void WriteTextChunkRecord(DosTextWriter& out, int more, std::string_view chunk);
/// "m %d %g %g %g %g 0 %s 0 0 0. 0\n": a placed symbol.
void WriteSymbolRecord(DosTextWriter& out, int16_t layer, double x, double y, double scale,
                       double rotation, std::string_view name);
/// "f %d\n": the last line of a symbol file.
void WriteFillRecord(DosTextWriter& out, int16_t layer);
/// "# %s\n": a note line ("# SHAPE") or the symbol file's own name.
void WriteNoteRecord(DosTextWriter& out, std::string_view text);

}  // namespace orvin
