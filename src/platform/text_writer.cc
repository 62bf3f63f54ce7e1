/*
 * Collects output in one 64 KiB block and hands it to ::write() when room runs out, on Flush() or
 * on Close(). The inline methods copy while next_ and end_ leave room; otherwise the slow paths
 * here take over. The same slow paths serve a writer lent to a DeferredOutput: with both pointers
 * null it has no room, so characters go to the queue, to be replayed on another writer. Calls that
 * need the real buffer, such as Flush(), Close() and ReserveSlow(), first pause that queue.
 */
#include "platform/text_writer.h"

#include "platform/deferred_output.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace orvin {

DosTextWriter::DosTextWriter() = default;

DosTextWriter::~DosTextWriter() { (void)Close(); }

// The result for a stream that is still open is dropped here, so a caller who needs it must call
// Close() first.
bool DosTextWriter::OpenFile(const std::string& path) {
  (void)Close();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  AttachDescriptor(fd, path);
  // Comes after AttachDescriptor(), which clears the flag; set earlier, it would be lost and
  // Close() would leave the descriptor open.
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
  // A block from an earlier stream is used again; without one this is null, which sends the first
  // character to the slow path.
  next_ = block_.get();
}

bool DosTextWriter::Flush() {
  if (deferred_ != nullptr) deferred_->Pause();
  const char* from = block_.get();
  if (from == nullptr) return !failed_;
  // Without a descriptor the buffer is only emptied, so room is still made.
  if (fd_ < 0) {
    next_ = block_.get();
    return !failed_;
  }
  // One call may take only part: if 40000 of 65536 bytes go out, the next round offers the other
  // 25536. A result of 0 counts as failure, as the loop might otherwise never end.
  while (!failed_ && from < next_) {
    const ssize_t put = ::write(fd_, from, static_cast<std::size_t>(next_ - from));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      failed_ = true;
      break;
    }
    from += put;
  }
  // Done after a failure too: the block is free again and later output is dropped instead of
  // overrunning it.
  next_ = block_.get();
  return !failed_;
}

void DosTextWriter::PutSlow(char c) {
  if (deferred_ != nullptr) {
    *deferred_->Append(
        [](DosTextWriter& out, const char* payload, const char*) { out.Put(*payload); }, deferred_index_, 1) = c;
    return;
  }
  // Here 0 or 1 characters are free. With 1 free, a letter still fits, but CR LF needs two and
  // flushes first.
  if (c == '\n') {
    if (end_ - next_ < 2) FlushForRoom();
    *next_++ = '\r';
    *next_++ = '\n';
    if (flush_at_line_end_) (void)Flush();
    return;
  }
  if (next_ == end_) FlushForRoom();
  *next_++ = c;
}

void DosTextWriter::MoveStreamTo(DosTextWriter& to) {
  to.block_ = std::move(block_);
  to.next_ = next_;
  to.end_ = end_;
  to.name_ = name_;
  to.fd_ = fd_;
  to.owns_fd_ = owns_fd_;
  to.failed_ = failed_;
  to.flush_at_line_end_ = flush_at_line_end_;
  // Null pointers mean zero room, which sends the inline methods to the slow paths, where
  // deferred_ is tested.
  next_ = end_ = nullptr;
  owns_fd_ = false;
  failed_ = false;
}

void DosTextWriter::ReserveSlow(std::size_t size) {
  if (deferred_ != nullptr) {
    deferred_->Pause();
    // The caller measured the room before Pause(), perhaps on null pointers, so it is measured
    // again.
    if (static_cast<std::size_t>(end_ - next_) >= size) return;
  }
  FlushForRoom();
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

// Only line feeds are special: "a\r\n" goes out as "a\r\r\n". Put() writes each line end, so
// flushing at line ends works here as well.
void DosTextWriter::Write(std::string_view text) {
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
  if (deferred_ != nullptr) {
    // Written in parts that fit the queue's blocks, which fill the buffer
    // just as the whole text would.
    const std::size_t part_size = deferred_->largest_payload() - sizeof(uint32_t);
    while (!text.empty()) {
      const std::size_t part = std::min(text.size(), part_size);
      // Each part is queued as a four-byte size and its characters; the size is copied with
      // memcpy, so the payload needs no alignment.
      char* const at = deferred_->Append(
          [](DosTextWriter& out, const char* payload, const char*) {
            uint32_t size;
            std::memcpy(&size, payload, sizeof size);
            out.WriteRaw(std::string_view(payload + sizeof size, size));
          },
          deferred_index_, sizeof(uint32_t) + part);
      const auto size = static_cast<uint32_t>(part);
      std::memcpy(at, &size, sizeof size);
      std::memcpy(at + sizeof size, text.data(), part);
      text.remove_prefix(part);
    }
    return;
  }
  while (!text.empty()) {
    if (next_ == end_) FlushForRoom();
    const std::size_t part = std::min(text.size(), static_cast<std::size_t>(end_ - next_));
    std::memcpy(next_, text.data(), part);
    next_ += part;
    text.remove_prefix(part);
  }
}

bool DosTextWriter::Close() {
  if (deferred_ != nullptr) deferred_->Pause();
  if (fd_ < 0) return !failed_;
  bool ok = Flush();
  if (owns_fd_ && ::close(fd_) != 0) ok = false;
  fd_ = -1;
  owns_fd_ = false;
  // Taken before failed_ is cleared, so the error is reported once and a later stream starts
  // without it.
  const bool result = ok && !failed_;
  failed_ = false;
  return result;
}

void WriteLostOutputMessage(DosTextWriter& errors, std::string_view name) {
  errors.Write("Error: couldn't write ");
  errors.Write(name);
  errors.Write(".\n");
}

}  // namespace orvin
