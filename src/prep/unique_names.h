// Names that the converter can tell apart: a bounded length in the written
// bytes, unique without regard to case, and a suffix "~n" where two would
// otherwise meet. Layer names and block names both go through here, each with
// its own bound and its own shaping of the characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orvin::prep {

/// Assigns output names to source names, first come first kept.
class UniqueNames {
 public:
  /// `limit` is the longest written name in bytes.
  explicit UniqueNames(std::size_t limit) : limit_(limit) {}

  /// Reserves `name` (already shaped and within the bound) as taken.
  void Reserve(std::string_view name);
  /// The output name for the shaped name `name`: `name` cut to the bound, or,
  /// when that is taken, a cut of it with "~n"; the result is reserved.
  std::string Assign(std::string_view name);
  /// True when `name` is within the bound and not taken.
  [[nodiscard]] bool Free(std::string_view name) const;
  /// The written length of `name` in bytes.
  [[nodiscard]] static std::size_t WrittenLength(std::string_view name);
  /// `name` cut so that its written form has at most `limit` bytes.
  [[nodiscard]] static std::string Cut(std::string_view name, std::size_t limit);
  /// `name` with each character that `forbidden` refuses replaced by `$`,
  /// judged on the written form (so the backslash of a \U+XXXX escape that
  /// the writer would make counts too), and given back as UTF-8.
  /// With `undeclared` (an output without a code page), a name whose bytes
  /// hold a UTF-8 sequence spells each character past ASCII $U+XXXX.
  [[nodiscard]] static std::string Shape(std::string_view name, bool (*forbidden)(unsigned char),
                                         bool undeclared = false);

 private:
  std::size_t limit_;
  std::unordered_map<std::string, bool> taken_;  // folded names
  std::string folded_;
};

}  // namespace orvin::prep
