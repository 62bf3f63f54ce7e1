// Lines of a record file over the platform's DOS text reader (carriage
// returns dropped, a Ctrl-Z ends the input, a directory refused): a line is
// handed out as a view, without its line end, into the reader's block, or
// into a buffer of its own for a line that runs across two blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text_reader.h"

namespace orvin::view {

class LineReader {
 public:
  /// Lines longer than this are handed out cut to kMaxLine + 1 characters.
  static constexpr std::size_t kMaxLine = 4096;

  /// Opens a file; false when it cannot be opened or is a directory (errno set).
  [[nodiscard]] bool OpenFile(const std::string& path) {
    Reset();
    return text_.OpenFile(path);
  }
  /// Opens only a regular file, never through a symbolic link (errno set).
  [[nodiscard]] bool OpenRegularFile(const std::string& path) {
    Reset();
    return text_.OpenRegularFile(path);
  }
  /// Opens a file for the bytes from `begin` up to `end` only.
  [[nodiscard]] bool OpenFileRange(const std::string& path, std::uint64_t begin,
                                   std::uint64_t end) {
    Reset();
    return text_.OpenFilePart(path, begin, end);
  }
  /// Reads a copy of the given bytes (the fuzz target's files).
  void OpenBytes(std::string_view bytes) {
    Reset();
    text_.OpenString(bytes);
  }
  void Close() {
    text_.Close();
    Reset();
  }

  /// The next line; false at the end of the input. The view is valid until
  /// the next call.
  [[nodiscard]] bool Next(std::string_view& line);
  /// True once a read failed (not at a plain end of the file).
  [[nodiscard]] bool failed() const { return text_.failed(); }

 private:
  void Reset() { joined_.clear(); }
  /// Keeps `part` of a line that runs on into the next block, cut at kMaxLine + 1.
  void Join(std::string_view part);

  DosTextReader text_;
  std::string joined_;
};

}  // namespace orvin::view
