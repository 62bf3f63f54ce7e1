// DOS text-mode input over a descriptor or an in-memory string.
//
// Every carriage return is dropped and a Ctrl-Z (26) ends the input, so the
// scanner sees lines ended by a bare line feed. The end of the input reads as
// 0. Get() is inline and touches only the block buffer; Refill() leaves it.
#pragma once

#include <cstddef>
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

  /// Opens a file for reading; false when it cannot be opened or is a directory.
  [[nodiscard]] bool OpenFile(const std::string& path);
  /// Reads from an already open descriptor (standard input is 0); not closed by Close().
  void AttachDescriptor(int fd);
  /// Reads the given bytes; used by tests and fuzz targets.
  void OpenString(std::string_view bytes);
  /// Closes the stream; a later Get() reads the end.
  void Close();

  [[nodiscard]] bool is_open() const { return open_; }
  /// True once a read from the descriptor failed (not at a plain end of file).
  [[nodiscard]] bool failed() const { return failed_; }

  /// The next character (1..255), or 0 at the end of the input.
  int Get() {
    for (;;) {
      if (next_ == end_ && !Refill()) return 0;
      const unsigned char c = static_cast<unsigned char>(*next_++);
      if (c == '\r') continue;
      if (c == 26) {
        ended_ = true;
        next_ = end_;
        return 0;
      }
      return c;
    }
  }

  /// Reads one line as fgets does: up to `size - 1` characters, stopping after
  /// a line feed; the result is terminated. False when nothing was read.
  [[nodiscard]] bool ReadLine(char* buffer, int size);

 private:
  bool Refill();

  std::unique_ptr<char[]> block_;
  const char* next_ = nullptr;
  const char* end_ = nullptr;
  std::string memory_;
  int fd_ = -1;
  bool owns_fd_ = false;
  bool open_ = false;
  bool ended_ = false;
  bool failed_ = false;
};

}  // namespace orvin
