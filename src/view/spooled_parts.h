// The text of many parts of a document (the SVG's path data, one part per
// layer and style), gathered in any order and written out part by part. The
// parts held in memory stay under a bound: past it, the largest go to an
// unlinked temporary file in chunks, so memory is flat in the size of the
// drawing and the file takes the rest. Several sets of parts, filled on
// threads, may share one file, and a part of one set can be taken into a
// part of another as the chunks it has in the file.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/output_file.h"

namespace orvin::view {

class SpooledParts {
 public:
  explicit SpooledParts(std::size_t memory_bound);
  /// Parts that go to the temporary file of `share` (which they may be
  /// taken into); any thread may fill them.
  SpooledParts(std::size_t memory_bound, const SpooledParts& share);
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
  /// Moves the text of every part of at least `smallest` bytes to the
  /// file; false (the text kept in memory) when the file cannot be made or
  /// written.
  bool SpoolAll(std::size_t smallest = 1);
  /// Appends the text of part `from_part` of `from` (which shares this
  /// file), but its first `skip` bytes, to part `part`: what `from` spooled
  /// as the chunks it is in the file, the rest copied.
  void Take(std::size_t part, const SpooledParts& from, std::size_t from_part, std::size_t skip);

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
  /// The temporary file, made when first needed; its end grows as chunks
  /// are written to it from any thread.
  struct SpoolFile {
    ~SpoolFile();
    /// The descriptor, -1 when the file cannot be made.
    int Descriptor();
    std::mutex mutex;
    int fd = -1;
    bool tried = false;
    std::atomic<std::uint64_t> end{0};
  };
  struct Part {
    std::string text;
    std::vector<Chunk> chunks;
  };
  /// Moves the largest parts to the file until half the bound is held.
  void Spool();
  [[nodiscard]] bool SpoolPart(Part& part);
  /// Moves the text of the chosen parts to one stretch of the file.
  [[nodiscard]] bool SpoolSet(const std::vector<std::size_t>& chosen);

  /// Appends the bytes of a chunk of the file to `text`; false when they cannot be read.
  [[nodiscard]] bool ReadBack(const Chunk& chunk, std::string& text) const;

  std::size_t bound_;
  std::size_t held_ = 0;
  std::vector<Part> parts_;
  std::shared_ptr<SpoolFile> spool_;
  bool failed_ = false;
};

}  // namespace orvin::view
