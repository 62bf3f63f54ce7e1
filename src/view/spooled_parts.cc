/*
 * Keeps each part as a list of file chunks followed by a tail of text in memory, and that order is
 * the order of the part's text. Appending grows the tail; spooling turns the whole tail into one
 * more chunk and takes its size off held_. Sets that share a file claim ranges from its atomic end
 * and write at fixed offsets, so only opening it takes a lock. Once failed_ is set, a set stops
 * spooling.
 */
#include "view/spooled_parts.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>

namespace orvin::view {
namespace {

// An unlinked file in the temporary directory: it goes with its descriptor.
int OpenSpool() {
  const char* directory = std::getenv("TMPDIR");
  std::string name = directory != nullptr && *directory != '\0' ? directory : "/tmp";
  // mkostemp writes the real name over the X's, so unlink gets the name of the file that was made.
  name += "/orvin-view-XXXXXX";
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) (void)::unlink(name.c_str());
  return fd;
}

}  // namespace

SpooledParts::SpoolFile::~SpoolFile() {
  if (fd >= 0) ::close(fd);
}

// Tries once, under the lock because sets on other threads may ask too; after a failure later
// calls return -1 without another try.
int SpooledParts::SpoolFile::Descriptor() {
  std::lock_guard<std::mutex> lock(mutex);
  if (!tried) {
    tried = true;
    fd = OpenSpool();
  }
  return fd;
}

SpooledParts::SpooledParts(std::size_t memory_bound)
    : bound_(memory_bound), spool_(std::make_shared<SpoolFile>()) {}

SpooledParts::SpooledParts(std::size_t memory_bound, const SpooledParts& share)
    : bound_(memory_bound), spool_(share.spool_) {}

SpooledParts::~SpooledParts() = default;

std::size_t SpooledParts::Add() {
  parts_.emplace_back();
  return parts_.size() - 1;
}

// Picks the largest first until the rest fits half the bound, which leaves room for further
// appends. With bound 100 and parts of 60, 30 and 15, the 60 goes and 45 stay.
void SpooledParts::Spool() {
  if (failed_) return;
  std::vector<std::pair<std::size_t, std::size_t>> sizes;  // (bytes, part)
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    if (!parts_[i].text.empty()) sizes.emplace_back(parts_[i].text.size(), i);
  }
  std::sort(sizes.begin(), sizes.end(), std::greater<>());
  std::vector<std::size_t> chosen;
  std::size_t left = held_;
  for (const auto& [bytes, index] : sizes) {
    if (left <= bound_ / 2) break;
    chosen.push_back(index);
    left -= bytes;
  }
  if (!SpoolSet(chosen)) failed_ = true;
}

// Leaves held_ to the caller, who must read the size beforehand, as success clears the text. On
// failure the text stays whole and no chunk is added.
bool SpooledParts::SpoolPart(Part& part) {
  const int fd = spool_->Descriptor();
  if (fd < 0) return false;
  // Claims the range before writing, so that ranges of different threads do not overlap: in a new
  // file, parts of 10 and 20 bytes get offsets 0 and 10.
  const std::uint64_t offset = spool_->end.fetch_add(part.text.size());
  std::uint64_t at = offset;
  const char* next = part.text.data();
  std::size_t left = part.text.size();
  while (left > 0) {
    const ssize_t wrote = ::pwrite(fd, next, left, static_cast<off_t>(at));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    at += static_cast<std::uint64_t>(wrote);
    next += wrote;
    left -= static_cast<std::size_t>(wrote);
  }
  part.chunks.push_back(Chunk{offset, part.text.size()});
  part.text.clear();
  // clear() alone may keep the allocation, and the memory would not shrink.
  part.text.shrink_to_fit();
  return true;
}

void SpooledParts::WriteTo(std::size_t part, OutputFile& out) const {
  const Part& whole = parts_[part];
  constexpr std::size_t kBlock = std::size_t{1} << 16;
  std::unique_ptr<char[]> block;
  for (const Chunk& chunk : whole.chunks) {
    if (!block) block.reset(new char[kBlock]);
    std::uint64_t at = chunk.offset;
    std::size_t left = chunk.size;
    while (left > 0) {
      const ssize_t got =
          ::pread(spool_->fd, block.get(), std::min(left, kBlock), static_cast<off_t>(at));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        // A spool that cannot be read back fails the output, as a write does.
        out.Fail(errno != 0 ? errno : EIO);
        return;
      }
      out.Write(std::string_view(block.get(), static_cast<std::size_t>(got)));
      at += static_cast<std::uint64_t>(got);
      left -= static_cast<std::size_t>(got);
    }
  }
  // The text in memory is newer than the chunks, so it comes last.
  out.Write(whole.text);
}

bool SpooledParts::SpoolAll(std::size_t smallest) {
  if (failed_) return false;
  std::vector<std::size_t> chosen;
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    if (!parts_[i].text.empty() && parts_[i].text.size() >= smallest) chosen.push_back(i);
  }
  if (!SpoolSet(chosen)) failed_ = true;
  return !failed_;
}

bool SpooledParts::SpoolSet(const std::vector<std::size_t>& chosen) {
  // One stretch of the file for all of them, written by a few calls.
  std::uint64_t bytes = 0;
  for (const std::size_t i : chosen) bytes += parts_[i].text.size();
  // Returns before Descriptor(), so that no file is made for nothing.
  if (chosen.empty()) return true;
  const int fd = spool_->Descriptor();
  if (fd < 0) return false;
  std::uint64_t at = spool_->end.fetch_add(bytes);
  for (std::size_t first = 0; first < chosen.size();) {
    iovec pieces[256];
    int count = 0;
    std::size_t size = 0;
    for (std::size_t i = first; i < chosen.size() && count < 256; ++i, ++count) {
      std::string& text = parts_[chosen[i]].text;
      pieces[count] = iovec{text.data(), text.size()};
      size += text.size();
    }
    const ssize_t wrote = ::pwritev(fd, pieces, count, static_cast<off_t>(at));
    if (wrote < 0 && errno == EINTR) continue;
    // An error lands here too, as -1 equals no size. This group has no chunks recorded yet, so its
    // parts can go to new ranges; no chunk refers to the old stretch from `at` on.
    if (wrote != static_cast<ssize_t>(size)) {
      // A short write: the rest is written again, one part at a time.
      for (std::size_t i = first; i < chosen.size(); ++i) {
        Part& part = parts_[chosen[i]];
        const std::size_t held = part.text.size();
        if (!SpoolPart(part)) return false;
        held_ -= held;
      }
      return true;
    }
    for (int i = 0; i < count; ++i) {
      Part& part = parts_[chosen[first + static_cast<std::size_t>(i)]];
      part.chunks.push_back(Chunk{at, part.text.size()});
      at += part.text.size();
      held_ -= part.text.size();
      part.text.clear();
      part.text.shrink_to_fit();
    }
    first += static_cast<std::size_t>(count);
  }
  return true;
}

bool SpooledParts::ReadBack(const Chunk& chunk, std::string& text) const {
  const std::size_t start = text.size();
  text.resize(start + chunk.size);
  std::size_t done = 0;
  while (done < chunk.size) {
    const ssize_t got = ::pread(spool_->fd, text.data() + start + done, chunk.size - done,
                                static_cast<off_t>(chunk.offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // Drops what was read so far, which leaves the text as it was before the call.
      text.resize(start);
      return false;
    }
    done += static_cast<std::size_t>(got);
  }
  return true;
}

// Both sets must share the file, as chunks are offsets in it. skip is used up from the front: with
// chunks of 100 and 50, 20 bytes of text and skip 120, the last 30 bytes of the second chunk and
// all the text are taken.
void SpooledParts::Take(std::size_t part, const SpooledParts& from, std::size_t from_part,
                        std::size_t skip) {
  const Part& source = from.parts_[from_part];
  if (from.failed_) failed_ = true;
  for (const Chunk& whole : source.chunks) {
    if (skip >= whole.size) {
      skip -= whole.size;
      continue;
    }
    const Chunk chunk{whole.offset + skip, whole.size - skip};
    skip = 0;
    Part& to = parts_[part];
    // The text held before comes first: it goes to the file, or the chunk
    // comes back into memory after it.
    if (!to.text.empty()) {
      const std::size_t bytes = to.text.size();
      if (!failed_ && SpoolPart(to)) {
        held_ -= bytes;
      } else {
        failed_ = true;
        // With failed_ set, Grew() only counts, so the text stays in memory and later chunks are
        // read in behind it.
        if (ReadBack(chunk, to.text)) Grew(chunk.size);
        continue;
      }
    }
    to.chunks.push_back(chunk);
  }
  // The test also keeps append() from a start past the end, which would throw.
  if (source.text.size() > skip) {
    parts_[part].text.append(source.text, skip);
    Grew(source.text.size() - skip);
  }
}

}  // namespace orvin::view
