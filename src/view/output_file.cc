/*
 * Gathers output in a 64 KiB block and writes it to the descriptor held by file_ whenever the
 * block is full. A failed write sets failed_, which stops further writing until the next Open or
 * AttachDescriptor. Finish must be called to keep a file, since the destructor discards the
 * output.
 */
#include "view/output_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace orvin::view {

OutputFile::OutputFile() : block_(new char[kBlockSize]) {}

OutputFile::~OutputFile() { Abandon(); }

bool OutputFile::Open(const std::string& path) {
  if (path.empty() || path == "-") {
    AttachDescriptor(1);
    return true;
  }
  Abandon();
  failed_ = false;
  used_ = 0;
  error_.clear();
  path_ = path;
  if (file_.Open(path) != AtomicFile::OpenResult::kOpened) {
    error_ = "cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void OutputFile::AttachDescriptor(int fd) {
  Abandon();
  failed_ = false;
  used_ = 0;
  error_.clear();
  file_.AttachDescriptor(fd);
  path_ = "standard output";
}

bool OutputFile::Flush() {
  const char* next = block_.get();
  std::size_t left = used_;
  // Reset before writing, so after a failure the block is empty and Write can go on without
  // overrunning it.
  used_ = 0;
  const int fd = file_.descriptor();
  while (left > 0 && !failed_ && fd >= 0) {
    const ssize_t wrote = ::write(fd, next, left);
    if (wrote < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as a full disk; retrying it could loop forever.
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
    // With 65000 bytes used, a write of 1000 puts 536 here and the other 464 after a flush.
    const std::size_t take = std::min(bytes.size(), kBlockSize - used_);
    std::memcpy(block_.get() + used_, bytes.data(), take);
    used_ += take;
    bytes.remove_prefix(take);
  }
}

bool OutputFile::Finish() {
  const bool flushed = Flush();
  if (!file_.is_open()) return flushed;
  // The target is replaced only after every byte was written.
  if (!flushed) {
    file_.Discard();
  } else if (!file_.Commit()) {
    failed_ = true;
    error_ = "cannot write " + path_ + ": " + std::strerror(errno);
  }
  return !failed_;
}

void OutputFile::Abandon() { file_.Discard(); }

}  // namespace orvin::view
