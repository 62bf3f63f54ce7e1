#include "view/parallel_extent.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <thread>
#include <vector>

#include "view/extent.h"
#include "view/part_walk.h"

namespace orvin::view {
namespace {

// The start of the first line at or after `offset` that is not an "s"
// record; `size` when there is none.
std::uint64_t LineStartAfter(int fd, std::uint64_t offset, std::uint64_t size) {
  char window[1 << 16];
  bool at_line_start = offset == 0;
  std::uint64_t position = offset;
  while (position < size) {
    const ssize_t got = ::pread(fd, window, sizeof window, static_cast<off_t>(position));
    if (got <= 0) return size;
    for (ssize_t i = 0; i < got; ++i) {
      if (at_line_start) {
        // An "s" line needs its "t": the part starts after it.
        const bool chunk = window[i] == 's' && (i + 1 >= got || window[i + 1] == ' ');
        if (!chunk) return position + static_cast<std::uint64_t>(i);
        at_line_start = false;
      }
      if (window[i] == '\n') at_line_start = true;
    }
    position += static_cast<std::uint64_t>(got);
  }
  return size;
}

// The extent of the parts of the main file that start at `starts`, each
// walked on a thread of its own.
bool WalkParts(RecordFiles& files, const WalkOptions& by_box, const std::string& main_path,
               const std::vector<std::uint64_t>& starts, std::uint64_t size, Box& extent,
               std::string* error) {
  struct Part {
    ExtentCanvas canvas;
    std::string error;
    bool ok = false;
  };
  std::vector<std::unique_ptr<Part>> parts;
  std::vector<std::thread> workers;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    parts.push_back(std::make_unique<Part>());
    const std::uint64_t begin = starts[i];
    const std::uint64_t end = i + 1 < starts.size() ? starts[i + 1] : size;
    Part* part = parts.back().get();
    workers.emplace_back([&files, &by_box, &main_path, part, begin, end] {
      DrawingWalker walker(files, by_box, part->canvas);
      part->ok = walker.DrawRange(main_path, begin, end);
      if (!part->ok) part->error = walker.error();
    });
  }
  for (std::thread& worker : workers) worker.join();
  extent = Box{};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Part& part = *parts[i];
    if (!part.ok) {
      *error = part.error;
      return false;
    }
    extent.Add(part.canvas.box());
    // A Ctrl-Z ends the input: the parts after it are not the drawing's.
    const std::uint64_t end = i + 1 < starts.size() ? starts[i + 1] : size;
    if (HoldsCtrlZ(main_path, starts[i], end)) break;
  }
  return true;
}

}  // namespace

std::vector<std::uint64_t> SplitAtLines(int fd, std::uint64_t size, int parts,
                                        std::uint64_t min_part) {
  std::vector<std::uint64_t> starts{0};
  if (parts < 2 || min_part == 0) return starts;
  const std::uint64_t most = size / min_part;
  const std::uint64_t count = std::min<std::uint64_t>(static_cast<std::uint64_t>(parts), most);
  for (std::uint64_t i = 1; i < count; ++i) {
    const std::uint64_t start = LineStartAfter(fd, size * i / count, size);
    if (start < size && start > starts.back()) starts.push_back(start);
  }
  return starts;
}

// note [parallel extent]
// A PNG reads its records twice: first for the extent, then to draw them.
// The extent of a file is the union of the extents of its parts, as long as
// no record needs a record of another part: only a text's "s" chunks need
// their "t", so no part starts at an "s" line. Each part's walker has its own
// reader and block-file cache; the drawing walk stays in one piece, since
// the picture must be drawn in the records' order.
bool FindExtent(RecordFiles& files, const WalkOptions& options, const std::string& main_path,
                int threads, std::uint64_t min_part, Box& extent, std::string* error) {
  WalkOptions by_box = options;
  by_box.place_by_box = true;
  std::vector<std::uint64_t> starts{0};
  std::uint64_t size = 0;
  LineReader probe;
  if (threads > 1 && files.OpenRange(main_path, 0, 0, probe)) {
    probe.Close();
    const int fd = ::open(main_path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info;
    if (fd >= 0 && ::fstat(fd, &info) == 0) {
      size = static_cast<std::uint64_t>(info.st_size);
      starts = SplitAtLines(fd, size, threads, min_part);
    }
    if (fd >= 0) ::close(fd);
  }
  if (starts.size() == 1) {
    ExtentCanvas canvas;
    DrawingWalker walker(files, by_box, canvas);
    if (!walker.Draw(main_path)) {
      *error = walker.error();
      return false;
    }
    extent = canvas.box();
    return true;
  }
  return WalkParts(files, by_box, main_path, starts, size, extent, error);
}

}  // namespace orvin::view
