#include "prep/sinks.h"

#include <string_view>

#include "prep/read/lenient_reader.h"

namespace orvin::prep {

void AnalysisSink::Emit(const Entity& entity) {
  document_.layers.Use(entity.TextOr(8, "0"));
  if (!main_) return;
  // The extents take every point (10/20 to 18/28) of the entity.
  for (std::size_t i = 0; i + 1 < entity.size(); ++i) {
    const int code = entity.code(i);
    if (code < 10 || code > 18) continue;
    const long y = entity.Find(code + 10, i + 1, i + 3);
    double vx;
    double vy;
    if (y >= 0 && ParseReal(entity.text(i), &vx) && ParseReal(entity.text(static_cast<std::size_t>(y)), &vy)) {
      document_.extents.Add(vx, vy);
    }
  }
}

void WritePairs(SubsetWriter& writer, Document& document, const Entity& entity, std::size_t from,
                std::size_t to) {
  std::string_view part_kind;
  for (std::size_t i = from; i < to && i < entity.size(); ++i) {
    const int code = entity.code(i);
    std::string_view text = entity.text(i);
    if (code == 0) {
      part_kind = text;
    } else if (code == 5 || (code >= 80 && code != 999) || code < 0) {
      continue;
    } else if (code == 8) {
      text = document.layers.Output(text);
    } else if (code == 2 && (part_kind == "INSERT" || part_kind == "DIMENSION")) {
      text = document.BlockOutput(text);
    }
    // A value that is no number becomes 0.
    if (!writer.Pair(code, text)) (void)writer.Pair(code, "0");
  }
}

void WriterSink::Emit(const Entity& entity) {
  WritePairs(writer_, document_, entity, 0, entity.size());
}

}  // namespace orvin::prep
