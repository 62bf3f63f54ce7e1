// DOS text-mode input over a descriptor or an in-memory string.
//
// Every carriage return is dropped and a Ctrl-Z (26) ends the input, so the
// scanner sees lines ended by a bare line feed. The end of the input reads as
// 0. Both are done a whole block at a time when the block is read, so Get() is
// an inline pointer check and a load, and the rest of the block can also be
// read in bulk (data(), available(), Advance()).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace orvin {

/// Buffered reader of one DOS text stream.
class DosTextReader {
 public:
  static constexpr std::size_t kBlockSize = 1 << 18;

  DosTextReader();
  ~DosTextReader();
  DosTextReader(const DosTextReader&) = delete;
  DosTextReader& operator=(const DosTextReader&) = delete;

  /// Opens a file for reading; false when it cannot be opened or is a
  /// directory (errno then says why: EISDIR for a directory).
  [[nodiscard]] bool OpenFile(const std::string& path);
  /// Opens only a regular file, never through a symbolic link: false for a
  /// link (errno ELOOP), a directory, a device or a pipe (errno EINVAL).
  [[nodiscard]] bool OpenRegularFile(const std::string& path);
  /// Opens a file for its bytes from offset `begin` up to offset `end` only.
  [[nodiscard]] bool OpenFilePart(const std::string& path, std::uint64_t begin, std::uint64_t end);
  /// Reads from an already open descriptor (standard input is 0); not closed by Close().
  void AttachDescriptor(int fd);
  /// Reads the given bytes; used by tests and fuzz targets.
  void OpenString(std::string_view bytes);
  /// Closes the stream; a later Get() reads the end.
  void Close();

  [[nodiscard]] bool is_open() const { return open_; }
  /// The descriptor read from, -1 for none (or an in-memory string).
  [[nodiscard]] int descriptor() const { return fd_; }
  /// True once a read from the descriptor failed (not at a plain end of file).
  [[nodiscard]] bool failed() const { return failed_; }

  /// The next character (1..255), or 0 at the end of the input.
  int Get() {
    if (next_ == end_ && !Refill()) return 0;
    return static_cast<unsigned char>(*next_++);
  }

  /// The characters of the block not read yet, carriage returns already
  /// dropped and cut at a Ctrl-Z; available() of them.
  [[nodiscard]] const char* data() const { return next_; }
  [[nodiscard]] std::size_t available() const { return static_cast<std::size_t>(end_ - next_); }
  /// Takes `count` (at most available()) characters as read.
  void Advance(std::size_t count) { next_ += count; }
  /// Reads the next block when the current one is used up; false at the end
  /// of the input (then available() is 0).
  [[nodiscard]] bool Fill() { return next_ != end_ || Refill(); }

  /// Reads one line as fgets does: up to `size - 1` characters, stopping after
  /// a line feed; the result is terminated. False when nothing was read.
  [[nodiscard]] bool ReadLine(char* buffer, int size);

 private:
  bool Refill();
  /// Drops the carriage returns of [begin, begin + size) and cuts it at a
  /// Ctrl-Z (which ends the input); returns the size left.
  std::size_t Clean(char* begin, std::size_t size);

  std::unique_ptr<char[]> block_;
  const char* next_ = nullptr;
  const char* end_ = nullptr;
  std::string memory_;
  int fd_ = -1;
  std::uint64_t left_ = UINT64_MAX;  // bytes of the descriptor still to read
  bool owns_fd_ = false;
  bool open_ = false;
  bool ended_ = false;
  bool failed_ = false;
};

}  // namespace orvin
