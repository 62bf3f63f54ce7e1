/*
 * Walks one record file in parts on several threads and puts the results together as if it had
 * been read in one piece. Plan() finds the part starts and must come first, since Walk() indexes
 * them. Walk() draws a round of parts, one thread each, into the slots of a lane and waits for
 * them. Join() then adds a part to the totals; it must be called in file order and before the
 * lane's next round overwrites the slots. Finish() checks the whole file from those totals.
 */
#include "view/part_walk.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "platform/message_text.h"
#include "view/extent.h"

namespace orvin::view {
namespace {

// True when the line starting at `line` (with `size` bytes of the window
// from there) starts a record other than an "s" chunk.
bool StartsRecord(const char* line, std::size_t size) {
  if (size < 2) return false;
  if (line[0] == '#') return true;
  if (line[1] != ' ' && line[1] != '\t') return false;
  // strchr also matches the terminating null of its list, so a null byte has to be refused
  // separately.
  return std::strchr("lrepcatfm", line[0]) != nullptr && line[0] != '\0';
}

// The start of the first line at or after `offset` (not at it: a line
// start is looked for after the next line feed) that starts a record other
// than an "s" one; `size` when there is none.
std::uint64_t RecordStartAfter(int fd, std::uint64_t offset, std::uint64_t size) {
  constexpr std::size_t kWindow = 1 << 16;
  std::unique_ptr<char[]> window(new char[kWindow]);
  std::uint64_t position = offset;
  // Starting as false skips the line that holds `offset`, even one that begins there. With the
  // lines "t a", "s b" and "l c", a search from 0 passes over the "s" at 4 and returns 8.
  bool at_line_start = false;
  while (position < size) {
    const ssize_t got = ::pread(fd, window.get(), kWindow, static_cast<off_t>(position));
    if (got <= 0) return size;
    const std::size_t count = static_cast<std::size_t>(got);
    for (std::size_t i = 0; i < count; ++i) {
      if (at_line_start) {
        // A record's first two characters, read across the window's end.
        char head[2] = {window[i], '\n'};
        // At the last byte of the window the second character is fetched on its own; if it cannot
        // be read, no part starts here.
        if (i + 1 < count) {
          head[1] = window[i + 1];
        } else if (::pread(fd, head + 1, 1, static_cast<off_t>(position + i + 1)) != 1) {
          return size;
        }
        if (StartsRecord(head, 2)) return position + i;
        at_line_start = false;
      }
      if (window[i] == '\n') at_line_start = true;
    }
    position += count;
  }
  return size;
}

}  // namespace

bool HoldsCtrlZ(const std::string& path, std::uint64_t begin, std::uint64_t end) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  constexpr std::size_t kWindow = 1 << 18;
  std::unique_ptr<char[]> window(new char[kWindow]);
  bool found = false;
  for (std::uint64_t at = begin; at < end && !found;) {
    // The read is clipped to `end`, so a Ctrl-Z in the next part does not count for this one.
    const ssize_t got = ::pread(fd, window.get(), std::min<std::uint64_t>(kWindow, end - at),
                                static_cast<off_t>(at));
    if (got <= 0) break;
    found = std::memchr(window.get(), 26, static_cast<std::size_t>(got)) != nullptr;
    at += static_cast<std::uint64_t>(got);
  }
  ::close(fd);
  return found;
}

// Counts the CPUs the calling thread may run on, which can be fewer than the machine has; 1 when
// they cannot be read.
int MachineThreads() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return std::max(CPU_COUNT(&set), 1);
}

// Each part but the last is at least part_bytes long. With a size of 250 and 100 bytes a part,
// record starts found at 112 and 230 give 0, 112 and 230, the last part being 20 bytes.
std::vector<std::uint64_t> SplitAtRecords(int fd, std::uint64_t size, std::uint64_t part_bytes) {
  std::vector<std::uint64_t> starts{0};
  if (part_bytes == 0) return starts;
  for (std::uint64_t at = part_bytes; at < size;) {
    const std::uint64_t start = RecordStartAfter(fd, at, size);
    if (start >= size) break;
    starts.push_back(start);
    at = start + part_bytes;
  }
  return starts;
}

struct PartWalk::Slot {
  Slot(RecordFiles& files, const WalkOptions& options, Canvas& canvas)
      : walker(files, options, canvas) {}
  DrawingWalker walker;
  bool ok = false;
  bool ctrl_z = false;
};

PartWalk::PartWalk(RecordFiles& files, const WalkOptions& options, const std::string& main_path,
                   int threads, std::uint64_t part_bytes)
    : files_(files), options_(options), main_path_(main_path), threads_(std::max(threads, 1)),
      part_bytes_(part_bytes) {}

PartWalk::~PartWalk() = default;

bool PartWalk::Plan() {
  if (threads_ < 2) return false;
  LineReader probe;
  // Opening a range of no bytes asks whether the source can read parts of a file at all; if not,
  // there is no plan.
  if (!files_.OpenRange(main_path_, 0, 0, probe)) return false;
  probe.Close();
  const int fd = ::open(main_path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    size_ = static_cast<std::uint64_t>(info.st_size);
    starts_ = SplitAtRecords(fd, size_, part_bytes_);
  }
  ::close(fd);
  return starts_.size() > 1;
}

void PartWalk::Walk(int lane, std::size_t first, const std::vector<Canvas*>& canvases,
                    const std::function<void(std::size_t)>& done) {
  Walk(lane, first, canvases.size(), [&canvases](std::size_t i) -> Canvas& { return *canvases[i]; },
       done);
}

void PartWalk::Walk(int lane, std::size_t first, std::size_t count,
                    const std::function<Canvas&(std::size_t)>& canvas_of,
                    const std::function<void(std::size_t)>& done) {
  std::vector<std::unique_ptr<Slot>>& slots = slots_[lane];
  round_first_[lane] = first;
  // A walker needs a canvas when it is made. Each new slot is used in this round, where set_canvas
  // replaces this one before it goes out of scope.
  ExtentCanvas unused;
  while (slots.size() < count) slots.push_back(std::make_unique<Slot>(files_, options_, unused));
  std::vector<std::thread> workers;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t index = first + i;
    const std::uint64_t begin = starts_[index];
    const std::uint64_t end = index + 1 < starts_.size() ? starts_[index + 1] : size_;
    Slot* slot = slots[i].get();
    // Capturing canvas_of and done by reference works because the threads are joined below. Both
    // are called on the worker threads, possibly at the same time, and done only after the slot's
    // results are set.
    workers.emplace_back([this, slot, begin, end, i, &canvas_of, &done] {
      slot->walker.set_canvas(canvas_of(i));
      slot->ok = slot->walker.DrawPart(main_path_, begin, end);
      slot->ctrl_z = HoldsCtrlZ(main_path_, begin, end);
      if (done) done(i);
    });
  }
  for (std::thread& worker : workers) worker.join();
}

PartWalk::Joined PartWalk::Join(int lane, std::size_t index) {
  // A round that began at part 4 holds part 6 in slot 2.
  const Slot& slot = *slots_[lane][index - round_first_[lane]];
  const DrawingWalker& walker = slot.walker;
  if (!slot.ok) {
    error_ = walker.error();
    return Joined::kFailed;
  }
  const PartSummary& part = walker.part_summary();
  walked_ += part.walked;
  // The limit applies to the sum over the parts joined so far, which no single walker sees.
  // Returning here leaves the part's statistics out of the totals.
  if (part.needs_whole || walked_ > options_.max_records) return Joined::kWhole;
  const WalkStats& stats = walker.stats();
  for (std::size_t i = 0; i < std::size(stats.kinds); ++i) stats_.kinds[i] += stats.kinds[i];
  for (const auto& [layer, count] : stats.layers) stats_.layers[layer] += count;
  for (const auto& [name, count] : stats.missing) {
    auto found = stats_.missing.find(name);
    if (found == stats_.missing.end()) {
      stats_.missing.emplace(name, count);
    } else {
      found->second += count;
    }
  }
  for (const std::string& warning : stats.warnings) AddWarning(stats_, warning);
  stats_.bad_lines += stats.bad_lines;
  // lines_ still counts only the earlier parts here: after 1000 lines, a first bad line of 7
  // becomes 1007. This must stay ahead of the addition to lines_ below.
  if (part.bad_lines > 0 && bad_lines_ == 0) {
    first_bad_line_ = lines_ + part.first_bad_line;
    first_bad_ = part.first_bad;
  }
  bad_lines_ += part.bad_lines;
  lines_ += part.lines;
  records_ += part.records;
  // kLast tells that the input ended within this part, so later parts, even if already walked, do
  // not belong to the drawing.
  return slot.ctrl_z ? Joined::kLast : Joined::kMore;
}

bool PartWalk::Finish() {
  // The main file's own warning and checks, as the walk in one piece makes
  // them at its end.
  const std::size_t slash = main_path_.rfind('/');
  const std::string name = slash == std::string::npos ? main_path_ : main_path_.substr(slash + 1);
  if (bad_lines_ > 0) {
    AddWarning(stats_, Escaped(name) + ": " + std::to_string(bad_lines_) +
                           (bad_lines_ == 1 ? " line is not a record" : " lines are not records") +
                           ", the first at line " + std::to_string(first_bad_line_) + ": " +
                           Escaped(first_bad_));
  }
  // Bad lines without a single record fail the walk, while a file with neither only gets a
  // warning.
  if (records_ == 0 && bad_lines_ > 0) {
    error_ = Escaped(main_path_) +
             " holds no drawing records (a DXF drawing? convert it with orvin first)";
    return false;
  }
  if (records_ == 0) {
    AddWarning(stats_, Escaped(main_path_) + " holds no records: the picture is blank");
  }
  return true;
}

std::vector<std::string> PartWalk::files_read() const {
  std::vector<std::string> read{main_path_};
  for (const auto& slots : slots_) {
    for (const auto& slot : slots) {
      for (const std::string& path : slot->walker.files_read()) {
        // Several walkers may have read the same file; it is listed once, where it was first met,
        // after the main file.
        if (std::find(read.begin(), read.end(), path) == read.end()) read.push_back(path);
      }
    }
  }
  return read;
}

}  // namespace orvin::view
