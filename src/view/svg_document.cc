/*
 * Writes the standalone picture: a white sheet with the canvas's drawing at the left and a legend
 * column of fixed width at its right. The legend is first gathered as plain lines, since their
 * number helps decide the height of the sheet and has to be known before the opening svg tag goes
 * out. The drawing is then written by the canvas as a nested svg element, and the legend follows
 * in one string. The statistics and styles that the legend points to are used without a check, so
 * both have to be set.
 */
#include "view/svg_document.h"

#include <algorithm>
#include <string>
#include <vector>

#include "view/display_text.h"
#include "view/records.h"

namespace orvin::view {
namespace {

// The legend's column at the right of the drawing, in pixels.
constexpr int kLegendWidth = 240;
constexpr int kLegendLine = 16;

// The legend's lines: what each says and, for a layer, its number.
struct LegendLine {
  std::string text;
  bool is_layer = false;
  int layer = 0;
  bool shown = true;
};

// Gives the lines in the order they are shown. The title and the headings for kinds and layers are
// there even when nothing was counted; missing names, bad lines and warnings appear only when
// there are some.
std::vector<LegendLine> LegendLines(const Legend& legend) {
  std::vector<LegendLine> lines;
  const WalkStats& stats = *legend.stats;
  lines.push_back({legend.title});
  lines.push_back({"records by kind"});
  for (std::size_t i = 0; i < kRecordKinds.size(); ++i) {
    const char kind = kRecordKinds[i];
    lines.push_back({std::string(1, kind) + " " + std::string(kRecordKindNames[i]) + "  " +
                     std::to_string(stats.kinds[static_cast<unsigned char>(kind)])});
  }
  lines.push_back({"records by layer"});
  for (const auto& [layer, count, shown, names] : legend.layers) {
    LegendLine line{"layer " + std::to_string(layer) + "  " + std::to_string(count), true, layer,
                    shown};
    if (!line.shown) line.text += "  (hidden)";
    if (!names.empty()) line.text += "  " + names;
    lines.push_back(line);
  }
  if (!stats.missing.empty()) {
    lines.push_back({"missing names"});
    for (const auto& [name, count] : stats.missing) {
      lines.push_back({name + "  " + std::to_string(count)});
    }
  }
  if (stats.bad_lines > 0) {
    lines.push_back({"lines that are not records  " + std::to_string(stats.bad_lines)});
  }
  if (!stats.warnings.empty()) {
    lines.push_back({"warnings  " + std::to_string(stats.warnings.size())});
  }
  return lines;
}

}  // namespace

void WriteSvgDocument(OutputFile& out, const SvgCanvas& canvas, const Legend& legend,
                      const Box& view, int width, int height) {
  const std::vector<LegendLine> lines = LegendLines(legend);
  // Each line takes 16 pixels and two more lines serve as margin: 20 lines need 352 pixels, so a
  // picture 300 high gets a sheet of 352.
  const int legend_height = static_cast<int>(lines.size()) * kLegendLine + 2 * kLegendLine;
  const int total_height = std::max(height, legend_height);
  const int total_width = width + kLegendWidth;
  out.Write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  out.Write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(total_width) +
            "\" height=\"" + std::to_string(total_height) + "\" viewBox=\"0 0 " +
            std::to_string(total_width) + " " + std::to_string(total_height) + "\">\n");
  out.Write("<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n");
  canvas.WriteDrawing(out, *legend.styles, view, width, height);
  std::string text = "<g id=\"legend\" font-family=\"sans-serif\" font-size=\"12\" fill=\"#000000\">\n";
  text += "<rect x=\"" + std::to_string(width) + "\" width=\"" + std::to_string(kLegendWidth) +
          "\" height=\"" + std::to_string(total_height) + "\" fill=\"#f4f4f4\"/>\n";
  int y = kLegendLine + 4;
  for (const LegendLine& line : lines) {
    const int x = width + 12;
    if (line.is_layer) {
      // The swatch ends on the text's baseline; moving the text 16 pixels right leaves a gap of 6
      // after it.
      text += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y - 10) +
              "\" width=\"10\" height=\"10\" fill=\"" + legend.styles->Hex(line.layer) + "\"/>\n";
    }
    text += "<text x=\"" + std::to_string(line.is_layer ? x + 16 : x) + "\" y=\"" +
            std::to_string(y) + "\">";
    AppendXmlText(text, line.text);
    text += "</text>\n";
    y += kLegendLine;
  }
  text += "</g>\n</svg>\n";
  out.Write(text);
}

}  // namespace orvin::view
