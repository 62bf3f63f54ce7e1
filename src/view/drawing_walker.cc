#include "view/drawing_walker.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/block_file_name.h"
#include "platform/message_text.h"
#include "view/display_text.h"
#include "view/extent.h"

namespace orvin::view {
namespace {

// Record coordinates are thousandths of a DXF unit.
constexpr double kUnitsPerRecordUnit = 1.0 / 1000.0;
// Lines longer than this are not records (the longest the converter writes is
// a comment line of a few hundred characters).
constexpr std::size_t kMaxLine = LineReader::kMaxLine;
// Text of one "t" record, joined from its chunks.
constexpr std::size_t kMaxText = 4096;
// Edges kept for the fill of a symbol outline (the converter writes four).
constexpr int kMaxOutline = 64;
// Block files are cached up to these sizes; larger ones are read again at
// every placement.
constexpr std::size_t kMaxCachedFile = std::size_t{8} << 20;
constexpr std::size_t kMaxCacheBytes = std::size_t{256} << 20;
constexpr std::size_t kMaxWarnings = 50;

Point Scaled(double x, double y) { return Point{x * kUnitsPerRecordUnit, y * kUnitsPerRecordUnit}; }

// The radius of the circle round `centre` through `on_circle`.
double Radius(Point centre, Point on_circle) {
  const double dx = centre.x - on_circle.x;
  const double dy = centre.y - on_circle.y;
  return std::sqrt(dx * dx + dy * dy);
}

bool Finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool Near(Point a, Point b) {
  const double tolerance = 1e-9 * (1.0 + std::fabs(a.x) + std::fabs(a.y));
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

std::string_view Shown(std::string_view line) { return line.substr(0, 40); }

// The kind that marks a cached line that is not a record.
constexpr RecordKind kNotRecord = static_cast<RecordKind>('?');

}  // namespace

struct DrawingWalker::Frame {
  Transform transform;
  std::string name;  // the file's name, for the cycle test and the messages
  std::uint64_t line_number = 0;
  std::uint64_t records = 0;  // read in this file itself
  // The lines that are not records: how many, and the first of them.
  std::uint64_t bad_lines = 0;
  std::uint64_t first_bad_line = 0;
  std::string first_bad;
  // The "t" record waiting for its "s" chunks.
  bool text_open = false;
  int text_layer = 0;
  Transform text_frame;
  double text_height = 0.0;
  std::string text;
  // The edges drawn so far in this file, for an "f" record.
  Point outline[kMaxOutline][2];
  int outline_count = 0;
  // A streamed file's reader.
  LineReader reader;
};

struct DrawingWalker::CachedFile {
  bool exists = false;
  bool cached = false;  // false: too large, read from the file each time
  std::string path;
  std::string bytes;
  /// Each line of `bytes` read once; a line that is not a record keeps its
  /// text in `text` and the kind kNotRecord.
  std::vector<Record> records;
  /// The box around the file's shapes in its own plane, once found.
  bool box_known = false;
  Box box;
};

DrawingWalker::DrawingWalker(RecordFiles& files, const WalkOptions& options, Canvas& canvas)
    : files_(files), options_(options), canvas_(&canvas) {}

DrawingWalker::~DrawingWalker() = default;

void AddWarning(WalkStats& stats, std::string message) {
  if (std::find(stats.warnings.begin(), stats.warnings.end(), message) != stats.warnings.end()) {
    return;
  }
  if (stats.warnings.size() == kMaxWarnings) {
    stats.warnings.emplace_back("further warnings left out");
    return;
  }
  if (stats.warnings.size() > kMaxWarnings) return;
  stats.warnings.push_back(std::move(message));
}

void DrawingWalker::Warn(std::string message) {
  // A part whose own warnings fill the list may lose some that the whole
  // walk keeps.
  if (in_part_ && stats_.warnings.size() >= kMaxWarnings) part_.needs_whole = true;
  AddWarning(stats_, std::move(message));
}

template <typename Open>
bool DrawingWalker::DrawMain(const std::string& main_path, bool whole, Open open) {
  const std::size_t slash = main_path.rfind('/');
  directory_ = slash == std::string::npos ? std::string(".") : main_path.substr(0, slash);
  if (directory_.empty()) directory_ = "/";
  frames_.clear();
  frames_.push_back(std::make_unique<Frame>());
  Frame& main = *frames_[0];
  files_read_.erase(std::remove(files_read_.begin(), files_read_.end(), main_path),
                    files_read_.end());
  main.name = slash == std::string::npos ? main_path : main_path.substr(slash + 1);
  if (!open(main.reader)) {
    error_ = "cannot open " + Escaped(main_path) + ": " + std::strerror(errno);
    return false;
  }
  files_read_.insert(files_read_.begin(), main_path);
  if (!layer_counts_) {
    layer_counts_.reset(static_cast<std::uint64_t*>(std::calloc(65536, sizeof(std::uint64_t))));
  }
  const bool read = WalkReader(main.reader, 0);
  main.reader.Close();
  for (unsigned i = layers_low_; i <= layers_high_ && i < 65536; ++i) {
    if (layer_counts_[i] != 0) stats_.layers[static_cast<int>(i) - 32768] += layer_counts_[i];
    layer_counts_[i] = 0;
  }
  layers_low_ = 65536;
  layers_high_ = 0;
  if (!read) {
    error_ = "cannot read " + Escaped(main_path);
    return false;
  }
  // note [no records]: a file of lines none of which is a record is no
  // converted drawing (a picture, the DXF itself): it is refused rather than
  // drawn as an empty picture. An empty file is what the converter writes
  // for an empty drawing: a blank picture, with a warning.
  if (whole && main.records == 0 && main.bad_lines > 0) {
    error_ = Escaped(main_path) +
             " holds no drawing records (a DXF drawing? convert it with orvin first)";
    return false;
  }
  if (whole && main.records == 0) Warn(Escaped(main_path) + " holds no records: the picture is blank");
  return true;
}

bool DrawingWalker::Draw(const std::string& main_path) {
  return DrawMain(main_path, true,
                  [&](LineReader& reader) { return files_.Open(main_path, reader); });
}

bool DrawingWalker::DrawRange(const std::string& main_path, std::uint64_t begin, std::uint64_t end) {
  return DrawMain(main_path, false, [&](LineReader& reader) {
    return files_.OpenRange(main_path, begin, end, reader);
  });
}

// note [parts of the main file]
// A large main file is drawn in parts on threads, each part by a walker of
// its own, and the parts' shapes and counts are joined in the file's order.
// Records need nothing of the records before them but in three cases: a
// text's "s" chunks (so a part starts at a record, never at an "s" line, a
// line that is not a record or an empty one), an "f" that fills the edges
// drawn since the last one, and the bound on the records drawn (the joining
// sees that the sum stays under it). A part that meets one of these, or
// fills its list of warnings, says so (needs_whole), and the drawing is then
// walked in one piece. A Ctrl-Z ends the whole input: the parts after it are
// left out by the joining.
bool DrawingWalker::DrawPart(const std::string& main_path, std::uint64_t begin,
                             std::uint64_t end) {
  stats_ = WalkStats{};
  records_ = 0;
  stopped_ = false;
  part_ = PartSummary{};
  in_part_ = true;
  later_part_ = begin != 0;
  part_fill_seen_ = false;
  const bool ok = DrawMain(main_path, false, [&](LineReader& reader) {
    return files_.OpenRange(main_path, begin, end, reader);
  });
  const Frame& main = *frames_[0];
  part_.lines = main.line_number;
  part_.records = main.records;
  part_.bad_lines = main.bad_lines;
  part_.first_bad_line = main.first_bad_line;
  part_.first_bad = main.first_bad;
  part_.walked = records_;
  if (stopped_) part_.needs_whole = true;
  in_part_ = false;
  later_part_ = false;
  return ok;
}

bool DrawingWalker::WalkReader(LineReader& reader, int depth) {
  std::string_view line;
  while (!stopped_ && reader.Next(line)) HandleLine(line, depth);
  EndFile(depth);
  return !reader.failed();
}

void DrawingWalker::WalkRecords(const std::vector<Record>& records, int depth) {
  for (const Record& record : records) {
    if (stopped_) break;
    HandleParsed(record, record.kind != kNotRecord, record.text, depth);
  }
  EndFile(depth);
}

void DrawingWalker::EndFile(int depth) {
  Frame& frame = *frames_[static_cast<std::size_t>(depth)];
  FlushText(frame);
  if (frame.bad_lines > 0 && !(in_part_ && depth == 0)) {
    Warn(Escaped(frame.name) + ": " + std::to_string(frame.bad_lines) +
         (frame.bad_lines == 1 ? " line is not a record" : " lines are not records") +
         ", the first at line " + std::to_string(frame.first_bad_line) + ": " +
         Escaped(frame.first_bad));
  }
}

void DrawingWalker::HandleLine(std::string_view line, int depth) {
  Record record;
  const bool ok = line.size() <= kMaxLine && ParseRecord(line, record);
  HandleParsed(record, ok, line, depth);
}

void DrawingWalker::HandleParsed(const Record& record, bool ok, std::string_view line, int depth) {
  Frame& frame = *frames_[static_cast<std::size_t>(depth)];
  ++frame.line_number;
  if (later_part_ && depth == 0 && frame.line_number == 1 &&
      (!ok || record.kind == RecordKind::kChunk)) {
    part_.needs_whole = true;
  }
  if (!ok) {
    if (line.empty()) return;
    ++stats_.bad_lines;
    if (frame.bad_lines++ == 0) {
      frame.first_bad_line = frame.line_number;
      frame.first_bad.assign(Shown(line));
    }
    return;
  }
  ++frame.records;
  if (++records_ > options_.max_records) {
    Warn("more than " + std::to_string(options_.max_records) +
         " records to draw with the placements (--max-records): the rest is not drawn");
    stopped_ = true;
    return;
  }
  HandleRecord(record, depth);
}

void DrawingWalker::CountRecord(const Record& record) {
  ++stats_.kinds[static_cast<unsigned char>(record.kind) & 127];
  if (record.kind != RecordKind::kChunk && record.kind != RecordKind::kComment &&
      record.kind != RecordKind::kPlace) {
    // The converter's layers are 16-bit; others are counted in the map at once.
    const unsigned index = static_cast<unsigned>(record.layer + 32768);
    if (index < 65536 && layer_counts_) {
      ++layer_counts_[index];
      layers_low_ = std::min(layers_low_, index);
      layers_high_ = std::max(layers_high_, index);
    } else {
      ++stats_.layers[record.layer];
    }
  }
}

void DrawingWalker::FlushText(Frame& frame) {
  if (!frame.text_open) return;
  frame.text_open = false;
  if (!frame.text.empty() && options_.layers.Shows(frame.text_layer)) {
    shown_text_.clear();
    AppendDecoded(shown_text_, frame.text);
    canvas_->Text(frame.text_layer, frame.text_frame, frame.text_height, shown_text_);
  }
  frame.text.clear();
}

void DrawingWalker::HandleRecord(const Record& record, int depth) {
  Frame& frame = *frames_[static_cast<std::size_t>(depth)];
  CountRecord(record);
  if (record.kind == RecordKind::kChunk) {
    if (frame.text_open) {
      const std::size_t room = kMaxText - std::min(frame.text.size(), kMaxText);
      frame.text.append(record.text.substr(0, room));
      if (record.layer == 0) FlushText(frame);
    }
    return;
  }
  FlushText(frame);
  const bool shown = options_.layers.Shows(record.layer);
  switch (record.kind) {
    case RecordKind::kLine:
    case RecordKind::kDashed:
    case RecordKind::kWide:
      DrawSegment(frame, record, shown);
      return;
    case RecordKind::kPoint: {
      const Point p = frame.transform.Apply(Scaled(record.v[0], record.v[1]));
      if (shown && Finite(p)) canvas_->Dot(record.layer, p);
      return;
    }
    case RecordKind::kCircle:
      if (shown) DrawCircle(frame.transform, record);
      return;
    case RecordKind::kArc:
      if (shown) DrawArc(frame.transform, record);
      return;
    case RecordKind::kText:
      OpenText(frame, record);
      return;
    case RecordKind::kFill:
      if (depth == 0 && later_part_ && !part_fill_seen_) part_.needs_whole = true;
      if (depth == 0) part_fill_seen_ = true;
      if (shown) FillOutline(frame, record.layer);
      frame.outline_count = 0;
      return;
    case RecordKind::kPlace:
      Place(record, depth);
      return;
    case RecordKind::kChunk:
    case RecordKind::kComment:
      return;
  }
}

void DrawingWalker::DrawSegment(Frame& frame, const Record& record, bool shown) {
  const Transform& t = frame.transform;
  const double* v = record.v;
  const Point a = t.Apply(Scaled(v[0], v[1]));
  const Point b = t.Apply(Scaled(v[2], v[3]));
  if (!Finite(a) || !Finite(b)) return;
  if (frame.outline_count < kMaxOutline) {
    frame.outline[frame.outline_count][0] = a;
    frame.outline[frame.outline_count][1] = b;
    ++frame.outline_count;
  }
  if (!shown) return;
  const double width = record.kind == RecordKind::kWide ? std::fabs(v[4]) * t.Scale() : 0.0;
  Stroke stroke = record.kind == RecordKind::kDashed ? Stroke::kDashed : Stroke::kLine;
  if (record.kind == RecordKind::kWide && width > 0.0 && std::isfinite(width)) {
    stroke = Stroke::kWide;
  }
  canvas_->Segment(record.layer, stroke, a, b, stroke == Stroke::kWide ? width : 0.0);
}

void DrawingWalker::DrawCircle(const Transform& t, const Record& record) {
  const double* v = record.v;
  const Point c = t.Apply(Scaled(v[0], v[1]));
  const double r = Radius(Scaled(v[0], v[1]), Scaled(v[2], v[3])) * t.Scale();
  if (Finite(c) && std::isfinite(r)) canvas_->Circle(record.layer, c, r);
}

void DrawingWalker::DrawArc(const Transform& t, const Record& record) {
  // note [arc sense]
  // An arc runs counter-clockwise from its start point to its end point;
  // a mirrored placement turns it clockwise. Both points lie on the
  // circle (the start point gives the radius); equal points are the
  // whole circle, as an arc from 0 to 360 degrees writes them.
  const double* v = record.v;
  const Point c = t.Apply(Scaled(v[0], v[1]));
  const Point s = t.Apply(Scaled(v[2], v[3]));
  const Point e = t.Apply(Scaled(v[4], v[5]));
  if (!Finite(c) || !Finite(s) || !Finite(e)) return;
  const double r = Radius(c, s);
  const double from = std::atan2(s.y - c.y, s.x - c.x);
  const double to = v[2] == v[4] && v[3] == v[5] ? from : std::atan2(e.y - c.y, e.x - c.x);
  canvas_->Arc(record.layer, c, r, from, to, !t.Mirrors());
}

void DrawingWalker::OpenText(Frame& frame, const Record& record) {
  const double* v = record.v;
  const double radians = v[3] * (std::numbers::pi / 180.0);
  const Point at = Scaled(v[0], v[1]);
  const Transform local{std::cos(radians), std::sin(radians), -std::sin(radians),
                        std::cos(radians), at.x, at.y};
  frame.text_open = true;
  frame.text_layer = record.layer;
  frame.text_frame = frame.transform.Then(local);
  frame.text_height = std::fabs(v[2]) / options_.text_factor;
  frame.text.clear();
}

void DrawingWalker::FillOutline(Frame& frame, int layer) {
  // note [fill outline]
  // A symbol file holds the edges of its area in an order of its own (a
  // TRACE goes 1-2, 2-4, 3-4, 3-1), with either end first. The edges are
  // chained end to end, either way round, into closed outlines.
  const int count = frame.outline_count;
  if (count == 0) return;
  bool used[kMaxOutline] = {};
  Point points[2 * kMaxOutline];
  bool starts[2 * kMaxOutline];
  int n = 0;
  for (int first = 0; first < count; ++first) {
    if (used[first]) continue;
    used[first] = true;
    points[n] = frame.outline[first][0];
    starts[n++] = true;
    points[n] = frame.outline[first][1];
    starts[n++] = false;
    Point end = frame.outline[first][1];
    for (;;) {
      int next = -1;
      int side = 0;
      for (int i = 0; i < count && next < 0; ++i) {
        if (used[i]) continue;
        if (Near(frame.outline[i][0], end)) {
          next = i;
          side = 1;
        } else if (Near(frame.outline[i][1], end)) {
          next = i;
          side = 0;
        }
      }
      if (next < 0) break;
      used[next] = true;
      end = frame.outline[next][side];
      points[n] = end;
      starts[n++] = false;
    }
  }
  canvas_->Fill(layer, points, starts, n);
}

DrawingWalker::CachedFile& DrawingWalker::Lookup(std::string_view file_name) {
  auto found = cache_.find(file_name);
  if (found != cache_.end()) return *found->second;
  auto entry = std::make_unique<CachedFile>();
  entry->path = directory_ + "/" + std::string(file_name);
  LineReader reader;
  // note [placed files]: a placed name is a regular file of the main
  // file's directory; a link (which may lead anywhere), a directory, a
  // device or a pipe is a missing name.
  if (files_.OpenPlaced(entry->path, reader)) {
    files_read_.push_back(entry->path);
    entry->exists = true;
    entry->cached = true;
    std::string_view line;
    while (reader.Next(line)) {
      if (entry->bytes.size() + line.size() + 1 > kMaxCachedFile ||
          cached_bytes_ + entry->bytes.size() + line.size() + 1 > kMaxCacheBytes) {
        entry->cached = false;
        entry->bytes.clear();
        entry->bytes.shrink_to_fit();
        break;
      }
      entry->bytes.append(line);
      entry->bytes += '\n';
    }
    cached_bytes_ += entry->bytes.size();
    if (entry->cached) {
      std::string_view rest = entry->bytes;
      while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view text = rest.substr(0, end);
        Record record;
        if (text.size() > kMaxLine || !ParseRecord(text, record)) {
          record.kind = kNotRecord;
          record.text = text;
        }
        entry->records.push_back(record);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
      }
    }
  }
  CachedFile& result = *entry;
  cache_.emplace(std::string(file_name), std::move(entry));
  return result;
}

void DrawingWalker::BeginChild(Frame& child, const char* name, const Transform& transform) {
  child.transform = transform;
  child.name = name;
  child.line_number = 0;
  child.records = 0;
  child.bad_lines = 0;
  child.text_open = false;
  child.text.clear();
  child.outline_count = 0;
}

void DrawingWalker::Place(const Record& record, int depth) {
  char file_name[kSymbolNameLength + 1];
  BlockFileName(record.text, file_name);
  const Frame& parent = *frames_[static_cast<std::size_t>(depth)];
  const Point at = parent.transform.Apply(Scaled(record.v[0], record.v[1]));
  if (!Finite(at)) return;
  CachedFile& file = Lookup(file_name);
  if (!file.exists) {
    auto missing = stats_.missing.find(record.text);
    if (missing == stats_.missing.end()) {
      stats_.missing.emplace(std::string(record.text), 1);
    } else {
      ++missing->second;
    }
    canvas_->Missing(at, record.text);
    return;
  }
  if (!Follows(record.text, file_name, depth)) return;
  const std::size_t child_index = static_cast<std::size_t>(depth) + 1;
  if (frames_.size() <= child_index) frames_.push_back(std::make_unique<Frame>());
  Frame& child = *frames_[child_index];
  const Transform placement = parent.transform.Then(
      PlacementTransform(Point{record.v[0] * kUnitsPerRecordUnit, record.v[1] * kUnitsPerRecordUnit},
                         record.v[2], record.v[3]));
  if (options_.place_by_box && file.cached) {
    PlaceBox(file, file_name, placement, depth);
    return;
  }
  BeginChild(child, file_name, placement);
  if (file.cached) {
    WalkRecords(file.records, depth + 1);
  } else if (files_.OpenPlaced(file.path, child.reader)) {
    if (!WalkReader(child.reader, depth + 1)) Warn("cannot read " + Escaped(file.path));
    child.reader.Close();
  } else {
    Warn("cannot open " + Escaped(file.path) + " again");
  }
}

bool DrawingWalker::Follows(std::string_view name, const char* file_name, int depth) {
  const Frame& parent = *frames_[static_cast<std::size_t>(depth)];
  for (int i = 0; i <= depth; ++i) {
    if (frames_[static_cast<std::size_t>(i)]->name == file_name) {
      Warn(Escaped(parent.name) + " places " + Escaped(name) +
           ", which is already being drawn: a cycle, not followed");
      return false;
    }
  }
  if (depth + 1 > options_.max_depth) {
    Warn(Escaped(parent.name) + " places " + Escaped(name) + " deeper than " +
         std::to_string(options_.max_depth) + " levels of placement: not followed");
    return false;
  }
  return true;
}

void DrawingWalker::PlaceBox(CachedFile& file, const char* file_name, const Transform& placement,
                             int depth) {
  // note [extent by boxes]
  // Finding the extent, a block file placed thousands of times is walked
  // once, in its own plane, and each placement adds the box around the
  // placed corners of that box. Under a turn that box is larger than the
  // placed shapes: the extent errs on the large side, never cuts.
  if (!file.box_known) {
    file.box_known = true;
    ExtentCanvas local;
    Canvas* const outer = canvas_;
    canvas_ = &local;
    BeginChild(*frames_[static_cast<std::size_t>(depth) + 1], file_name, Transform{});
    WalkRecords(file.records, depth + 1);
    canvas_ = outer;
    file.box = local.box();
  }
  const Box placed = placement.Apply(file.box);
  if (!placed.empty()) {
    canvas_->Dot(0, Point{placed.x0, placed.y0});
    canvas_->Dot(0, Point{placed.x1, placed.y1});
  }
}

}  // namespace orvin::view
