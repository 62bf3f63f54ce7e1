/*
 * Collects output in a 64 KiB block and passes it on to the descriptor of an AtomicFile. Open or
 * AttachDescriptor starts an output, Write fills the block and Flush empties it; Commit must come
 * last, because the destructor abandons what was not committed. The first failure stays in failed_
 * and write_errno_, so a caller may go on writing unchecked and learn of it from Commit. Files
 * given to Keep stay refused for later outputs of the same object, as Abandon leaves that list
 * alone.
 */
#include "platform/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace orvin {
namespace {

// The identity of the file that `info` describes when it is a regular one,
// else none: a device or a pipe that a kept file also names is written in
// place and replaces nothing.
FileIdentity RegularFile(const struct stat& info) {
  FileIdentity id;
  if (!S_ISREG(info.st_mode)) return id;
  id.valid = true;
  id.device = static_cast<unsigned long long>(info.st_dev);
  id.inode = static_cast<unsigned long long>(info.st_ino);
  return id;
}

}  // namespace

// new char[] leaves the pages untouched until they are written (note [untouched blocks]).
OutputFile::OutputFile() : block_(new char[kBlockSize]) {}

OutputFile::~OutputFile() { Abandon(); }

void OutputFile::Keep(const FileIdentity& file, std::string role) {
  if (file.valid) kept_.push_back(KeptFile{file, std::move(role)});
}

const std::string* OutputFile::KeptRole(const FileIdentity& identity) const {
  for (const KeptFile& kept : kept_) {
    if (kept.identity == identity) return &kept.role;
  }
  return nullptr;
}

void OutputFile::AttachDescriptor(int fd, std::string name) {
  Abandon();
  file_.AttachDescriptor(fd);
  name_ = std::move(name);
}

bool OutputFile::Open(const std::string& path, std::string* error) {
  Abandon();
  struct stat info;
  if (path == "-") {
    name_ = "standard output";
    // Standard output may be redirected onto a kept file, for example with >>, so its identity is
    // tested as well.
    if (::fstat(1, &info) == 0) {
      if (const std::string* role = KeptRole(RegularFile(info))) {
        *error = "standard output is " + *role;
        return false;
      }
    }
    file_.AttachDescriptor(1);
    return true;
  }
  name_ = path;
  // stat follows links, so a link to a kept file is refused like the file itself.
  if (::stat(path.c_str(), &info) == 0) {
    if (const std::string* role = KeptRole(RegularFile(info))) {
      *error = path + ": is " + *role;
      return false;
    }
  }
  switch (file_.Open(path)) {
    case AtomicFile::OpenResult::kOpened:
      return true;
    case AtomicFile::OpenResult::kDirectory:
      *error = path + ": is a directory";
      return false;
    case AtomicFile::OpenResult::kInPlaceFailed:
      *error = path + ": " + std::strerror(errno);
      return false;
    case AtomicFile::OpenResult::kNoTemporary:
      break;
  }
  *error = path + ": cannot create a file beside it: " + std::strerror(errno);
  return false;
}

bool OutputFile::Flush() {
  const char* next = block_.get();
  std::size_t left = used_;
  // Reset before writing: after a failure the bytes are dropped and Write finds room again, while
  // failed_ keeps later ones from going out.
  used_ = 0;
  const int fd = file_.descriptor();
  while (left > 0 && !failed_) {
    const ssize_t wrote = fd < 0 ? -1 : ::write(fd, next, left);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      failed_ = true;
      // A write that returns 0 sets no errno, so it is reported as a full device.
      write_errno_ = wrote < 0 && fd >= 0 ? errno : ENOSPC;
      break;
    }
    next += wrote;
    left -= static_cast<std::size_t>(wrote);
  }
  return !failed_;
}

void OutputFile::WriteSlow(std::string_view bytes) {
  while (!bytes.empty()) {
    // With 65000 bytes held and 1000 arriving, 536 fill the block, it is flushed, and 464 start
    // the next. A block just filled waits here for the next byte.
    if (used_ == kBlockSize && !Flush()) return;
    const std::size_t take = std::min(bytes.size(), kBlockSize - used_);
    std::memcpy(block_.get() + used_, bytes.data(), take);
    used_ += take;
    bytes.remove_prefix(take);
  }
}

bool OutputFile::Commit(std::string* error) {
  if (!Flush()) {
    file_.Discard();
    *error = name_ + ": " + std::strerror(write_errno_);
    return false;
  }
  if (!file_.is_open() || file_.Commit()) return true;
  *error = name_ + ": " + std::strerror(errno);
  return false;
}

void OutputFile::Abandon() {
  file_.Discard();
  used_ = 0;
  failed_ = false;
  write_errno_ = 0;
}

bool OutputFile::WriteWhole(const std::string& path, std::string_view content,
                            std::string* error) const {
  OutputFile file;
  // The copied list makes the fresh output refuse the same targets.
  file.kept_ = kept_;
  if (!file.Open(path, error)) return false;
  file.Write(content);
  return file.Commit(error);
}

}  // namespace orvin
