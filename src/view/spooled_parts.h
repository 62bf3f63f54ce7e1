// The text of many parts of a document (the SVG's path data, one part per
// layer and style), gathered in any order and written out part by part. The
// parts held in memory stay under a bound: past it, the largest go to an
// unlinked temporary file in chunks, so memory is flat in the size of the
// drawing and the file takes the rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/output_file.h"

namespace orvin::view {

class SpooledParts {
 public:
  explicit SpooledParts(std::size_t memory_bound) : bound_(memory_bound) {}
  ~SpooledParts();
  SpooledParts(const SpooledParts&) = delete;
  SpooledParts& operator=(const SpooledParts&) = delete;

  /// A new, empty part; returns its number.
  [[nodiscard]] std::size_t Add();
  /// The part's text in memory, to append to; call Grew() after.
  [[nodiscard]] std::string& text(std::size_t part) { return parts_[part].text; }
  /// Counts `bytes` appended to a part's text, and spools when memory is full.
  void Grew(std::size_t bytes) {
    held_ += bytes;
    if (held_ > bound_) Spool();
  }
  /// True when the part holds no text at all.
  [[nodiscard]] bool empty(std::size_t part) const {
    return parts_[part].text.empty() && parts_[part].chunks.empty();
  }
  /// Writes the whole text of the part, spooled and in memory, in its order.
  void WriteTo(std::size_t part, OutputFile& out) const;

  /// The bytes held in memory now.
  [[nodiscard]] std::size_t held() const { return held_; }
  /// True when the temporary file could not be made or written: the parts
  /// then stay in memory, unbounded.
  [[nodiscard]] bool spool_failed() const { return failed_; }

 private:
  struct Chunk {
    std::uint64_t offset;
    std::size_t size;
  };
  struct Part {
    std::string text;
    std::vector<Chunk> chunks;
  };
  /// Moves the largest parts to the file until half the bound is held.
  void Spool();
  [[nodiscard]] bool SpoolPart(Part& part);

  std::size_t bound_;
  std::size_t held_ = 0;
  std::vector<Part> parts_;
  int fd_ = -1;
  std::uint64_t spooled_ = 0;
  bool failed_ = false;
};

}  // namespace orvin::view
