// Fuzz target of orvin-view: record text in, every back end drawn, no file
// touched. The input is the main drawing followed by any number of further
// files, each after a line "@@NAME" that gives its name, so that placements,
// nesting and cycles are reachable; a file "names" holds the layer names
// lines of --names. Each input is drawn as SVG (into a discarded output,
// through a path buffer small enough to spool), its extent found, and then
// drawn as a small PNG through the drawing thread.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "view/drawing_walker.h"
#include "view/layer_style.h"
#include "view/extent.h"
#include "platform/output_file.h"
#include "view/png_canvas.h"
#include "view/queued_canvas.h"
#include "view/legend.h"
#include "view/svg_canvas.h"
#include "view/svg_document.h"

namespace {

using orvin::view::LineReader;

class MemoryFiles final : public orvin::view::RecordFiles {
 public:
  explicit MemoryFiles(std::string_view input) {
    std::string name = "./main.orv";
    std::size_t begin = 0;
    while (begin <= input.size()) {
      std::size_t marker = input.find("\n@@", begin);
      const std::size_t end = marker == std::string_view::npos ? input.size() : marker + 1;
      files_[name] = std::string(input.substr(begin, end - begin));
      if (marker == std::string_view::npos) break;
      const std::size_t name_end = input.find('\n', marker + 3);
      name = "./" + std::string(input.substr(marker + 3, name_end == std::string_view::npos
                                                             ? std::string_view::npos
                                                             : name_end - marker - 3));
      if (!name.empty() && name.back() == '\r') name.pop_back();
      if (name_end == std::string_view::npos) break;
      begin = name_end + 1;
    }
  }
  bool Open(const std::string& path, LineReader& reader) override {
    auto found = files_.find(path);
    if (found == files_.end()) return false;
    reader.OpenBytes(found->second);
    return true;
  }
  /// The layer names of the file "names", as --names reads them.
  void ReadNames(orvin::view::LayerStyles& styles) {
    LineReader reader;
    if (!Open("./names", reader)) return;
    std::string_view line;
    while (reader.Next(line)) (void)styles.AddNameLine(line);
  }

 private:
  std::map<std::string, std::string> files_;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  MemoryFiles files(input);
  orvin::view::WalkOptions options;
  // Placements multiply: a few lines can stand for a huge drawing.
  options.max_records = 2000;

  orvin::view::LayerStyles styles;
  files.ReadNames(styles);
  orvin::view::SvgCanvas svg(4096);
  orvin::view::DrawingWalker walker(files, options, svg);
  if (!walker.Draw("./main.orv")) return 0;
  orvin::OutputFile discard;
  discard.AttachDescriptor(-1);
  const orvin::view::Box view = orvin::view::ViewOfExtent(svg.extent());
  const orvin::view::Legend legend =
      orvin::view::MakeLegend("main.orv", walker.stats(), options.layers, styles);
  orvin::view::WriteSvgDocument(discard, svg, legend, view, 64, 48);
  orvin::view::WriteHtmlDocument(discard, svg, legend, view, 64, 48);

  // As the program draws a PNG: through the queue to the drawing thread.
  orvin::view::PngCanvas png(orvin::view::MapView(view, 64, 48), styles);
  orvin::view::QueuedCanvas queue(png);
  orvin::view::DrawingWalker png_walker(files, options, queue);
  const bool drawn = png_walker.Draw("./main.orv");
  queue.Finish();
  if (drawn) {
    std::string error;
    (void)png.Write(discard, &error);
  }
  std::string error;
  (void)discard.Commit(&error);
  return 0;
}
