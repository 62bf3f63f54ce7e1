/*
 * Keeps entities as packed binary records in one string, and moves that string to a nameless
 * temporary file each time it grows past kMemoryBound. Hold() calls come first, then Rewind(),
 * then Next() until it returns false; buffer_ serves first for writing and then for reading, so
 * the two phases must not be mixed. An error is final: once failed_ is set, Hold(), Rewind() and
 * Next() all return false.
 */
#include "prep/held_entities.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace orvin::prep {
namespace {

// A record: the spool offset and the pair count, then for each pair its
// code, line and text length and the text's bytes.
template <typename T>
void Put(std::string& to, T value) {
  to.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <typename T>
T Get(const char* from) {
  // Copied bytewise because the fields of a record are packed without padding, so an 8-byte value
  // may lie at an unaligned address.
  T value;
  std::memcpy(&value, from, sizeof value);
  return value;
}

int UnnamedFile(const std::string& directory) {
  int fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  // Not every file system supports O_TMPFILE; there a named file is made and unlinked at once. The
  // open descriptor keeps its data alive until it is closed.
  std::string pattern = directory + "/.orvin-prep-held.XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(name.data());
  return fd;
}

bool WriteAllTo(int fd, const char* p, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // A write may take only part of the bytes, so the loop goes on with the rest.
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

HeldEntities::~HeldEntities() {
  if (fd_ >= 0) ::close(fd_);
}

bool HeldEntities::Hold(uint64_t spool_at, const Entity& entity) {
  if (failed_) return false;
  record_.clear();
  Put<uint64_t>(record_, spool_at);
  Put<uint64_t>(record_, entity.size());
  for (std::size_t i = 0; i < entity.size(); ++i) {
    const std::string_view text = entity.text(i);
    Put<int32_t>(record_, entity.code(i));
    Put<uint64_t>(record_, entity.line(i));
    Put<uint64_t>(record_, text.size());
    record_.append(text);
  }
  buffer_ += record_;
  ++count_;
  // Tested after a whole record has been added, so buffer_ can pass the bound by up to one record.
  if (buffer_.size() > kMemoryBound && !SpillToFile()) failed_ = true;
  return !failed_;
}

bool HeldEntities::SpillToFile() {
  if (fd_ < 0) {
    fd_ = UnnamedFile(directory_);
    const char* tmp = std::getenv("TMPDIR");
    if (fd_ < 0 && tmp != nullptr && *tmp != '\0') fd_ = UnnamedFile(tmp);
    if (fd_ < 0) fd_ = UnnamedFile("/tmp");
    if (fd_ < 0) return false;
  }
  if (!WriteAllTo(fd_, buffer_.data(), buffer_.size())) return false;
  buffer_.clear();
  return true;
}

bool HeldEntities::Rewind() {
  if (failed_) return false;
  read_ = 0;
  at_ = 0;
  if (fd_ < 0) return true;
  // Once a file exists, the records still in buffer_ have to follow the earlier ones into it, or
  // reading would run out before count_ records.
  if (!buffer_.empty() && !SpillToFile()) {
    failed_ = true;
    return false;
  }
  if (::lseek(fd_, 0, SEEK_SET) != 0) {
    failed_ = true;
    return false;
  }
  buffer_.clear();
  return true;
}

// The next `size` bytes of the records: in memory, or read on from the file
// into buffer_ (a record may lie across two reads).
bool HeldEntities::Take(std::size_t size, const char** bytes) {
  if (buffer_.size() - at_ < size) {
    if (fd_ < 0) return false;
    // The unread tail moves to the front and new bytes are read in behind it, which invalidates
    // pointers from earlier Take() calls. With 5 bytes left and 20 wanted, up to 1 MiB is read
    // after those 5.
    buffer_.erase(0, at_);
    at_ = 0;
    while (buffer_.size() < size) {
      const std::size_t had = buffer_.size();
      const std::size_t want = std::max(kMemoryBound, size - had);
      buffer_.resize(had + want);
      const ssize_t got = ::read(fd_, buffer_.data() + had, want);
      if (got < 0 && errno == EINTR) {
        buffer_.resize(had);
        continue;
      }
      buffer_.resize(had + static_cast<std::size_t>(got > 0 ? got : 0));
      if (got <= 0) return false;
    }
  }
  *bytes = buffer_.data() + at_;
  at_ += size;
  return true;
}

bool HeldEntities::Next(uint64_t* spool_at, Entity* entity) {
  // The count decides where the records end, so running out of bytes below is an error, not the
  // end.
  if (failed_ || read_ == count_) return false;
  const char* p = nullptr;
  if (!Take(16, &p)) {
    failed_ = true;
    return false;
  }
  *spool_at = Get<uint64_t>(p);
  const auto pairs = Get<uint64_t>(p + 8);
  entity->Clear();
  for (uint64_t i = 0; i < pairs; ++i) {
    if (!Take(20, &p)) {
      failed_ = true;
      return false;
    }
    // All three fields are copied out before the next Take() can move the bytes under p. They take
    // 4 + 8 + 8 = 20 bytes, so a pair with the text "LINE" fills 24.
    const auto code = Get<int32_t>(p);
    const auto line = Get<uint64_t>(p + 4);
    const auto size = static_cast<std::size_t>(Get<uint64_t>(p + 12));
    // The text's bytes stay put until the next Take: Add copies them.
    if (!Take(size, &p)) {
      failed_ = true;
      return false;
    }
    entity->Add(code, std::string_view(p, size), line);
  }
  ++read_;
  return true;
}

}  // namespace orvin::prep
