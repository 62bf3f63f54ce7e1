// The entities that the first pass holds back from its spool because their
// output depends on the drawing's extents (a chord tolerance, a fill), which
// are complete only once every entity has been read: each is kept in its
// source pairs with the place in the spool where its output belongs, and is
// written there, by the rules again, when the spool is copied into the
// output (note [held entities] in normalizer.cc).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "prep/entity.h"

namespace orvin::prep {

class HeldEntities {
 public:
  HeldEntities() = default;
  ~HeldEntities();
  HeldEntities(const HeldEntities&) = delete;
  HeldEntities& operator=(const HeldEntities&) = delete;

  /// Keeps the held entities past `memory_bound` bytes in an unnamed file
  /// in `directory` (else TMPDIR or /tmp) instead of in memory.
  void set_directory(const std::string& directory) { directory_ = directory; }

  /// Holds `entity`, whose output belongs at byte `spool_at` of the spool.
  /// False when the file that holds them cannot be written.
  [[nodiscard]] bool Hold(uint64_t spool_at, const Entity& entity);
  [[nodiscard]] bool empty() const { return count_ == 0; }
  [[nodiscard]] bool failed() const { return failed_; }

  /// Starts reading them back in the order they were held.
  [[nodiscard]] bool Rewind();
  /// The next held entity; false after the last one (or when reading failed,
  /// then failed() is true).
  [[nodiscard]] bool Next(uint64_t* spool_at, Entity* entity);

  static constexpr std::size_t kMemoryBound = std::size_t{1} << 20;

 private:
  [[nodiscard]] bool SpillToFile();
  [[nodiscard]] bool Take(std::size_t size, const char** bytes);

  std::string directory_ = "/tmp";
  std::string buffer_;       // the records not in the file yet (writing), or a block read back
  int fd_ = -1;              // the file, once the records outgrew memory
  uint64_t count_ = 0;
  uint64_t read_ = 0;        // records read back
  std::size_t at_ = 0;       // reading: the next unread byte of buffer_
  bool failed_ = false;
  std::string record_;       // one record, made or read back
};

}  // namespace orvin::prep
