// One entity (or table entry, block header, header variable) as a list of
// group pairs whose texts live in one arena of the entity's own. Clear()
// keeps the capacity, so streaming entities through one object allocates
// nothing once the largest has been seen. A POLYLINE with its vertices and
// SEQEND, or an INSERT with its ATTRIBs, is one entity with several 0 pairs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvin::prep {

/// One pair of an entity: the code, its text in the arena, the source line.
struct EntityPair {
  int code;
  uint32_t offset;
  uint32_t length;
  uint64_t line;
};

/// A list of group pairs with their texts.
class Entity {
 public:
  /// Empties the entity; capacity is kept.
  void Clear() {
    pairs_.clear();
    arena_.clear();
  }
  /// Appends a pair; `line` is the source line (0 for pairs made by a rule).
  void Add(int code, std::string_view text, uint64_t line = 0);
  /// Appends a real pair written as the shortest text that reads back the same.
  void AddReal(int code, double value);
  /// Appends an integer pair.
  void AddInt(int code, long value);
  /// Appends every pair of `other` from index `from` to `to` (exclusive).
  void AddRange(const Entity& other, std::size_t from, std::size_t to);
  /// Replaces the text of pair `index` (the old text stays in the arena).
  void SetText(std::size_t index, std::string_view text);
  /// Removes the pairs from `from` on.
  void Truncate(std::size_t from) { pairs_.resize(from); }

  [[nodiscard]] std::size_t size() const { return pairs_.size(); }
  [[nodiscard]] bool empty() const { return pairs_.empty(); }
  [[nodiscard]] int code(std::size_t i) const { return pairs_[i].code; }
  [[nodiscard]] uint64_t line(std::size_t i) const { return pairs_[i].line; }
  [[nodiscard]] std::string_view text(std::size_t i) const {
    return std::string_view(arena_.data() + pairs_[i].offset, pairs_[i].length);
  }
  /// The text of the first pair (the 0 pair of an entity), "" when empty.
  [[nodiscard]] std::string_view kind() const { return empty() ? std::string_view() : text(0); }
  /// The source line of the first pair.
  [[nodiscard]] uint64_t first_line() const { return empty() ? 0 : line(0); }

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
  std::string arena_;
};

}  // namespace orvin::prep
