/*
 * Holds bytes in a temporary file without a name and copies ranges of it to another descriptor.
 * Open must succeed before the reads and copies, and the destructor closes the file, which frees
 * its space. Reads give their own position and leave the descriptor's offset alone; CopyRange
 * moves it to the end of the file.
 */
#include "prep/spool_file.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace orvin::prep {
namespace {

/// An unnamed file in `directory`: O_TMPFILE, else a named one removed at once.
int UnnamedFile(const std::string& directory) {
  int fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::string pattern = directory + "/.orvin-prep-spool.XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(name.data());
  return fd;
}

}  // namespace

SpoolFile::~SpoolFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool SpoolFile::Open(const std::string& directory) {
  fd_ = UnnamedFile(directory);
  if (fd_ >= 0) return true;
  const char* tmp = std::getenv("TMPDIR");
  if (tmp != nullptr && *tmp != '\0') fd_ = UnnamedFile(tmp);
  if (fd_ < 0) fd_ = UnnamedFile("/tmp");
  return fd_ >= 0;
}

// May return fewer bytes than asked, and 0 at the end of the spool; only an interrupted call is
// repeated.
long SpoolFile::ReadAt(uint64_t at, char* to, std::size_t size) const {
  for (;;) {
    const ssize_t got = ::pread(fd_, to, size, static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    return static_cast<long>(got);
  }
}

bool SpoolFile::CopyRange(int out, const std::string& out_name, uint64_t first, uint64_t last,
                          std::string* error) {
  const off_t end = ::lseek(fd_, 0, SEEK_END);
  if (end < 0) {
    *error = "spool: " + std::string(std::strerror(errno));
    return false;
  }
  // Compared unsigned, since CopyTo passes UINT64_MAX, which would be negative as an off_t. With
  // 500 bytes in the spool that gives 500, and a last of 200 gives 200.
  const off_t size = static_cast<uint64_t>(end) < last ? end : static_cast<off_t>(last);
  // In the kernel where it can: copy_file_range between files, sendfile to
  // a pipe or terminal; plain reads and writes otherwise.
  off_t done = static_cast<off_t>(first);
  if (done >= size) return true;
  bool kernel = true;
  while (done < size && kernel) {
    off_t from = done;
    ssize_t n = ::copy_file_range(fd_, &from, out, nullptr, static_cast<std::size_t>(size - done), 0);
    // These errors mean that the call cannot serve these descriptors or this kernel, so sendfile
    // is tried from the same position.
    if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EBADF ||
                  errno == EOPNOTSUPP)) {
      from = done;
      n = ::sendfile(out, fd_, &from, static_cast<std::size_t>(size - done));
      if (n < 0 && (errno == EINVAL || errno == ENOSYS)) {
        // done stays where it is, so the plain loop below goes on after the bytes already copied.
        kernel = false;
        break;
      }
    }
    if (n < 0 && errno == EINTR) continue;
    // A count of 0 before size is reached sets no errno, so EIO is reported for it.
    if (n <= 0) {
      *error = out_name + ": " + std::strerror(n < 0 ? errno : EIO);
      return false;
    }
    done += n;
  }
  if (done == size) return true;
  constexpr std::size_t kChunk = 1 << 20;
  std::unique_ptr<char[]> buffer(new char[kChunk]);
  while (done < size) {
    const ssize_t got = ::pread(fd_, buffer.get(), std::min<std::size_t>(kChunk, static_cast<std::size_t>(size - done)), done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      *error = "spool: " + std::string(got < 0 ? std::strerror(errno) : "cut short");
      return false;
    }
    // A write may take only part of the buffer, so the rest is offered again.
    for (ssize_t put = 0; put < got;) {
      const ssize_t n = ::write(out, buffer.get() + put, static_cast<std::size_t>(got - put));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        *error = out_name + ": " + std::strerror(n < 0 ? errno : EIO);
        return false;
      }
      put += n;
    }
    done += got;
  }
  return true;
}

}  // namespace orvin::prep
