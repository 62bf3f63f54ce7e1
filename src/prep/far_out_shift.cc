#include "prep/far_out_shift.h"

#include <cctype>
#include <cmath>

#include "geometry/far_out.h"
#include "prep/rules/expansion.h"
#include "prep/value_text.h"

namespace orvin::prep {
namespace {

/// One finite real at the start of `text`, blanks before it skipped.
bool TakeReal(std::string_view* text, double* value) {
  while (!text->empty() && text->front() == ' ') text->remove_prefix(1);
  return TakeFiniteReal(text, value);
}

}  // namespace

bool ParseOffsetComment(std::string_view text, double* x, double* y) {
  constexpr std::string_view kWord = "offset ";
  if (text.substr(0, kWord.size()) != kWord) return false;
  text.remove_prefix(kWord.size());
  // Read aside: a comment that is no offset leaves the one read before.
  double vx;
  double vy;
  if (!TakeReal(&text, &vx) || text.empty() || text.front() != ' ' || !TakeReal(&text, &vy) ||
      !text.empty()) {
    return false;
  }
  *x = vx;
  *y = vy;
  return true;
}

std::string OffsetCommentText(double x, double y) {
  char bx[32];
  char by[32];
  std::string text = "offset ";
  text += ComputedText(x, bx);
  text += ' ';
  text += ComputedText(y, by);
  return text;
}

void ChooseShift(const RuleOptions& options, Document& document, Report& report) {
  FarOut& far = document.far_out;
  far.shift_x = far.shift_y = 0.0;
  const Extents& e = document.extents;
  if (options.shift == ShiftMode::kGiven) {
    // The given offset is the output's: of a source that carries one already,
    // only the difference is taken off (so a second pass takes nothing).
    far.shift_x = options.shift_x - far.source_x;
    far.shift_y = options.shift_y - far.source_y;
  } else if (options.shift == ShiftMode::kAuto && !e.empty) {
    const geometry::Extent extent{{e.min_x, e.min_y}, {e.max_x, e.max_y}};
    if (!geometry::SixDigitsResolve(extent)) {
      const geometry::Vec2 offset = geometry::RoundOffset(extent);
      far.shift_x = offset.x;
      far.shift_y = offset.y;
    }
  }
  if (!far.written()) return;
  const std::string comment = OffsetCommentText(far.source_x + far.shift_x, far.source_y + far.shift_y);
  report.set_offset(comment.substr(comment.find(' ') + 1));
  if (far.shifted()) {
    report.Note(Rule::kFarOut, 0, "coordinates too far from the origin for six digits",
                "writes them with six significant digits, which do not resolve the drawing",
                "subtracts a round offset from the main drawing and writes it as a comment");
  }
}

void ShiftSink::Emit(const Entity& entity) {
  buffer_.Clear();
  buffer_.AddRange(entity, 0, entity.size());
  const std::size_t head_end = entity.NextPart(0);
  // A POLYLINE's own 10 and 20 hold no point (its 30 is the elevation).
  const std::size_t from = entity.kind() == "POLYLINE" ? head_end : 0;
  char text[32];
  for (std::size_t i = from; i < buffer_.size(); ++i) {
    const int code = buffer_.code(i);
    const bool x = code >= 10 && code <= 18;
    const bool y = code >= 20 && code <= 28;
    if (!x && !y) continue;
    const double value = buffer_.RealOr(code, 0.0, i, i + 1) - (x ? x_ : y_);
    buffer_.SetText(i, ComputedText(value, text));
  }
  out_.Emit(buffer_);
}

}  // namespace orvin::prep
