/*
 * Carries out one run, from the arguments to the exit status. A PNG needs its view before the
 * first shape is drawn, so without a given box the drawing is walked once for the extent and again
 * for the pixels. SVG and HTML need one walk, because their canvas gathers shapes and extent
 * together. In both paths the output is opened only after the walk has succeeded, so an unreadable
 * drawing does not cost the user an existing picture.
 */
#include "view/view_run.h"

#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <thread>

#include "view/drawing_walker.h"
#include "view/extent.h"
#include "view/output_file.h"
#include "view/parallel_extent.h"
#include "view/png_canvas.h"
#include "view/queued_canvas.h"
#include "view/svg_writer.h"
#include "view/view_options.h"

namespace orvin::view {
namespace {

constexpr std::string_view kProgram = "orvin-view";

// Loops because write may take only part of the text. An error ends it silently, as there is
// nowhere left to report it.
void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t wrote = ::write(fd, text.data(), text.size());
    if (wrote <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(wrote));
  }
}

class Messages {
 public:
  explicit Messages(int fd) : fd_(fd) {}
  // The line is put together first so that it normally goes out in one write.
  void Say(std::string_view text) {
    std::string line(kProgram);
    line += ": ";
    line += text;
    line += '\n';
    WriteAll(fd_, line);
  }
  /// The walk's warnings and missing names, one line each.
  void Report(const WalkStats& stats) {
    for (const std::string& warning : stats.warnings) Say("warning: " + warning);
    for (const auto& [name, count] : stats.missing) {
      Say("missing: no file for " + name + " (" + std::to_string(count) +
          (count == 1 ? " placement" : " placements") + "), drawn as a cross");
    }
  }

 private:
  // Borrowed from the caller and not closed here.
  int fd_;
};

}  // namespace

int RunView(int argc, const char* const* argv, RecordFiles& files, int output_fd, int error_fd) {
  Messages messages(error_fd);
  ViewOptions options;
  std::string error;
  switch (ParseViewOptions(argc, argv, options, error)) {
    case ParseOutcome::kHelp:
      WriteAll(output_fd, ViewUsage());
      return 0;
    case ParseOutcome::kVersion:
      WriteAll(output_fd, "orvin-view 1.04\n");
      return 0;
    case ParseOutcome::kUsageError:
      messages.Say(error);
      WriteAll(error_fd, "Try 'orvin-view --help' for more information.\n");
      return 2;
    case ParseOutcome::kRun:
      break;
  }
  WalkOptions walk_options;
  walk_options.text_factor = options.text_factor;
  walk_options.layers = options.layers;
  const std::string& title = options.main;

  OutputFile out;
  // An empty name and "-" both mean the caller's descriptor.
  auto open_output = [&]() {
    if (options.output.empty() || options.output == "-") {
      out.AttachDescriptor(output_fd);
      return true;
    }
    return out.Open(options.output);
  };

  if (options.format == Format::kPng) {
    Box view = options.bbox;
    if (!options.has_bbox) {
      // A large main file is cut into parts of at least 4 MB, walked on up
      // to four threads (note [parallel extent]).
      Box extent;
      // hardware_concurrency may return 0 when the count is unknown, hence the lower bound: 0
      // gives 1 thread, 2 gives 2 and 16 gives 4.
      const int threads = static_cast<int>(std::min(4u, std::max(1u, std::thread::hardware_concurrency())));
      if (!FindExtent(files, walk_options, options.main, threads, std::uint64_t{4} << 20, extent,
                      error)) {
        messages.Say(error);
        return 1;
      }
      view = ViewOfExtent(extent);
    }
    int width = options.width;
    int height = options.height;
    // Testing width is enough, as --size sets both numbers, each at least 1.
    if (width == 0) DefaultSize(view, width, height);
    // The records are read on this thread and drawn on the queue's.
    PngCanvas canvas(MapView(view, width, height));
    // Declared after the canvas it draws on, and so destroyed before it.
    QueuedCanvas queue(canvas);
    DrawingWalker walker(files, walk_options, queue);
    const bool drawn = walker.Draw(options.main);
    // Comes before the canvas is written, as shapes may still be waiting for the queue's thread,
    // and is called for a failed walk too.
    queue.Finish();
    if (!drawn) {
      messages.Say(walker.error());
      return 1;
    }
    messages.Report(walker.stats());
    if (!open_output()) {
      messages.Say(out.error());
      return 1;
    }
    if (!canvas.Write(out, error)) {
      out.Abandon();
      messages.Say(error);
      return 1;
    }
    if (!out.Finish()) {
      messages.Say(out.error());
      return 1;
    }
    return 0;
  }

  SvgCanvas canvas;
  DrawingWalker walker(files, walk_options, canvas);
  if (!walker.Draw(options.main)) {
    messages.Say(walker.error());
    return 1;
  }
  messages.Report(walker.stats());
  // Read only after Draw, when the canvas has seen every shape.
  const Box view = options.has_bbox ? options.bbox : ViewOfExtent(canvas.extent());
  int width = options.width;
  int height = options.height;
  if (width == 0) DefaultSize(view, width, height);
  if (!open_output()) {
    messages.Say(out.error());
    return 1;
  }
  // Points into walker, which must outlive the writing below.
  const Legend legend{title, &walker.stats(), &walker};
  if (options.format == Format::kHtml) {
    WriteHtmlDocument(out, canvas, legend, view, width, height);
  } else {
    WriteSvgDocument(out, canvas, legend, view, width, height);
  }
  // The document writers return nothing, so a failed write can only show up here.
  if (!out.Finish()) {
    messages.Say(out.error());
    return 1;
  }
  return 0;
}

int RunViewMain(int argc, char** argv) {
  DiskRecordFiles files;
  return RunView(argc, argv, files, 1, 2);
}

}  // namespace orvin::view
