#include "platform/text_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvin {

DosTextReader::DosTextReader() = default;

DosTextReader::~DosTextReader() { Close(); }

namespace {

/// The descriptor of `path` opened with `flags`, when it names a regular
/// file (`regular_only`) or anything but a directory; else -1, errno saying
/// why (EINVAL for another kind, EISDIR for a directory).
int OpenOfKind(const std::string& path, int flags, bool regular_only) {
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) return -1;
  struct stat info;
  const bool known = ::fstat(fd, &info) == 0;
  if (!known || (regular_only ? !S_ISREG(info.st_mode) : S_ISDIR(info.st_mode))) {
    const int reason = !known ? errno : regular_only ? EINVAL : EISDIR;
    ::close(fd);
    errno = reason;
    return -1;
  }
  return fd;
}

}  // namespace

bool DosTextReader::OpenFile(const std::string& path) {
  Close();
  const int fd = OpenOfKind(path, O_RDONLY | O_CLOEXEC, false);
  if (fd < 0) return false;
  AttachDescriptor(fd);
  owns_fd_ = true;
  return true;
}

bool DosTextReader::OpenRegularFile(const std::string& path) {
  Close();
  // O_NONBLOCK: a pipe's open does not wait for a writer before it is refused.
  const int fd = OpenOfKind(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, true);
  if (fd < 0) return false;
  AttachDescriptor(fd);
  owns_fd_ = true;
  return true;
}

bool DosTextReader::OpenFilePart(const std::string& path, std::uint64_t begin, std::uint64_t end) {
  if (!OpenFile(path)) return false;
  if (::lseek(fd_, static_cast<off_t>(begin), SEEK_SET) < 0) {
    const int reason = errno;
    Close();
    errno = reason;
    return false;
  }
  left_ = end > begin ? end - begin : 0;
  return true;
}

void DosTextReader::AttachDescriptor(int fd) {
  Close();
  fd_ = fd;
  owns_fd_ = false;
  open_ = true;
}

void DosTextReader::OpenString(std::string_view bytes) {
  Close();
  memory_.assign(bytes);
  memory_.resize(Clean(memory_.data(), memory_.size()));
  next_ = memory_.data();
  end_ = next_ + memory_.size();
  open_ = true;
}

void DosTextReader::Close() {
  if (owns_fd_ && fd_ >= 0) ::close(fd_);
  fd_ = -1;
  owns_fd_ = false;
  open_ = false;
  ended_ = false;
  failed_ = false;
  left_ = UINT64_MAX;
  memory_.clear();
  next_ = end_ = nullptr;
}

std::size_t DosTextReader::Clean(char* begin, std::size_t size) {
  if (const void* stop = std::memchr(begin, 26, size)) {
    size = static_cast<std::size_t>(static_cast<const char*>(stop) - begin);
    ended_ = true;
  }
  char* const first_return = static_cast<char*>(std::memchr(begin, '\r', size));
  if (first_return == nullptr) return size;
  char* out = first_return;
  for (const char* in = first_return + 1; in != begin + size; ++in) {
    *out = *in;
    out += *in != '\r';
  }
  return static_cast<std::size_t>(out - begin);
}

bool DosTextReader::Refill() {
  // note [untouched blocks]: a reader's or writer's block comes at its first
  // read or write, from new char[], which leaves it uninitialised: a stream
  // that is never used costs nothing, and only the pages that read() or the
  // output fills are ever touched.
  if (fd_ >= 0 && !block_) block_.reset(new char[kBlockSize]);
  while (fd_ >= 0 && !ended_) {
    const std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockSize, left_));
    const ssize_t got = room == 0 ? 0 : ::read(fd_, block_.get(), room);
    if (got > 0) {
      left_ -= static_cast<std::uint64_t>(got);
      next_ = block_.get();
      end_ = next_ + Clean(block_.get(), static_cast<std::size_t>(got));
      if (next_ != end_) return true;
      continue;  // only carriage returns, or a Ctrl-Z first
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failed_ = true;
    ended_ = true;
  }
  next_ = end_;
  return false;
}

bool DosTextReader::ReadLine(char* buffer, int size) {
  int length = 0;
  while (length < size - 1) {
    const int c = Get();
    if (c == 0) break;
    buffer[length++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buffer[length] = '\0';
  return length > 0;
}

}  // namespace orvin
