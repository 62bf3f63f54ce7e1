#include "prep/subset_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>

#include "prep/value_text.h"
#include "scanner/group_store.h"
#include "scanner/keyword_tables.h"
#include "scanner/pair_automaton.h"

namespace orvin::prep {
namespace {

/// The code line of `code` without its line end.
std::string_view CodeLine(int code, char* buffer) {
  if (code == 999) return " 999";
  buffer[0] = ' ';
  buffer[1] = code < 10 ? ' ' : static_cast<char>('0' + code / 10);
  buffer[2] = static_cast<char>('0' + code % 10);
  return std::string_view(buffer, 3);
}

}  // namespace

SubsetWriter::SubsetWriter() : block_(new char[kBlockSize]), next_(block_.get()), end_(block_.get() + kBlockSize) {}

SubsetWriter::~SubsetWriter() = default;

void SubsetWriter::AttachDescriptor(int fd) { fd_ = fd; }
void SubsetWriter::AttachString(std::string* out) { string_ = out; }
void SubsetWriter::AttachNothing() { nothing_ = true; }

std::size_t SubsetWriter::ValueLimit(int code) {
  // The pair text is the code line, the value line and both newlines; the
  // code line is three columns, a comment's four. A text also has to fit its
  // GroupStore slot with the terminator, or the converter would cut it.
  const std::size_t code_line = code == 999 ? 4 : 3;
  const std::size_t pair = static_cast<std::size_t>(PairAutomaton::kLongestPair) - code_line - 2;
  const std::size_t slot = static_cast<std::size_t>(GroupStore::kTextSlotSize) - 1;
  return code == 999 ? pair : std::min(pair, slot);
}

bool SubsetWriter::Pair(int code, std::string_view text) {
  assert((code >= 0 && code < 80) || code == 999);
  if (code >= 10 && code < 60) {
    if (!RealText(text, &value_)) return false;
  } else if (code >= 60 && code < 80) {
    if (!IntText(text, &value_)) return false;
  } else {
    SubsetText(text, ValueLimit(code), &value_);
    // A group-2 value that the scanner reads as a name token would stand
    // where the grammar wants a plain text.
    if (code == 2 && FindKeyword(value_, kGroup2Names, kGroup2NameCount) >= 0) value_.push_back('_');
  }
  char buffer[4];
  Append(CodeLine(code, buffer));
  LineEnd();
  Append(value_);
  LineEnd();
  return true;
}

void SubsetWriter::StructureName(std::string_view name) {
  assert(FindKeyword(name, kGroup2Names, kGroup2NameCount) >= 0);
  Append("  2");
  LineEnd();
  Append(name);
  LineEnd();
}

void SubsetWriter::FlushForRoom(std::size_t size) {
  (void)Flush();
  if (size > kBlockSize) {
    // Never the case for pairs, which are bounded far below a block.
    failed_ = true;
  }
}

bool SubsetWriter::Flush() {
  const std::size_t size = static_cast<std::size_t>(next_ - block_.get());
  next_ = block_.get();
  written_ += size;
  if (failed_ || nothing_ || size == 0) return !failed_;
  if (string_ != nullptr) {
    string_->append(block_.get(), size);
    return true;
  }
  const char* p = block_.get();
  std::size_t left = size;
  while (left > 0) {
    const ssize_t n = ::write(fd_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace orvin::prep
