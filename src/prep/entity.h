// One entity (or table entry, block header, header variable) as a list of
// group pairs whose texts live in one arena of the entity's own. Clear()
// keeps the capacity, so streaming entities through one object allocates
// nothing once the largest has been seen. A POLYLINE with its vertices and
// SEQEND, or an INSERT with its ATTRIBs, is one entity with several 0 pairs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "prep/read/lenient_reader.h"

namespace orvin::prep {

/// Copies `n` bytes; the short copies of pair texts without a call.
inline void CopyBytes(char* to, const char* from, std::size_t n) {
  if (n >= 16) {
    std::memcpy(to, from, n);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else {
    for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
  }
}

/// The texts of an entity's pairs, one after the other; the capacity is kept
/// across Clear(), so a streamed entity stops allocating once the largest
/// has been seen.
class TextArena {
 public:
  TextArena() = default;
  TextArena(const TextArena& other) { Assign(other); }
  TextArena& operator=(const TextArena& other) {
    if (this != &other) Assign(other);
    return *this;
  }
  TextArena(TextArena&&) noexcept = default;
  TextArena& operator=(TextArena&&) noexcept = default;

  /// Appends `text`; its offset.
  uint32_t Append(std::string_view text) {
    if (size_ + text.size() > capacity_) Grow(size_ + text.size());
    CopyBytes(data_.get() + size_, text.data(), text.size());
    const auto offset = static_cast<uint32_t>(size_);
    size_ += text.size();
    return offset;
  }
  /// Becomes a copy of `other`; a copy into an empty arena takes only the
  /// room it needs (a block's pairs are copied once and kept).
  void Assign(const TextArena& other) {
    size_ = 0;
    if (other.size_ > capacity_) Grow(other.size_, capacity_ == 0);
    if (other.size_ != 0) std::memcpy(data_.get(), other.data_.get(), other.size_);
    size_ = other.size_;
  }
  void clear() { size_ = 0; }
  [[nodiscard]] const char* data() const { return data_.get(); }

 private:
  void Grow(std::size_t need, bool exact = false);

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

/// One pair of an entity: the code, its text in the arena, the source line.
struct EntityPair {
  int code;
  uint32_t offset;
  uint32_t length;
  bool clean_real;  ///< a real pair whose text the writer keeps as it is
  bool has_value;   ///< a real pair of the short form, its value read once
  bool beyond;      ///< a real pair beyond the range of a 32-bit real, or infinite
  uint64_t line;
  double value;     ///< the value when has_value
};

/// What an entity list reads of the text of a pair of `code` 10-59: the
/// value of a short form, whether the writer keeps the text, whether it is
/// beyond the range of a 32-bit real.
void RealFacts(int code, std::string_view text, PairFacts* facts);

/// A list of group pairs with their texts.
class Entity {
 public:
  /// Empties the entity; capacity is kept.
  void Clear() {
    pairs_.clear();
    arena_.clear();
    beyond_ = false;
  }
  /// Appends a pair; `line` is the source line (0 for pairs made by a rule).
  void Add(int code, std::string_view text, uint64_t line = 0);
  /// The same, the real pair's facts made ready already (by RealFacts).
  void Add(int code, std::string_view text, uint64_t line, const PairFacts& facts);
  /// Appends a real pair written as the shortest text that reads back the same.
  void AddReal(int code, double value);
  /// Appends an integer pair.
  void AddInt(int code, long value);
  /// Appends pair `i` of `other` as it is.
  void AddFrom(const Entity& other, std::size_t i) {
    const uint32_t offset = arena_.Append(other.text(i));
    pairs_.push_back(other.pairs_[i]);
    pairs_.back().offset = offset;
    beyond_ = beyond_ || other.pairs_[i].beyond;
  }
  /// Appends every pair of `other` from index `from` to `to` (exclusive).
  void AddRange(const Entity& other, std::size_t from, std::size_t to);
  /// Replaces the text of pair `index` (the old text stays in the arena).
  void SetText(std::size_t index, std::string_view text);
  /// Becomes a copy of `other` (two bulk copies, capacity kept).
  void CopyFrom(const Entity& other) {
    pairs_.assign(other.pairs_.begin(), other.pairs_.end());
    arena_.Assign(other.arena_);
    beyond_ = other.beyond_;
  }
  /// Moves pair `from` to index `to` (before it), the others keeping their order.
  void MovePair(std::size_t from, std::size_t to);
  /// Removes pair `index`.
  void ErasePair(std::size_t index) { pairs_.erase(pairs_.begin() + static_cast<long>(index)); }
  /// Inserts a pair at `index`.
  void InsertPair(std::size_t index, int code, std::string_view text, uint64_t line = 0);

  [[nodiscard]] std::size_t size() const { return pairs_.size(); }
  [[nodiscard]] bool empty() const { return pairs_.empty(); }
  [[nodiscard]] int code(std::size_t i) const { return pairs_[i].code; }
  [[nodiscard]] uint64_t line(std::size_t i) const { return pairs_[i].line; }
  /// A real pair (10-59) whose text is a clean real that fits its pair.
  [[nodiscard]] bool clean_real(std::size_t i) const { return pairs_[i].clean_real; }
  /// The value of real pair `i` when it was read with the pair (the short
  /// forms); false else, and the caller reads the text.
  [[nodiscard]] bool known_real(std::size_t i, double* value) const {
    if (!pairs_[i].has_value) return false;
    *value = pairs_[i].value;
    return true;
  }
  [[nodiscard]] std::string_view text(std::size_t i) const {
    return std::string_view(arena_.data() + pairs_[i].offset, pairs_[i].length);
  }
  /// The text of the first pair (the 0 pair of an entity), "" when empty.
  [[nodiscard]] std::string_view kind() const { return empty() ? std::string_view() : text(0); }
  /// The source line of the first pair.
  [[nodiscard]] uint64_t first_line() const { return empty() ? 0 : line(0); }

  /// note [infinite reals]: the converter reads reals as 32-bit ones, so a
  /// value beyond their range (a scale of 1e300, or what a map made of it)
  /// reaches its records as infinite. The index of the first such real
  /// pair, or 0 when there is none (pair 0 is the keyword).
  [[nodiscard]] std::size_t FirstBeyondRange() const {
    if (!beyond_) return 0;
    for (std::size_t i = 1; i < pairs_.size(); ++i) {
      if (pairs_[i].beyond) return i;
    }
    return 0;
  }

  /// The index of the first pair with `code` in [from, to), or -1.
  [[nodiscard]] long Find(int code, std::size_t from = 0, std::size_t to = SIZE_MAX) const;
  /// The index of the next 0 pair after `from`, or size().
  [[nodiscard]] std::size_t NextPart(std::size_t from) const;
  /// The real value of the first `code` pair in [from, to); `fallback` when absent or no number.
  [[nodiscard]] double RealOr(int code, double fallback, std::size_t from = 0,
                              std::size_t to = SIZE_MAX) const;
  /// The integer value of the first `code` pair in [from, to); `fallback` when absent.
  [[nodiscard]] long IntOr(int code, long fallback, std::size_t from = 0,
                           std::size_t to = SIZE_MAX) const;
  /// The text of the first `code` pair in [from, to); `fallback` when absent.
  [[nodiscard]] std::string_view TextOr(int code, std::string_view fallback, std::size_t from = 0,
                                        std::size_t to = SIZE_MAX) const;

 private:
  std::vector<EntityPair> pairs_;
  TextArena arena_;
  bool beyond_ = false;  // some pair may be beyond the range (removed ones too)
};

}  // namespace orvin::prep
