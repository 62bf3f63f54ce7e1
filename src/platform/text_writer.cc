#include "platform/text_writer.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace orvin {

DosTextWriter::DosTextWriter()
    : block_(std::make_unique<char[]>(kBlockSize)),
      next_(block_.get()),
      end_(block_.get() + kBlockSize) {}

DosTextWriter::~DosTextWriter() { (void)Close(); }

bool DosTextWriter::OpenFile(const std::string& path) {
  (void)Close();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  AttachDescriptor(fd, path);
  owns_fd_ = true;
  return true;
}

void DosTextWriter::AttachDescriptor(int fd, std::string name) {
  (void)Close();
  fd_ = fd;
  owns_fd_ = false;
  failed_ = false;
  name_ = std::move(name);
  next_ = block_.get();
}

bool DosTextWriter::Flush() {
  const char* from = block_.get();
  if (fd_ < 0) {
    next_ = block_.get();
    return !failed_;
  }
  while (!failed_ && from < next_) {
    const ssize_t put = ::write(fd_, from, static_cast<std::size_t>(next_ - from));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      failed_ = true;
      break;
    }
    from += put;
  }
  next_ = block_.get();
  return !failed_;
}

void DosTextWriter::FlushForRoom() { (void)Flush(); }

void DosTextWriter::WriteRaw(std::string_view text) {
  for (char c : text) {
    if (next_ == end_) FlushForRoom();
    *next_++ = c;
  }
}

bool DosTextWriter::Close() {
  if (fd_ < 0) return !failed_;
  bool ok = Flush();
  if (owns_fd_ && ::close(fd_) != 0) ok = false;
  fd_ = -1;
  owns_fd_ = false;
  const bool result = ok && !failed_;
  failed_ = false;
  return result;
}

}  // namespace orvin
