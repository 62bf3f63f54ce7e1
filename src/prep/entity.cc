#include "prep/entity.h"

#include <charconv>

#include "prep/read/lenient_reader.h"

namespace orvin::prep {

void Entity::Add(int code, std::string_view text, uint64_t line) {
  const auto offset = static_cast<uint32_t>(arena_.size());
  arena_.append(text);
  pairs_.push_back(EntityPair{code, offset, static_cast<uint32_t>(text.size()), line});
}

void Entity::AddReal(int code, double value) {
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
  for (std::size_t i = from; i < to && i < other.size(); ++i) {
    Add(other.code(i), other.text(i), other.line(i));
  }
}

void Entity::SetText(std::size_t index, std::string_view text) {
  const auto offset = static_cast<uint32_t>(arena_.size());
  arena_.append(text);
  pairs_[index].offset = offset;
  pairs_[index].length = static_cast<uint32_t>(text.size());
}

long Entity::Find(int code, std::size_t from, std::size_t to) const {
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
  double value;
  if (i < 0 || !ParseReal(text(static_cast<std::size_t>(i)), &value)) return fallback;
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
