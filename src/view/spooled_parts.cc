#include "view/spooled_parts.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>

namespace orvin::view {
namespace {

// An unlinked file in the temporary directory: it goes with its descriptor.
int OpenSpool() {
  const char* directory = std::getenv("TMPDIR");
  std::string name = directory != nullptr && *directory != '\0' ? directory : "/tmp";
  name += "/orvin-view-XXXXXX";
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) (void)::unlink(name.c_str());
  return fd;
}

}  // namespace

SpooledParts::~SpooledParts() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t SpooledParts::Add() {
  parts_.emplace_back();
  return parts_.size() - 1;
}

void SpooledParts::Spool() {
  if (failed_) return;
  std::vector<std::pair<std::size_t, std::size_t>> sizes;  // (bytes, part)
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    if (!parts_[i].text.empty()) sizes.emplace_back(parts_[i].text.size(), i);
  }
  std::sort(sizes.begin(), sizes.end(), std::greater<>());
  for (const auto& [bytes, index] : sizes) {
    if (held_ <= bound_ / 2) break;
    if (!SpoolPart(parts_[index])) {
      failed_ = true;
      return;
    }
    held_ -= bytes;
  }
}

bool SpooledParts::SpoolPart(Part& part) {
  if (fd_ < 0) fd_ = OpenSpool();
  if (fd_ < 0) return false;
  const char* next = part.text.data();
  std::size_t left = part.text.size();
  while (left > 0) {
    const ssize_t wrote = ::pwrite(fd_, next, left, static_cast<off_t>(spooled_));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    spooled_ += static_cast<std::uint64_t>(wrote);
    next += wrote;
    left -= static_cast<std::size_t>(wrote);
  }
  part.chunks.push_back(Chunk{spooled_ - part.text.size(), part.text.size()});
  part.text.clear();
  part.text.shrink_to_fit();
  return true;
}

void SpooledParts::WriteTo(std::size_t part, OutputFile& out) const {
  const Part& whole = parts_[part];
  constexpr std::size_t kBlock = std::size_t{1} << 16;
  std::unique_ptr<char[]> block;
  for (const Chunk& chunk : whole.chunks) {
    if (!block) block.reset(new char[kBlock]);
    std::uint64_t at = chunk.offset;
    std::size_t left = chunk.size;
    while (left > 0) {
      const ssize_t got = ::pread(fd_, block.get(), std::min(left, kBlock), static_cast<off_t>(at));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        // A spool that cannot be read back fails the output, as a write does.
        out.Fail(errno != 0 ? errno : EIO);
        return;
      }
      out.Write(std::string_view(block.get(), static_cast<std::size_t>(got)));
      at += static_cast<std::uint64_t>(got);
      left -= static_cast<std::size_t>(got);
    }
  }
  out.Write(whole.text);
}

}  // namespace orvin::view
