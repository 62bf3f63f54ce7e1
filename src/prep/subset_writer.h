// The strict writer: group pairs in exactly the forms that the converter's
// pair rules read. Code lines right-aligned in three columns (a comment's
// 999 after one blank), values made by value_text, every pair inside the
// scanner's pair bound. Output goes through a block buffer of its own to a
// descriptor or to a string; a failed write is sticky.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "scanner/group_store.h"
#include "scanner/pair_automaton.h"

namespace orvin::prep {

/// Buffered writer of subset pairs.
class SubsetWriter {
 public:
  static constexpr std::size_t kBlockSize = 1 << 20;

  SubsetWriter();
  ~SubsetWriter();
  SubsetWriter(const SubsetWriter&) = delete;
  SubsetWriter& operator=(const SubsetWriter&) = delete;

  /// Writes to `fd` (not closed here).
  void AttachDescriptor(int fd);
  /// Writes into `*out` (tests, the fuzz target, --explain's dry run).
  void AttachString(std::string* out);
  /// Writes nothing at all (analysis passes).
  void AttachNothing();
  /// Writes each full block to the descriptor on a thread of its own while
  /// the next one fills (note [writes behind]).
  void set_behind(bool behind) { behind_writes_ = behind; }
  /// CR LF line ends instead of LF.
  void set_crlf(bool crlf) { crlf_ = crlf; }
  /// The output declares no code page (an ENTITIES-only drawing): a text
  /// whose bytes a reader could take for UTF-8 is written with \U+XXXX for
  /// every character past ASCII, so that it reads back as written.
  void set_undeclared(bool undeclared) { undeclared_ = undeclared; }
  /// Some text was written in bytes that a reader of an output without a
  /// code page could take for UTF-8 (only while not set_undeclared).
  [[nodiscard]] bool wrote_utf8_like() const { return wrote_utf8_like_; }

  /// Writes one pair whose code the scanner knows (0-79, 999), its value made
  /// to fit the code's rule; false when the value cannot be written (a real or
  /// integer that is no number), and nothing is written then.
  bool Pair(int code, std::string_view text) { return Pair(code, text, false); }
  /// The same; `clean_real` says that a real's text is known to be clean
  /// and within its bound (Entity::clean_real), so it is written unchecked.
  bool Pair(int code, std::string_view text, bool clean_real);
  /// Writes 0/`keyword`.
  void Keyword(std::string_view keyword) { (void)Pair(0, keyword); }
  /// Writes 2/`name` where the grammar wants a section or table name token.
  void StructureName(std::string_view name);

  /// Writes bytes that are pairs in the subset's forms already (a spool's).
  void Raw(std::string_view bytes) {
    while (!bytes.empty()) {
      const std::size_t piece = std::min(bytes.size(), kBlockSize / 2);
      Append(bytes.substr(0, piece));
      bytes.remove_prefix(piece);
    }
  }
  /// Writes out the buffer; false once any write failed.
  [[nodiscard]] bool Flush();
  [[nodiscard]] bool failed() const { return failed_; }
  /// Takes back what was written since bytes() was `position`, as if it had
  /// never been written (a file is cut back). False when that failed.
  [[nodiscard]] bool Rewind(std::size_t position);
  /// Bytes written so far (flushed or not).
  [[nodiscard]] std::size_t bytes() const { return written_ + static_cast<std::size_t>(next_ - block_.get()); }

  /// The longest value a pair of `code` may carry.
  static std::size_t ValueLimit(int code) { return code == 999 ? kCommentLimit : kValueLimit; }
  /// The pair text is the code line, the value line and both newlines; the
  /// code line is three columns, a comment's four. A text also has to fit
  /// its GroupStore slot with the terminator, or the converter would cut it.
  static constexpr std::size_t kValueLimit =
      std::min(static_cast<std::size_t>(PairAutomaton::kLongestPair) - 3 - 2,
               static_cast<std::size_t>(GroupStore::kTextSlotSize) - 1);
  static constexpr std::size_t kCommentLimit =
      static_cast<std::size_t>(PairAutomaton::kLongestPair) - 4 - 2;

 private:
  void Append(std::string_view bytes) {
    if (static_cast<std::size_t>(end_ - next_) < bytes.size()) FlushForRoom(bytes.size());
    std::memcpy(next_, bytes.data(), bytes.size());
    next_ += bytes.size();
  }
  void LineEnd() { Append(crlf_ ? std::string_view("\r\n") : std::string_view("\n")); }
  void FlushForRoom(std::size_t size);
  void HandOff();
  void WaitBehind();

  std::unique_ptr<char[]> block_;
  char* next_;
  char* end_;
  int fd_ = -1;
  std::string* string_ = nullptr;
  bool nothing_ = false;
  bool crlf_ = false;
  bool undeclared_ = false;
  bool wrote_utf8_like_ = false;
  bool failed_ = false;
  std::size_t written_ = 0;
  std::string value_;  // scratch for the value text
  bool behind_writes_ = false;
  std::unique_ptr<char[]> spare_;  // the block being written behind
  std::thread behind_;
  bool behind_failed_ = false;     // the thread's; read after it is joined
};

}  // namespace orvin::prep
