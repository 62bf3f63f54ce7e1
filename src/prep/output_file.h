// Atomic output: the drawing goes to a temporary file beside OUTPUT, renamed
// into place only when complete, so a failed run leaves no half-written file
// under OUTPUT. OUTPUT may never be the input file (compared by device and
// inode, so links and other spellings are caught). "-" is standard output;
// an OUTPUT that is a device or a pipe (/dev/null) is written in place.
#pragma once

#include <string>

#include "platform/atomic_file.h"

namespace orvin::prep {

/// One output file of a run.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  /// Creates the temporary file for `path` ("-": standard output); false with
  /// `*error` naming the file and the reason.
  [[nodiscard]] bool Open(const std::string& path, const std::string& input, std::string* error);
  /// The descriptor to write to.
  [[nodiscard]] int descriptor() const { return file_.descriptor(); }
  [[nodiscard]] const std::string& name() const { return path_; }
  /// Closes and renames into place; false with `*error` set.
  [[nodiscard]] bool Commit(std::string* error);
  /// Closes and removes the temporary file.
  void Abandon() { file_.Discard(); }

 private:
  std::string path_;
  AtomicFile file_;
};

/// Writes `content` as the whole of `path` the same way; false with `*error` set.
[[nodiscard]] bool WriteFileAtomically(const std::string& path, const std::string& content,
                                       const std::string& input, std::string* error);

}  // namespace orvin::prep
