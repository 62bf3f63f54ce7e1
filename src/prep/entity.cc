#include "prep/entity.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "prep/read/lenient_reader.h"
#include "prep/subset_writer.h"
#include "prep/value_text.h"

namespace orvin::prep {

void TextArena::Grow(std::size_t need, bool exact) {
  std::size_t capacity = exact ? need : capacity_ == 0 ? 1024 : capacity_;
  while (capacity < need) capacity *= 2;
  std::unique_ptr<char[]> data(new char[capacity]);
  if (size_ != 0) std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  capacity_ = capacity;
}

namespace {

/// A real text beyond the range of a 32-bit real (note [infinite reals]);
/// only texts of no short form get here.
[[gnu::noinline]] bool BeyondRange(std::string_view text) {
  // Without an exponent (or the letters of inf and nan), 38 characters hold
  // no value beyond 3.4e38: most computed reals end here, unparsed.
  if (text.size() <= 38 && text.find_first_of("eEiInN") == std::string_view::npos) return false;
  double value;
  return ParseReal(text, &value) && !(std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max()));
}

/// Fills `pair` for the list: a real pair's text checked, and its value read
/// when it has the short form (which is always within range). The fields are stored one by one into the
/// list's own slot: a pair built aside and copied in would be read back in
/// wide loads from the narrow stores just made (and from the division of
/// the value), which stalls the store forwarding on every pair.
[[gnu::always_inline]] inline void FillPair(EntityPair* pair, int code, uint32_t offset, std::string_view text,
                                            uint64_t line, bool* beyond) {
  pair->code = code;
  pair->offset = offset;
  pair->length = static_cast<uint32_t>(text.size());
  pair->line = line;
  pair->has_value = false;
  pair->clean_real = false;
  pair->beyond = false;
  pair->value = 0.0;
  if (code >= 10 && code < 60) {
    if (text.size() <= SubsetWriter::ValueLimit(code)) {
      pair->has_value = ShortReal(text, &pair->value);
      pair->clean_real = pair->has_value || IsCleanReal(text);
    }
    if (!pair->has_value && BeyondRange(text)) {
      pair->beyond = true;
      *beyond = true;
    }
  }
}

}  // namespace

void RealFacts(int code, std::string_view text, PairFacts* facts) {
  EntityPair pair;
  bool beyond = false;
  FillPair(&pair, code, 0, text, 0, &beyond);
  facts->value = pair.value;
  facts->has_value = pair.has_value;
  facts->clean_real = pair.clean_real;
  facts->beyond = pair.beyond;
}

void Entity::Add(int code, std::string_view text, uint64_t line, const PairFacts& facts) {
  const uint32_t offset = arena_.Append(text);
  EntityPair* pair = &pairs_.emplace_back();
  pair->code = code;
  pair->offset = offset;
  pair->length = static_cast<uint32_t>(text.size());
  pair->line = line;
  pair->has_value = facts.has_value;
  pair->clean_real = facts.clean_real;
  pair->beyond = facts.beyond;
  pair->value = facts.value;
  if (facts.beyond) beyond_ = true;
}

void Entity::Add(int code, std::string_view text, uint64_t line) {
  const uint32_t offset = arena_.Append(text);
  FillPair(&pairs_.emplace_back(), code, offset, text, line, &beyond_);
}

void Entity::AddReal(int code, double value) {
  // The shortest form of a double takes at most 24 characters, so 32 are enough.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  Add(code, std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

void Entity::AddInt(int code, long value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  Add(code, std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

void Entity::AddRange(const Entity& other, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to && i < other.size(); ++i) AddFrom(other, i);
}

void Entity::MovePair(std::size_t from, std::size_t to) {
  const auto base = pairs_.begin();
  // `to` counts positions before the move. With A B C D, moving 3 to 1 gives A D B C, while moving
  // 0 to 2 gives B A C D, the pair ending at index 1.
  if (from > to) {
    std::rotate(base + static_cast<long>(to), base + static_cast<long>(from),
                base + static_cast<long>(from) + 1);
  } else if (from < to) {
    std::rotate(base + static_cast<long>(from), base + static_cast<long>(from) + 1,
                base + static_cast<long>(to));
  }
}

void Entity::InsertPair(std::size_t index, int code, std::string_view text, uint64_t line) {
  const uint32_t offset = arena_.Append(text);
  FillPair(&*pairs_.emplace(pairs_.begin() + static_cast<long>(index)), code, offset, text, line, &beyond_);
}

void Entity::SetText(std::size_t index, std::string_view text) {
  const uint32_t offset = arena_.Append(text);
  FillPair(&pairs_[index], pairs_[index].code, offset, text, pairs_[index].line, &beyond_);
}

long Entity::Find(int code, std::size_t from, std::size_t to) const {
  // The check against the size lets callers pass the default SIZE_MAX as an open end.
  for (std::size_t i = from; i < to && i < pairs_.size(); ++i) {
    if (pairs_[i].code == code) return static_cast<long>(i);
  }
  return -1;
}

std::size_t Entity::NextPart(std::size_t from) const {
  std::size_t i = from + 1;
  while (i < pairs_.size() && pairs_[i].code != 0) ++i;
  return i;
}

double Entity::RealOr(int code, double fallback, std::size_t from, std::size_t to) const {
  const long i = Find(code, from, to);
  if (i < 0) return fallback;
  double value;
  if (known_real(static_cast<std::size_t>(i), &value)) return value;
  // Only the first pair with the code counts: if its text is no number the fallback is returned,
  // and later pairs are not tried.
  if (!QuickReal(text(static_cast<std::size_t>(i)), &value)) return fallback;
  return value;
}

long Entity::IntOr(int code, long fallback, std::size_t from, std::size_t to) const {
  const long i = Find(code, from, to);
  long value;
  if (i < 0 || !ParseInt(text(static_cast<std::size_t>(i)), &value)) return fallback;
  return value;
}

std::string_view Entity::TextOr(int code, std::string_view fallback, std::size_t from,
                                std::size_t to) const {
  const long i = Find(code, from, to);
  return i < 0 ? fallback : text(static_cast<std::size_t>(i));
}

}  // namespace orvin::prep
