#include "view/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace orvin::view {

OutputFile::OutputFile() : block_(new char[kBlockSize]) {}

OutputFile::~OutputFile() { Abandon(); }

bool OutputFile::Open(const std::string& path) {
  Abandon();
  failed_ = false;
  used_ = 0;
  error_.clear();
  if (path.empty() || path == "-") {
    fd_ = 1;
    owns_fd_ = false;
    path_ = "standard output";
    return true;
  }
  path_ = path;
  temporary_ = path + ".part" + std::to_string(::getpid());
  fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    error_ = "cannot create " + path + ": " + std::strerror(errno);
    temporary_.clear();
    return false;
  }
  owns_fd_ = true;
  return true;
}

void OutputFile::AttachDescriptor(int fd) {
  Abandon();
  failed_ = false;
  used_ = 0;
  error_.clear();
  fd_ = fd;
  owns_fd_ = false;
  path_ = "standard output";
}

bool OutputFile::Flush() {
  const char* next = block_.get();
  std::size_t left = used_;
  used_ = 0;
  while (left > 0 && !failed_ && fd_ >= 0) {
    const ssize_t wrote = ::write(fd_, next, left);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      failed_ = true;
      error_ = "cannot write " + path_ + ": " + std::strerror(wrote < 0 ? errno : ENOSPC);
      break;
    }
    next += wrote;
    left -= static_cast<std::size_t>(wrote);
  }
  return !failed_;
}

void OutputFile::WriteSlow(std::string_view bytes) {
  while (!bytes.empty()) {
    if (used_ == kBlockSize && !Flush()) return;
    const std::size_t take = std::min(bytes.size(), kBlockSize - used_);
    std::memcpy(block_.get() + used_, bytes.data(), take);
    used_ += take;
    bytes.remove_prefix(take);
  }
}

bool OutputFile::Finish() {
  const bool flushed = Flush();
  if (owns_fd_) {
    if (::close(fd_) != 0 && flushed) {
      failed_ = true;
      error_ = "cannot write " + path_ + ": " + std::strerror(errno);
    }
    fd_ = -1;
    owns_fd_ = false;
    if (!failed_ && std::rename(temporary_.c_str(), path_.c_str()) != 0) {
      failed_ = true;
      error_ = "cannot write " + path_ + ": " + std::strerror(errno);
    }
    if (failed_) ::unlink(temporary_.c_str());
    temporary_.clear();
  }
  fd_ = -1;
  return !failed_;
}

void OutputFile::Abandon() {
  if (owns_fd_) {
    ::close(fd_);
    ::unlink(temporary_.c_str());
  }
  fd_ = -1;
  owns_fd_ = false;
  temporary_.clear();
}

}  // namespace orvin::view
