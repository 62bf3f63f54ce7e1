// One line of a record file read into its fields: the kind letter, the layer
// and the real fields in the units written (coordinates in thousandths of a
// DXF unit), and for "m" and "s" records the name or the text chunk, which
// point into the line.
#pragma once

#include <iterator>
#include <string_view>

namespace orvin::view {

/// What a line of a record file holds.
enum class RecordKind : char {
  kLine = 'l',
  kWide = 'r',
  kDashed = 'e',
  kPoint = 'p',
  kCircle = 'c',
  kArc = 'a',
  kText = 't',
  kChunk = 's',
  kFill = 'f',
  kComment = '#',
  kPlace = 'm',
};

/// The record kinds in the order the legend lists them.
inline constexpr std::string_view kRecordKinds = "lrepcatsf#m";

/// What the legend calls each kind of kRecordKinds, in the same order.
inline constexpr std::string_view kRecordKindNames[] = {
    "lines",  "wide segments", "dashed lines", "points", "circles",   "arcs",
    "texts",  "text chunks",   "fills",        "comments", "placements"};
static_assert(std::size(kRecordKindNames) == kRecordKinds.size());

/// The fields of one record. Which of `v` are set depends on the kind:
///   l r e  x1 y1 x2 y2 width       p  x y
///   c      cx cy x y (the point at angle 0)
///   a      cx cy sx sy ex ey       t  x y height rotation
///   m      x y scale rotation      s  more-flag in `layer`, chunk in `text`
struct Record {
  RecordKind kind = RecordKind::kComment;
  int layer = 0;
  double v[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  /// The symbol name of an "m" record, the chunk of an "s" record.
  std::string_view text;
};

/// Reads one line (without its line end) into `record`; false when the line
/// is not a record of a known kind with all of its fields.
[[nodiscard]] bool ParseRecord(std::string_view line, Record& record);

/// Reads a decimal number as the records write it ("%g": an optional sign,
/// digits with an optional point, an optional exponent) from the start of
/// `text`; returns the characters taken, 0 when there is no number.
[[nodiscard]] std::size_t ParseNumber(std::string_view text, double& value);

}  // namespace orvin::view
