#include "prep/subset_writer.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cerrno>
#include <cstdint>

#include "prep/entity.h"
#include "prep/value_text.h"
#include "scanner/group_store.h"
#include "scanner/keyword_tables.h"
#include "scanner/pair_automaton.h"

namespace orvin::prep {

SubsetWriter::SubsetWriter() : block_(new char[kBlockSize]), next_(block_.get()), end_(block_.get() + kBlockSize) {}

SubsetWriter::~SubsetWriter() { WaitBehind(); }

void SubsetWriter::AttachDescriptor(int fd) { fd_ = fd; }
void SubsetWriter::AttachString(std::string* out) { string_ = out; }
void SubsetWriter::AttachNothing() { nothing_ = true; }


namespace {

/// A text that SubsetText would leave as it is: ASCII without the bytes that
/// end or break a line, within `limit`.
bool IsPlainText(std::string_view text, std::size_t limit) {
  if (text.size() > limit) return false;
  // The controls that end or break a line as bits: printable characters,
  // nearly all of them, take two comparisons.
  constexpr uint32_t kBreaking = 1u << 0 | 1u << '\n' | 1u << '\r' | 1u << 26;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80 || (c < 32 && ((kBreaking >> c) & 1u) != 0)) return false;
  }
  return true;
}

/// The code lines 0-79 right-aligned in three columns, made once rather
/// than divided out for every pair.
constexpr auto kCodeColumns = [] {
  std::array<std::array<char, 3>, 80> columns{};
  for (std::size_t code = 0; code < columns.size(); ++code) {
    columns[code] = {' ', code < 10 ? ' ' : static_cast<char>('0' + code / 10),
                     static_cast<char>('0' + code % 10)};
  }
  return columns;
}();

/// Decimal digits without a needless leading zero, as IntText keeps them.
bool IsPlainInt(std::string_view text) {
  if (text.empty() || text.size() > 5 || (text[0] == '0' && text.size() > 1)) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

bool SubsetWriter::Pair(int code, std::string_view text, bool clean_real) {
  assert((code >= 0 && code < 80) || code == 999);
  std::string_view value = text;
  if (code >= 10 && code < 60) {
    if (!clean_real && (text.size() > ValueLimit(code) || !IsCleanReal(text))) {
      if (!RealText(text, &value_)) return false;
      value = value_;
    }
  } else if (code >= 60 && code < 80) {
    if (!IsPlainInt(text)) {
      if (!IntText(text, &value_)) return false;
      value = value_;
    }
  } else {
    if (!IsPlainText(text, ValueLimit(code))) {
      SubsetText(text, ValueLimit(code), &value_);
      if (HoldsUtf8Sequence(value_)) {
        if (undeclared_) {
          SubsetText(text, ValueLimit(code), &value_, true);
        } else {
          wrote_utf8_like_ = true;
        }
      }
      value = value_;
    }
    // A group-2 value that the scanner reads as a name token would stand
    // where the grammar wants a plain text.
    if (code == 2 && FindKeyword(value, kGroup2Names, kGroup2NameCount) >= 0) {
      if (value.data() != value_.data()) value_.assign(value);
      value_.push_back('_');
      value = value_;
    }
  }
  // The code line, the value line and their line ends in one go.
  const std::size_t need = 4 + 2 + value.size() + 2;
  if (static_cast<std::size_t>(end_ - next_) < need) FlushForRoom(need);
  char* p = next_;
  if (code == 999) {
    std::memcpy(p, " 999", 4);
    p += 4;
  } else {
    std::memcpy(p, kCodeColumns[static_cast<std::size_t>(code)].data(), 3);
    p += 3;
  }
  if (crlf_) *p++ = '\r';
  *p++ = '\n';
  CopyBytes(p, value.data(), value.size());
  p += value.size();
  if (crlf_) *p++ = '\r';
  *p++ = '\n';
  next_ = p;
  return true;
}

void SubsetWriter::StructureName(std::string_view name) {
  assert(FindKeyword(name, kGroup2Names, kGroup2NameCount) >= 0);
  Append("  2");
  LineEnd();
  Append(name);
  LineEnd();
}

namespace {

bool WriteAll(int fd, const char* p, std::size_t left) {
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

// note [writes behind]: with set_behind, a full block goes to a thread of
// its own that writes it while the next block fills; there is one such
// write at a time, and Flush(), Rewind() and the destructor wait for it, so
// that the descriptor's offset and what the caller sees are as if every
// write had been made in place.
void SubsetWriter::HandOff() {
  const std::size_t size = static_cast<std::size_t>(next_ - block_.get());
  WaitBehind();
  next_ = block_.get();
  written_ += size;
  if (failed_ || size == 0) return;
  if (spare_ == nullptr) spare_.reset(new char[kBlockSize]);
  std::swap(block_, spare_);
  next_ = block_.get();
  end_ = block_.get() + kBlockSize;
  const char* data = spare_.get();
  behind_ = std::thread([this, data, size] { behind_failed_ = !WriteAll(fd_, data, size); });
}

void SubsetWriter::WaitBehind() {
  if (!behind_.joinable()) return;
  behind_.join();
  if (behind_failed_) failed_ = true;
  behind_failed_ = false;
}

void SubsetWriter::FlushForRoom(std::size_t size) {
  if (behind_writes_ && fd_ >= 0 && string_ == nullptr && !nothing_) {
    HandOff();
  } else {
    (void)Flush();
  }
  if (size > kBlockSize) {
    // Never the case for pairs, which are bounded far below a block.
    failed_ = true;
  }
}

bool SubsetWriter::Rewind(std::size_t position) {
  WaitBehind();
  if (position >= written_) {
    next_ = block_.get() + (position - written_);
    return true;
  }
  const std::size_t back = written_ - position;
  next_ = block_.get();
  written_ = position;
  if (failed_ || nothing_) return !failed_;
  if (string_ != nullptr) {
    string_->resize(string_->size() - back);
    return true;
  }
  const off_t end = ::lseek(fd_, 0, SEEK_CUR);
  const off_t cut = end - static_cast<off_t>(back);
  if (end < 0 || cut < 0 || ::ftruncate(fd_, cut) != 0 || ::lseek(fd_, cut, SEEK_SET) != cut) {
    failed_ = true;
  }
  return !failed_;
}

bool SubsetWriter::Flush() {
  WaitBehind();
  const std::size_t size = static_cast<std::size_t>(next_ - block_.get());
  next_ = block_.get();
  written_ += size;
  if (failed_ || nothing_ || size == 0) return !failed_;
  if (string_ != nullptr) {
    string_->append(block_.get(), size);
    return true;
  }
  if (!WriteAll(fd_, block_.get(), size)) failed_ = true;
  return !failed_;
}

}  // namespace orvin::prep
