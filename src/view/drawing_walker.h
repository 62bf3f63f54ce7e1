// The drawing walker: reads the main record file line by line, follows each
// "m" record into the block or symbol file that it names (in the main file's
// directory), applies the placements, and hands every shape to a Canvas.
// The main file is streamed; block files are kept in a bounded cache of their
// bytes, since a drawing places the same few of them many times.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "view/canvas.h"
#include "view/layer_filter.h"
#include "view/placement.h"
#include "view/line_reader.h"
#include "view/records.h"
#include "view/walk_stats.h"

namespace orvin::view {

/// Where record files come from: the file system, or memory in the fuzz target.
class RecordFiles {
 public:
  virtual ~RecordFiles() = default;
  /// Opens the named file into `reader`; false when there is none.
  [[nodiscard]] virtual bool Open(const std::string& path, LineReader& reader) = 0;
  /// Opens a file that a placement names; false when there is none, or it is
  /// not a regular file (note [placed files]).
  [[nodiscard]] virtual bool OpenPlaced(const std::string& path, LineReader& reader) {
    return Open(path, reader);
  }
  /// Opens the bytes from `begin` to `end` of the named file; false when
  /// there is no such file or the source cannot read parts.
  [[nodiscard]] virtual bool OpenRange(const std::string& path, std::uint64_t begin,
                                       std::uint64_t end, LineReader& reader) {
    (void)path, (void)begin, (void)end, (void)reader;
    return false;
  }
};

/// Record files on disk.
class DiskRecordFiles final : public RecordFiles {
 public:
  [[nodiscard]] bool Open(const std::string& path, LineReader& reader) override {
    return reader.OpenFile(path);
  }
  [[nodiscard]] bool OpenPlaced(const std::string& path, LineReader& reader) override {
    return reader.OpenRegularFile(path);
  }
  [[nodiscard]] bool OpenRange(const std::string& path, std::uint64_t begin, std::uint64_t end,
                               LineReader& reader) override {
    return reader.OpenFileRange(path, begin, end);
  }
};

struct WalkOptions {
  /// The converter's text factor: a "t" height divided by it is DXF units.
  double text_factor = 5.0;
  /// The deepest nesting of placements that is followed.
  int max_depth = 16;
  /// The most records drawn in one walk, placed ones included; a walk stops
  /// there (placements can multiply a small file into a huge drawing).
  std::uint64_t max_records = 200'000'000;
  /// The layers drawn.
  LayerFilter layers;
  /// For a walk that only finds the extent: a placed block file counts as
  /// the box around its shapes, found once per file (see note [extent by
  /// boxes]). Its corners reach the canvas as two Dot() calls.
  bool place_by_box = false;
};

/// Adds a warning to `stats` as a walk does: each once, in the order met, up
/// to a bound past which one line says that further ones were left out.
void AddWarning(WalkStats& stats, std::string message);

/// What the walk of a part of the main file (DrawPart) met in the main file
/// itself, for joining the parts (note [parts of the main file]).
struct PartSummary {
  std::uint64_t lines = 0;       // lines of the part
  std::uint64_t records = 0;     // records among them
  std::uint64_t bad_lines = 0;   // lines that are not records
  std::uint64_t first_bad_line = 0;  // the first of them, counted from the part's start
  std::string first_bad;             // its start
  std::uint64_t walked = 0;      // records walked, placed ones included
  /// The part met what depends on the parts before it (see the note): its
  /// picture is not the one the whole walk makes.
  bool needs_whole = false;
};

class DrawingWalker {
 public:
  DrawingWalker(RecordFiles& files, const WalkOptions& options, Canvas& canvas);
  ~DrawingWalker();
  DrawingWalker(const DrawingWalker&) = delete;
  DrawingWalker& operator=(const DrawingWalker&) = delete;

  /// Draws the main file; false when it cannot be opened or read (`error()` says why).
  [[nodiscard]] bool Draw(const std::string& main_path);
  /// Draws the lines of the main file from byte `begin` (a line's start)
  /// up to byte `end`; false when they cannot be read.
  [[nodiscard]] bool DrawRange(const std::string& main_path, std::uint64_t begin, std::uint64_t end);

  /// Draws the lines of the main file from byte `begin` (a line's start) up
  /// to byte `end` as one part of the main file (note [parts of the main
  /// file]): the stats are those of the part alone, the main file's lines
  /// that are not records are summed up in part_summary() and not warned of,
  /// and the cache of placed files is kept from the walker's earlier parts.
  [[nodiscard]] bool DrawPart(const std::string& main_path, std::uint64_t begin, std::uint64_t end);
  [[nodiscard]] const PartSummary& part_summary() const { return part_; }
  /// The canvas of the next walk.
  void set_canvas(Canvas& canvas) { canvas_ = &canvas; }

  [[nodiscard]] const WalkStats& stats() const { return stats_; }
  [[nodiscard]] const std::string& error() const { return error_; }
  /// The files read: the main file, then each placed file, as named.
  [[nodiscard]] const std::vector<std::string>& files_read() const { return files_read_; }

 private:
  struct Frame;
  struct CachedFile;

  /// Opens the main file's frame through `open` and walks it; `whole` when
  /// it is the whole file, which must then hold a record.
  template <typename Open>
  bool DrawMain(const std::string& main_path, bool whole, Open open);
  /// Reads every line of an open reader (a streamed file).
  bool WalkReader(LineReader& reader, int depth);
  /// Walks the records of a cached file.
  void WalkRecords(const std::vector<Record>& records, int depth);
  void HandleLine(std::string_view line, int depth);
  /// One line, read into `record` when `ok`; `line` is its text.
  void HandleParsed(const Record& record, bool ok, std::string_view line, int depth);
  void HandleRecord(const Record& record, int depth);
  /// An "l", "e" or "r" record: drawn when `shown`, kept for a fill either way.
  void DrawSegment(Frame& frame, const Record& record, bool shown);
  void DrawCircle(const Transform& t, const Record& record);
  void DrawArc(const Transform& t, const Record& record);
  /// A "t" record: the text that its "s" chunks carry.
  void OpenText(Frame& frame, const Record& record);
  void Place(const Record& record, int depth);
  /// False, with a warning, when placing `name` at `depth` would close a
  /// cycle or nest too deep.
  bool Follows(std::string_view name, const char* file_name, int depth);
  /// The extent walk's placement: the placed box of the file (note [extent by boxes]).
  void PlaceBox(CachedFile& file, const char* file_name, const Transform& placement, int depth);
  /// Readies the frame of a placed file.
  void BeginChild(Frame& child, const char* name, const Transform& transform);
  /// The cache entry of a file name, read when first asked for.
  CachedFile& Lookup(std::string_view file_name);
  void EndFile(int depth);
  void FlushText(Frame& frame);
  void FillOutline(Frame& frame, int layer);
  void Warn(std::string message);
  void CountRecord(const Record& record);

  RecordFiles& files_;
  WalkOptions options_;
  Canvas* canvas_;
  WalkStats stats_;
  std::string error_;
  std::string directory_;
  std::vector<std::string> files_read_;
  /// One frame per nesting depth, reused so that placing allocates nothing.
  std::vector<std::unique_ptr<Frame>> frames_;
  std::map<std::string, std::unique_ptr<CachedFile>, std::less<>> cache_;
  std::size_t cached_bytes_ = 0;
  std::uint64_t records_ = 0;
  /// Records per layer from -32768 to 32767, gathered into stats_ at the end.
  /// Zeroed pages from the system, touched only where counted; the counts
  /// between layers_low_ and layers_high_ are gathered and cleared.
  struct FreeCounts {
    void operator()(std::uint64_t* counts) const { std::free(counts); }
  };
  std::unique_ptr<std::uint64_t[], FreeCounts> layer_counts_;
  unsigned layers_low_ = 65536;
  unsigned layers_high_ = 0;
  bool stopped_ = false;
  /// Walking a part of the main file (DrawPart), and not its first.
  bool in_part_ = false;
  bool later_part_ = false;
  bool part_fill_seen_ = false;
  PartSummary part_;
  /// A text as it is shown, its escapes decoded.
  std::string shown_text_;
};

}  // namespace orvin::view
