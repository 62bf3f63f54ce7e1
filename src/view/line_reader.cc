/*
 * Hands out the lines of a file, a byte range of one, or a block of memory as views. Next looks
 * for an LF between next_ and end_; finding none, it calls Refill, which moves the unread rest to
 * the front of block_ and reads behind it. Each open call first closes what was open before and
 * resets the state. A byte 26 ends the input.
 */
#include "view/line_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvin::view {

LineReader::LineReader() = default;

LineReader::~LineReader() { Close(); }

bool LineReader::OpenFile(const std::string& path) {
  Close();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    errno = EISDIR;
    return false;
  }
  fd_ = fd;
  if (!block_) block_.reset(new char[kBlockSize]);
  next_ = end_ = block_.get();
  return true;
}

bool LineReader::OpenFileRange(const std::string& path, std::uint64_t begin, std::uint64_t end) {
  if (!OpenFile(path)) return false;
  if (::lseek(fd_, static_cast<off_t>(begin), SEEK_SET) < 0) {
    Close();
    return false;
  }
  // The range is kept as a count: begin 100 and end 250 leave 150 bytes. An end at or before begin
  // leaves 0, so the first Next returns false.
  left_ = end > begin ? end - begin : 0;
  return true;
}

void LineReader::OpenBytes(std::string_view bytes) {
  Close();
  // Makes Refill return at once, so lines are views into the caller's bytes and block_ is not
  // needed.
  ended_ = true;
  next_ = bytes.data();
  end_ = bytes.data() + bytes.size();
  if (const void* stop = std::memchr(next_, 26, bytes.size())) end_ = static_cast<const char*>(stop);
}

void LineReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  next_ = end_ = nullptr;
  ended_ = false;
  failed_ = false;
  skipping_ = false;
  left_ = UINT64_MAX;
}

bool LineReader::Refill() {
  if (ended_ || fd_ < 0) return false;
  const std::size_t rest = static_cast<std::size_t>(end_ - next_);
  if (rest > 0 && next_ != block_.get()) std::memmove(block_.get(), next_, rest);
  next_ = block_.get();
  end_ = next_ + rest;
  for (;;) {
    // Next never calls with a full block, so room is 0 only once left_ is used up, which then
    // counts as the end.
    const std::size_t room = static_cast<std::size_t>(
        std::min<std::uint64_t>(kBlockSize - rest, left_));
    const ssize_t got = room == 0 ? 0 : ::read(fd_, block_.get() + rest, room);
    if (got > 0) left_ -= static_cast<std::uint64_t>(got);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failed_ = true;
    if (got <= 0) {
      ended_ = true;
      return false;
    }
    char* const fresh = block_.get() + rest;
    // Searching the fresh bytes is enough, as the rest was searched when it was read.
    if (const void* stop = std::memchr(fresh, 26, static_cast<std::size_t>(got))) {
      end_ = static_cast<const char*>(stop);
      ended_ = true;
    } else {
      end_ = fresh + got;
    }
    return true;
  }
}

bool LineReader::Next(std::string_view& line) {
  for (;;) {
    const std::size_t available = static_cast<std::size_t>(end_ - next_);
    const void* found = available > 0 ? std::memchr(next_, '\n', available) : nullptr;
    if (found != nullptr) {
      const char* const stop = static_cast<const char*>(found);
      std::size_t length = static_cast<std::size_t>(stop - next_);
      const char* const begin = next_;
      next_ = stop + 1;
      // This LF ends the over-long line, whose start was already handed out.
      if (skipping_) {
        skipping_ = false;
        continue;
      }
      if (length > 0 && begin[length - 1] == '\r') --length;
      line = std::string_view(begin, length);
      return true;
    }
    // No line end in the buffer: a line longer than the buffer is cut, the
    // rest of it dropped.
    if (available >= kBlockSize && !skipping_) {
      // A 300000-byte line in a file gives its first 4097 bytes here; the others are dropped up to
      // its LF.
      line = std::string_view(next_, kMaxLine + 1);
      next_ = end_;
      skipping_ = true;
      return true;
    }
    if (skipping_) next_ = end_;
    if (!Refill()) {
      // A last line without LF still counts, while a file ending in LF gives no extra empty line.
      if (next_ == end_ || skipping_) return false;
      std::size_t length = static_cast<std::size_t>(end_ - next_);
      if (length > 0 && next_[length - 1] == '\r') --length;
      line = std::string_view(next_, length);
      next_ = end_;
      return true;
    }
  }
}

}  // namespace orvin::view
