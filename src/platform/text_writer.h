// DOS text-mode output into a block buffer of our own.
//
// Every line feed goes out as carriage return and line feed; WriteRaw() and
// Reserve() are the ways around that (console texts carry their own "\n\r").
// A failed write is sticky: the stream drops further output and Close()
// reports false, so the run can turn lost output into an error instead of a
// success. The block is allocated at the first write, uninitialised.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace orvin {

class DeferredOutput;

/// Buffered writer of one DOS text stream (a file, standard output or error).
class DosTextWriter {
 public:
  static constexpr std::size_t kBlockSize = 1 << 16;

  /// How CreateNewFile() ended.
  enum class CreateResult {
    kCreated,    ///< a new file, open for writing
    kNameTaken,  ///< something (a file, a link, a directory) stands under the name
    kFailed,     ///< no file can be made there
  };

  DosTextWriter();
  ~DosTextWriter();
  DosTextWriter(const DosTextWriter&) = delete;
  DosTextWriter& operator=(const DosTextWriter&) = delete;

  /// Creates or empties the file ("wt"); false when it cannot be created.
  [[nodiscard]] bool OpenFile(const std::string& path);
  /// Creates a file that did not exist, never one behind a symbolic link
  /// (O_EXCL, O_NOFOLLOW).
  [[nodiscard]] CreateResult CreateNewFile(const std::string& path);
  /// Writes to an already open descriptor under a name used in messages.
  void AttachDescriptor(int fd, std::string name);
  /// Flushes and closes; false when any write of this stream failed.
  [[nodiscard]] bool Close();
  /// Writes out the buffer; false once the stream has failed.
  bool Flush();

  /// Writes out every line as soon as its line feed is written; for a
  /// terminal, where a person reads each message as it comes.
  void set_flush_at_line_end(bool on) { flush_at_line_end_ = on; }

  [[nodiscard]] bool is_open() const { return fd_ >= 0; }
  [[nodiscard]] bool failed() const { return failed_; }
  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] int descriptor() const { return fd_; }

  /// One character; a line feed becomes CR LF.
  void Put(char c) {
    if (end_ - next_ < 2) [[unlikely]] {
      PutSlow(c);
      return;
    }
    if (c == '\n') {
      *next_++ = '\r';
      *next_++ = '\n';
      if (flush_at_line_end_) (void)Flush();
      return;
    }
    *next_++ = c;
  }

  /// Text with line feeds translated.
  void Write(std::string_view text);

  /// Text without line-end translation.
  void WriteRaw(std::string_view text) {
    if (static_cast<std::size_t>(end_ - next_) >= text.size()) {
      if (!text.empty()) std::memcpy(next_, text.data(), text.size());
      next_ += text.size();
    } else {
      WriteRawSlow(text);
    }
  }

  /// Room for `size` characters (at most kBlockSize) at the returned pointer,
  /// written raw; Commit() then takes the characters up to its argument.
  [[nodiscard]] char* Reserve(std::size_t size) {
    if (static_cast<std::size_t>(end_ - next_) < size) ReserveSlow(size);
    return next_;
  }
  /// Ends a Reserve(): the characters before `end` are part of the stream.
  void Commit(char* end) { next_ = end; }

  /// The output thread that writes this stream for now, or nullptr.
  [[nodiscard]] DeferredOutput* deferred() const { return deferred_; }
  /// This writer's number in deferred().
  [[nodiscard]] uint16_t deferred_index() const { return deferred_index_; }

 private:
  friend class DeferredOutput;

  /// Put() with less than two characters of room, or while deferred.
  void PutSlow(char c);
  /// Reserve() without the room at hand.
  void ReserveSlow(std::size_t size);
  /// Moves the buffer, the descriptor and the error to `to`; this writer
  /// keeps its name and, for is_open() and descriptor(), the descriptor's number.
  void MoveStreamTo(DosTextWriter& to);
  /// Writes out the buffer and makes sure that a whole block is free.
  void FlushForRoom();
  void WriteRawSlow(std::string_view text);

  std::unique_ptr<char[]> block_;
  char* next_ = nullptr;
  char* end_ = nullptr;
  std::string name_;
  int fd_ = -1;
  bool owns_fd_ = false;
  bool failed_ = false;
  bool flush_at_line_end_ = false;
  DeferredOutput* deferred_ = nullptr;
  uint16_t deferred_index_ = 0;
};

/// Writes "Error: couldn't write <name>.\n" to `errors`: the message of an
/// output whose Close() (or commit) reported lost writes.
void WriteLostOutputMessage(DosTextWriter& errors, std::string_view name);

}  // namespace orvin
