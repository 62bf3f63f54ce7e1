// The spool of the first pass: an unnamed temporary file (it vanishes with
// the process, whatever happens) that holds the entities as written, and is
// copied into the output when it turns out to be the output's ENTITIES
// section (note [spooled entities] in normalizer.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace orvin::prep {

class SpoolFile {
 public:
  SpoolFile() = default;
  ~SpoolFile();
  SpoolFile(const SpoolFile&) = delete;
  SpoolFile& operator=(const SpoolFile&) = delete;

  /// Creates the file in `directory` (on the output's file system, so the
  /// copy can stay in the kernel), else in TMPDIR or /tmp. False when none works.
  [[nodiscard]] bool Open(const std::string& directory);
  [[nodiscard]] int descriptor() const { return fd_; }
  /// Appends the whole spool to `out`; false with `*error` set.
  [[nodiscard]] bool CopyTo(int out, const std::string& out_name, std::string* error) {
    return CopyRange(out, out_name, 0, UINT64_MAX, error);
  }
  /// Reads up to `size` bytes at `at` into `to`; the count, or -1.
  [[nodiscard]] long ReadAt(uint64_t at, char* to, std::size_t size) const;
  /// Appends bytes [from, to) of the spool (to its end at most) to `out`.
  [[nodiscard]] bool CopyRange(int out, const std::string& out_name, uint64_t from, uint64_t to,
                               std::string* error);

 private:
  int fd_ = -1;
};

}  // namespace orvin::prep
