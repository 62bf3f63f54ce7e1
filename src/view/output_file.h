// The picture's output: standard output, or a file written atomically (into
// a temporary file beside the target, renamed over it when complete), so a
// failed run never leaves half a picture under the asked-for name. A device
// or a pipe is written in place.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/atomic_file.h"

namespace orvin::view {

class OutputFile {
 public:
  OutputFile();
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  /// Starts the file `path` ("-" or empty: standard output); false with error() set.
  [[nodiscard]] bool Open(const std::string& path);
  /// Writes to an open descriptor (standard output), which stays open.
  void AttachDescriptor(int fd);
  void Write(std::string_view bytes) {
    if (bytes.size() <= static_cast<std::size_t>(kBlockSize - used_)) {
      std::char_traits<char>::copy(block_.get() + used_, bytes.data(), bytes.size());
      used_ += bytes.size();
    } else {
      WriteSlow(bytes);
    }
  }
  /// Flushes, closes and renames into place; false with error() set (the
  /// temporary file is then removed).
  [[nodiscard]] bool Finish();
  /// Drops the output: the temporary file is removed.
  void Abandon();

  [[nodiscard]] const std::string& error() const { return error_; }

 private:
  static constexpr std::size_t kBlockSize = 1 << 16;
  void WriteSlow(std::string_view bytes);
  bool Flush();

  std::unique_ptr<char[]> block_;
  std::size_t used_ = 0;
  AtomicFile file_;
  bool failed_ = false;
  std::string path_;
  std::string error_;
};

}  // namespace orvin::view
