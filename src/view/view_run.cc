#include "view/view_run.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "platform/file_system.h"
#include "platform/message_text.h"
#include "platform/messages.h"
#include "platform/output_file.h"
#include "view/drawing_walker.h"
#include "view/extent.h"
#include "view/layer_style.h"
#include "view/legend.h"
#include "view/parallel_extent.h"
#include "view/part_walk.h"
#include "view/png_canvas.h"
#include "view/queued_canvas.h"
#include "view/shape_list.h"
#include "view/svg_canvas.h"
#include "view/svg_document.h"
#include "view/view_options.h"

namespace orvin::view {
namespace {

using platform::ParseOutcome;

// What every output kind of a run shares: the options, the streams, the
// layer styles and the output file.
//
// note [outputs never replace an input]: the picture may not stand under the
// name of the main file nor of any block or symbol file the walk read, under
// whatever name or link: `orvin-view p.orv -o p.orv` would lose the drawing.
struct ViewRun {
  const ViewOptions& options;
  RecordFiles& files;
  int output_fd;
  Messages messages;
  WalkOptions walk;
  LayerStyles styles;
  OutputFile out;

  ViewRun(const ViewOptions& view_options, RecordFiles& record_files, int out_fd, int error_fd)
      : options(view_options), files(record_files), output_fd(out_fd),
        messages("orvin-view", error_fd) {
    walk.text_factor = options.text_factor;
    walk.layers = LayerFilter(options.layers);
    walk.max_records = options.max_records != 0          ? options.max_records
                       : options.format == Format::kPng ? kPngRecords
                                                         : kSvgRecords;
  }

  /// Reads --names; false with the message said.
  [[nodiscard]] bool ReadNames() {
    std::string error;
    if (options.names.empty() || styles.ReadNames(options.names, &error)) return true;
    messages.Say(error);
    return false;
  }
  /// The walk's warnings, missing names and --layers that name no layer of
  /// the drawing, one line each.
  void Report(const WalkStats& stats) const {
    for (const std::string& warning : stats.warnings) messages.Warn(warning);
    for (const auto& [name, count] : stats.missing) {
      messages.Say("missing: no file for " + Escaped(name) + " (" + std::to_string(count) +
                   (count == 1 ? " placement" : " placements") + "), drawn as a cross");
    }
    for (const int layer : walk.layers.listed()) {
      if (!stats.layers.contains(layer)) {
        messages.Warn("--layers: no records of the drawing are on layer " + std::to_string(layer));
      }
    }
  }
  /// Opens the output: standard output without -o or with "-". It may be
  /// none of the files the walk read (note [outputs never replace an input]).
  [[nodiscard]] bool OpenOutput(const DrawingWalker& walker) { return OpenOutput(walker.files_read()); }
  [[nodiscard]] bool OpenOutput(const std::vector<std::string>& read) {
    std::string error;
    if (options.output.empty() || options.output == "-") {
      out.AttachDescriptor(output_fd);
      return true;
    }
    for (std::size_t i = 0; i < read.size(); ++i) {
      out.Keep(IdentifyFile(read[i]), i == 0 ? "the input file" : "a file that the drawing places");
    }
    if (out.Open(options.output, &error)) return true;
    messages.Say(Escaped(error));
    return false;
  }
  /// Gives the output its name; 0, or 1 with the message said.
  [[nodiscard]] int Finish() {
    std::string error;
    if (out.Commit(&error)) return 0;
    messages.Say(error);
    return 1;
  }
  /// The threads of the run: --threads, or the cores the process may use.
  [[nodiscard]] int Threads() const {
    return options.threads != 0 ? options.threads : MachineThreads();
  }
  /// The picture's size for a view: --size, or chosen from its aspect.
  void Size(const Box& view, int& width, int& height) const {
    width = options.width;
    height = options.height;
    if (width == 0) DefaultSize(view, width, height);
  }
};

// The parts walked at once, whatever the threads: each holds its shapes or
// path data until it is drawn or joined, so this bounds the memory.
constexpr int kMostWalkers = 8;

// The bytes of a part: ORVIN_VIEW_PART_BYTES, for tests that cut small
// drawings into parts of a few records, else `normal`.
std::uint64_t PartBytes(std::uint64_t normal) {
  const char* text = std::getenv("ORVIN_VIEW_PART_BYTES");
  if (text == nullptr || *text == '\0') return normal;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  return *end == '\0' && value > 0 ? value : normal;
}

// The view of a PNG without --bbox: the extent, found before the drawing.
// A large main file is cut into parts of at least 4 MB, walked on the run's
// threads (note [parallel extent]).
bool PngView(ViewRun& run, Box& view) {
  if (run.options.has_bbox) {
    view = run.options.bbox;
    return true;
  }
  Box extent;
  std::string error;
  if (!FindExtent(run.files, run.walk, run.options.main, run.Threads(), std::uint64_t{4} << 20, extent,
                  &error)) {
    run.messages.Say(error);
    return false;
  }
  view = ViewOfExtent(extent);
  return true;
}

// The records of a PNG's part, and the bands of its picture (note [bands]).
// note [part size]
// Larger parts mean fewer rounds (each waits for its slowest part) and,
// for the SVG, fewer chunks of the spool to read back when the document is
// written, at the cost of the parts in flight holding more: 256 KB for a
// PNG (its shape lists, about 10 MiB more than 128 KB) and 1 MB for an
// SVG (its small paths held until joined, about 17 MiB more than 256 KB),
// still a bound set by the parts in flight, not by the records.
constexpr std::uint64_t kPngPartBytes = std::uint64_t{1} << 18;
constexpr int kPngBands = 8;

// How a walk in rounds ended: every part joined, the drawing to be walked
// in one piece after all, or a part that failed (walk.error() says why).
enum class Rounds { kDone, kWhole, kFailed };

// note [rounds]
// Walks `walk` in rounds of parts on two lanes: `walk_round(lane, from)`
// starts the round of parts from `from` on a lane and sets its count; while
// the next round is walked on the other lane, the parts of this one are
// joined in order, `joined(lane, i)` after each, then `round(lane, count)`
// once for the count joined.
template <typename WalkRound, typename Joined, typename Round>
Rounds WalkInRounds(PartWalk& walk, const std::size_t (&counts)[2], WalkRound& walk_round, Joined joined,
                    Round round) {
  int lane = 0;
  std::size_t first = 0;
  walk_round(lane, first);
  for (;;) {
    const std::size_t next = first + counts[lane];
    std::thread ahead;
    if (next < walk.parts()) {
      ahead = std::thread([&walk_round, lane, next] { walk_round(1 - lane, next); });
    }
    PartWalk::Joined state = PartWalk::Joined::kMore;
    std::size_t count = 0;
    while (count < counts[lane]) {
      state = walk.Join(lane, first + count);
      if (state == PartWalk::Joined::kFailed || state == PartWalk::Joined::kWhole) break;
      joined(lane, count);
      ++count;
      if (state == PartWalk::Joined::kLast) break;
    }
    const bool stopped = state == PartWalk::Joined::kFailed || state == PartWalk::Joined::kWhole;
    if (!stopped) round(lane, count);
    if (ahead.joinable()) ahead.join();
    if (state == PartWalk::Joined::kWhole) return Rounds::kWhole;
    if (state == PartWalk::Joined::kFailed) return Rounds::kFailed;
    if (state == PartWalk::Joined::kLast || next >= walk.parts()) break;
    first = next;
    lane = 1 - lane;
  }
  return walk.Finish() ? Rounds::kDone : Rounds::kFailed;
}

// note [png in parts]
// A large main file is walked in parts (note [parts of the main file]), a
// round of one part a thread at a time (note [rounds]), each part's shapes kept in a list;
// while the next round is walked, the lists of the last are drawn, in
// order, into every band of the picture, the bands on threads. False when
// the drawing must be walked in one piece after all; else `status` is the
// run's.
bool RunPngInParts(ViewRun& run, PartWalk& walk, const PixelMap& map, int& status) {
  PngCanvas canvas(map, run.styles);
  if (!canvas.made()) return false;  // the walk in one piece says why
  std::vector<std::unique_ptr<PngCanvas>> bands;
  const int rows = (map.height + kPngBands - 1) / kPngBands;
  for (int top = 0; top < map.height; top += rows) {
    bands.push_back(std::make_unique<PngCanvas>(canvas, top, std::min(rows, map.height - top)));
  }
  const std::size_t per_round = static_cast<std::size_t>(std::min(walk.threads(), kMostWalkers));
  // Each part's list is cleared on the part's thread.
  std::vector<std::unique_ptr<ShapeList>> lanes[2];
  for (auto& lists : lanes) {
    for (std::size_t i = 0; i < per_round; ++i) lists.push_back(std::make_unique<ShapeList>());
  }
  std::size_t counts[2] = {0, 0};
  auto walk_round = [&](int which, std::size_t from) {
    counts[which] = std::min(per_round, walk.parts() - from);
    walk.Walk(which, from, counts[which], [&lanes, &map, which](std::size_t i) -> Canvas& {
      ShapeList& list = *lanes[which][i];
      list.Clear();
      list.SetMap(map);
      return list;
    });
  };
  // Draws the first `count` lists of the lane into every band.
  auto draw = [&](int lane, std::size_t count) {
    std::atomic<std::size_t> next_band{0};
    auto drawer = [&] {
      for (std::size_t band = next_band++; band < bands.size(); band = next_band++) {
        PngCanvas& target = *bands[band];
        const RowWindow window = target.rows();
        for (std::size_t i = 0; i < count; ++i) lanes[lane][i]->Replay(target, &window);
      }
    };
    std::vector<std::thread> drawers;
    const std::size_t threads = std::min(bands.size(), per_round);
    for (std::size_t i = 1; i < threads; ++i) drawers.emplace_back(drawer);
    drawer();
    for (std::thread& thread : drawers) thread.join();
  };
  switch (WalkInRounds(walk, counts, walk_round, [](int, std::size_t) {}, draw)) {
    case Rounds::kWhole:
      return false;
    case Rounds::kFailed:
      run.messages.Say(walk.error());
      status = 1;
      return true;
    case Rounds::kDone:
      break;
  }
  std::string error;
  for (const auto& band : bands) {
    if (!band->Finish(&error)) {
      run.messages.Say(error);
      status = 1;
      return true;
    }
  }
  bands.clear();
  run.Report(walk.stats());
  if (!run.OpenOutput(walk.files_read())) {
    status = 1;
    return true;
  }
  if (!canvas.Write(run.out, &error)) {
    run.out.Abandon();
    run.messages.Say(error);
    status = 1;
    return true;
  }
  status = run.Finish();
  return true;
}

int RunPng(ViewRun& run) {
  Box view;
  if (!PngView(run, view)) return 1;
  int width = 0;
  int height = 0;
  run.Size(view, width, height);
  const PixelMap map = MapView(view, width, height);
  {
    PartWalk walk(run.files, run.walk, run.options.main, run.Threads(), PartBytes(kPngPartBytes));
    int status = 0;
    if (walk.Plan() && RunPngInParts(run, walk, map, status)) return status;
  }
  // The records are read on this thread and drawn on the queue's.
  PngCanvas canvas(map, run.styles);
  QueuedCanvas queue(canvas);
  DrawingWalker walker(run.files, run.walk, queue);
  const bool drawn = walker.Draw(run.options.main);
  queue.Finish();
  if (!drawn) {
    run.messages.Say(walker.error());
    return 1;
  }
  run.Report(walker.stats());
  if (!run.OpenOutput(walker)) return 1;
  std::string error;
  if (!canvas.Write(run.out, &error)) {
    run.out.Abandon();
    run.messages.Say(error);
    return 1;
  }
  return run.Finish();
}

// An SVG document or an HTML page: the drawing gathered in one walk, the
// view known from it, then the document written.
using SvgWriter = void (*)(OutputFile& out, const SvgCanvas& canvas, const Legend& legend,
                           const Box& view, int width, int height);

// The records of an SVG or HTML page's part: its path data is held until
// it is joined (note [part size]).
constexpr std::uint64_t kSvgPartBytes = std::uint64_t{1} << 20;
// A part's paths of this many bytes go to the file on the part's thread;
// smaller ones are copied when the part is joined.
constexpr std::size_t kSvgSpooledPath = std::size_t{1} << 14;
// The joined path data held in memory; the parts in flight hold the rest.
constexpr std::size_t kSvgJoinedMemory = std::size_t{8} << 20;
// The path data a part's canvas holds before it spools.
constexpr std::size_t kSvgPartMemory = std::size_t{1} << 20;

// Writes the document once the drawing is gathered; the exit status.
int WriteSvgRun(ViewRun& run, SvgWriter write, const SvgCanvas& canvas, const WalkStats& stats,
                const std::vector<std::string>& read) {
  run.Report(stats);
  if (canvas.parts().spool_failed()) {
    run.messages.Warn("the picture's paths could not go to a temporary file: all were held in memory");
  }
  const Box view = run.options.has_bbox ? run.options.bbox : ViewOfExtent(canvas.extent());
  int width = 0;
  int height = 0;
  run.Size(view, width, height);
  if (!run.OpenOutput(read)) return 1;
  const Legend legend = MakeLegend(run.options.main, stats, run.walk.layers, run.styles);
  write(run.out, canvas, legend, view, width, height);
  return run.Finish();
}

// note [svg in parts]
// A large main file is walked in parts (note [parts of the main file]), a
// round of one part a thread at a time (note [rounds]), each part into an SVG canvas of its
// own; while the next round is walked, the parts of the last are joined in
// order into the drawing's canvas (note [joined path data]), whose memory
// stays bounded as the walk in one piece's does. False when the drawing must
// be walked in one piece after all; else `status` is the run's.
bool RunSvgInParts(ViewRun& run, PartWalk& walk, SvgWriter write, int& status) {
  SvgCanvas canvas(kSvgJoinedMemory);
  const std::size_t per_round = static_cast<std::size_t>(std::min(walk.threads(), kMostWalkers));
  // Each part's canvas is made (and the last one there dropped) on the
  // part's thread, and its large paths spooled there.
  std::vector<std::unique_ptr<SvgCanvas>> lanes[2];
  lanes[0].resize(per_round);
  lanes[1].resize(per_round);
  std::size_t counts[2] = {0, 0};
  auto canvas_of = [&lanes, &canvas](int which) {
    return [&lanes, &canvas, which](std::size_t i) -> Canvas& {
      lanes[which][i] = std::make_unique<SvgCanvas>(canvas, kSvgPartMemory);
      return *lanes[which][i];
    };
  };
  auto spool = [&lanes](int which) {
    return [&lanes, which](std::size_t i) { lanes[which][i]->Spool(kSvgSpooledPath); };
  };
  auto walk_round = [&](int which, std::size_t from) {
    counts[which] = std::min(per_round, walk.parts() - from);
    walk.Walk(which, from, counts[which], canvas_of(which), spool(which));
  };
  auto join = [&canvas, &lanes](int lane, std::size_t i) { canvas.Join(*lanes[lane][i]); };
  switch (WalkInRounds(walk, counts, walk_round, join, [](int, std::size_t) {})) {
    case Rounds::kWhole:
      return false;
    case Rounds::kFailed:
      run.messages.Say(walk.error());
      status = 1;
      return true;
    case Rounds::kDone:
      break;
  }
  status = WriteSvgRun(run, write, canvas, walk.stats(), walk.files_read());
  return true;
}

int RunSvgDocument(ViewRun& run, SvgWriter write) {
  PartWalk walk(run.files, run.walk, run.options.main, run.Threads(), PartBytes(kSvgPartBytes));
  int status = 0;
  if (walk.Plan() && RunSvgInParts(run, walk, write, status)) return status;
  SvgCanvas canvas;
  DrawingWalker walker(run.files, run.walk, canvas);
  if (!walker.Draw(run.options.main)) {
    run.messages.Say(walker.error());
    return 1;
  }
  return WriteSvgRun(run, write, canvas, walker.stats(), walker.files_read());
}

int RunSvg(ViewRun& run) { return RunSvgDocument(run, WriteSvgDocument); }

int RunHtml(ViewRun& run) { return RunSvgDocument(run, WriteHtmlDocument); }

}  // namespace

int RunView(int argc, const char* const* argv, RecordFiles& files, int output_fd, int error_fd) {
  ViewOptions options;
  std::string error;
  switch (ParseViewOptions(argc, argv, &options, &error)) {
    case ParseOutcome::kHelp:
      (void)WriteAll(output_fd, ViewUsage());
      return 0;
    case ParseOutcome::kVersion:
      (void)WriteAll(output_fd, "orvin-view 1.04\n");
      return 0;
    case ParseOutcome::kUsageError:
      return Messages("orvin-view", error_fd).UsageError(error);
    case ParseOutcome::kRun:
      break;
  }
  ViewRun run(options, files, output_fd, error_fd);
  if (!run.ReadNames()) return 1;
  switch (options.format) {
    case Format::kPng:
      return RunPng(run);
    case Format::kHtml:
      return RunHtml(run);
    case Format::kSvg:
      break;
  }
  return RunSvg(run);
}

int RunViewMain(int argc, char** argv) {
  DiskRecordFiles files;
  return RunView(argc, argv, files, 1, 2);
}

}  // namespace orvin::view
