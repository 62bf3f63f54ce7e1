/*
 * Collects text in one block and hands it to the descriptor when room runs out, on Flush() or on
 * Close(). Before the first write both block pointers are null, so the first character finds no
 * room and FlushForRoom() allocates the block, which later streams of the same object reuse.
 */
#include "platform/text_writer.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace orvin {

DosTextWriter::DosTextWriter() = default;

DosTextWriter::~DosTextWriter() { (void)Close(); }

bool DosTextWriter::OpenFile(const std::string& path) {
  (void)Close();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  AttachDescriptor(fd, path);
  // Set after AttachDescriptor(), which marks the descriptor as not owned; in the other order
  // Close() would leave it open.
  owns_fd_ = true;
  return true;
}

DosTextWriter::CreateResult DosTextWriter::CreateNewFile(const std::string& path) {
  (void)Close();
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return errno == EEXIST ? CreateResult::kNameTaken : CreateResult::kFailed;
  AttachDescriptor(fd, path);
  owns_fd_ = true;
  return CreateResult::kCreated;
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
  if (from == nullptr) return !failed_;
  // With no stream open the buffered text is dropped, and this does not count as a failure.
  if (fd_ < 0) {
    next_ = block_.get();
    return !failed_;
  }
  while (!failed_ && from < next_) {
    const ssize_t put = ::write(fd_, from, static_cast<std::size_t>(next_ - from));
    if (put < 0 && errno == EINTR) continue;
    // A write that takes nothing counts as failed too, or the loop could spin forever.
    if (put <= 0) {
      failed_ = true;
      break;
    }
    from += put;
  }
  // The block is emptied even after a failure, so callers can store into it without checking.
  next_ = block_.get();
  return !failed_;
}

void DosTextWriter::FlushForRoom() {
  (void)Flush();
  if (!block_) {
    // The block comes now, at the first write (note [untouched blocks]).
    block_.reset(new char[kBlockSize]);
    next_ = block_.get();
  }
  end_ = block_.get() + kBlockSize;
}

void DosTextWriter::Write(std::string_view text) {
  // "ab\ncd" goes out as "ab", CR LF, "cd".
  while (!text.empty()) {
    const void* found = std::memchr(text.data(), '\n', text.size());
    if (found == nullptr) {
      WriteRaw(text);
      return;
    }
    const std::size_t line = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    WriteRaw(text.substr(0, line));
    Put('\n');
    text.remove_prefix(line + 1);
  }
}

void DosTextWriter::WriteRawSlow(std::string_view text) {
  while (!text.empty()) {
    if (next_ == end_) FlushForRoom();
    // With 100 bytes free, 70000 characters go in as 100, 65536 and 4364.
    const std::size_t part = std::min(text.size(), static_cast<std::size_t>(end_ - next_));
    std::memcpy(next_, text.data(), part);
    next_ += part;
    text.remove_prefix(part);
  }
}

bool DosTextWriter::Close() {
  if (fd_ < 0) return !failed_;
  bool ok = Flush();
  if (owns_fd_ && ::close(fd_) != 0) ok = false;
  fd_ = -1;
  owns_fd_ = false;
  const bool result = ok && !failed_;
  // Clearing the failure means only this call reports it; a second Close() returns true.
  failed_ = false;
  return result;
}

void WriteLostOutputMessage(DosTextWriter& errors, std::string_view name) {
  errors.Write("Error: couldn't write ");
  errors.Write(name);
  errors.Write(".\n");
}

}  // namespace orvin
