#include "prep/sinks.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "prep/value_text.h"

namespace orvin::prep {

namespace {

/// Writes pair `i` of `entity` with its layer or block reference under the
/// output name; a value that is no number becomes 0.
void WriteOne(SubsetWriter& writer, Document& document, std::string_view part_kind,
              const Entity& entity, std::size_t i) {
  const int code = entity.code(i);
  std::string_view text = entity.text(i);
  if (code == 8) {
    text = document.layers.Output(text);
  } else if (code == 2 && (part_kind == "INSERT" || part_kind == "DIMENSION")) {
    text = document.BlockOutput(text);
  }
  if (!writer.Pair(code, text, entity.clean_real(i))) (void)writer.Pair(code, "0");
}

bool IsDropped(int code) { return code == 5 || (code >= 80 && code != 999) || code < 0; }

// note [point order]: the converter keeps each value by its code, in any
// order, but strict DXF readers want a point's y (and z) right after its x.
// Each x (10-18) takes the first y and z of its point that follow it in the
// same part; a y or z without an x stays where it stands. Points already in
// order (nearly all) are written straight through. The extents read points
// in this order too (an x and the y written right after it), so that they
// measure the same points in a drawing and in its output.
//
// Calls visit(i, part kind) for each pair of `entity` in [from, to) in the
// order it is written.
template <typename Visit>
void InWriteOrder(std::vector<bool>& taken, const Entity& entity, std::size_t from, std::size_t to,
                  Visit&& visit) {
  to = std::min(to, entity.size());
  bool marks = false;  // `taken` is in use for this call
  auto is_taken = [&](std::size_t j) { return marks && taken[j - from]; };
  std::string_view part_kind;
  std::size_t part_end = from;
  for (std::size_t i = from; i < to; ++i) {
    if (is_taken(i)) continue;
    const int code = entity.code(i);
    if (code == 0 || i >= part_end) {
      if (code == 0) part_kind = entity.text(i);
      part_end = std::min(entity.NextPart(i), to);
    }
    visit(i, part_kind);
    if (code < 10 || code > 18) continue;
    std::size_t cursor = i + 1;  // the pairs before it are visited
    for (int axis = code + 10; axis <= code + 20; axis += 10) {
      // The axis pair: the next one when in order, else the first of its
      // code further on, marked as taken; one call of visit for both.
      std::size_t j = cursor;
      if (j < part_end && entity.code(j) == axis && !is_taken(j)) {
        ++cursor;
      } else {
        while (j < part_end && (entity.code(j) != axis || is_taken(j))) ++j;
        if (j == part_end) continue;
        if (!marks) {
          taken.assign(to - from, false);
          marks = true;
        }
        taken[j - from] = true;
      }
      visit(j, part_kind);
    }
    i = cursor - 1;
  }
}

}  // namespace

void AnalysisSink::Emit(const Entity& entity) {
  if (const std::size_t beyond = entity.FirstBeyondRange(); beyond != 0) {
    report_.NoteWith(Rule::kNotNumbers, entity.line(beyond) != 0 ? entity.line(beyond) : entity.first_line(),
                     [&] {
                       return std::string(entity.kind()) + " value " + std::string(entity.text(beyond)) +
                              " beyond the range of a real";
                     },
                     "writes it as an infinite value", "drops the entity");
    return;
  }
  if (layers_) document_.layers.Use(entity.TextOr(8, "0"));
  if (!main_ || !extents_) return;
  // The extents take every point (10/20 to 18/28) of the entity, as note
  // [point order] pairs its x and y, but the dummy point of a POLYLINE head
  // (its vertices are the points).
  std::size_t x = entity.size();  // the pair before, when it is an x
  InWriteOrder(document_.scratch_taken, entity, 0, entity.size(),
               [&](std::size_t i, std::string_view part_kind) {
                 const int code = entity.code(i);
                 double vx;
                 double vy;
                 if (x < entity.size() && code == entity.code(x) + 10 &&
                     (entity.known_real(x, &vx) || QuickReal(entity.text(x), &vx)) &&
                     (entity.known_real(i, &vy) || QuickReal(entity.text(i), &vy))) {
                   document_.extents.Add(vx, vy);
                 }
                 x = code >= 10 && code <= 18 && part_kind != "POLYLINE" ? i : entity.size();
               });
}

void WritePairs(SubsetWriter& writer, Document& document, const Entity& entity, std::size_t from,
                std::size_t to) {
  InWriteOrder(document.scratch_taken, entity, from, to, [&](std::size_t i, std::string_view part_kind) {
    if (!IsDropped(entity.code(i))) WriteOne(writer, document, part_kind, entity, i);
  });
}

void WriterSink::Emit(const Entity& entity) {
  if ((skip_ != nullptr && *skip_) || entity.FirstBeyondRange() != 0) return;
  WritePairs(writer_, document_, entity, 0, entity.size());
}

}  // namespace orvin::prep
