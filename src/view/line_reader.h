// Lines of a record file, read through a buffer of our own: a line is handed
// out as a view into the buffer, without its LF or CR LF, and a Ctrl-Z ends
// the input as it does in DOS text files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace orvin::view {

class LineReader {
 public:
  /// Lines longer than this are handed out cut to kMaxLine + 1 characters.
  static constexpr std::size_t kMaxLine = 4096;

  LineReader();
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  /// Opens a file; false when it cannot be opened or is a directory (errno set).
  [[nodiscard]] bool OpenFile(const std::string& path);
  /// Opens a file for the bytes from `begin` up to `end` only.
  [[nodiscard]] bool OpenFileRange(const std::string& path, std::uint64_t begin, std::uint64_t end);
  /// Reads the given bytes (the fuzz target's files); they must outlive the reading.
  void OpenBytes(std::string_view bytes);
  void Close();

  /// The next line; false at the end of the input. The view is valid until
  /// the next call.
  [[nodiscard]] bool Next(std::string_view& line);
  /// True once a read failed (not at a plain end of the file).
  [[nodiscard]] bool failed() const { return failed_; }

 private:
  static constexpr std::size_t kBlockSize = std::size_t{1} << 18;
  /// Moves the unread rest to the front and reads more; false when nothing more came.
  bool Refill();

  std::unique_ptr<char[]> block_;
  const char* next_ = nullptr;
  const char* end_ = nullptr;
  int fd_ = -1;
  bool ended_ = false;
  bool failed_ = false;
  bool skipping_ = false;  // the rest of an over-long line is being dropped
  std::uint64_t left_ = UINT64_MAX;  // bytes of the file still to read
};

}  // namespace orvin::view
