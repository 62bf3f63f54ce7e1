// One output file of a program run, written through a buffer of its own onto
// an AtomicFile: the bytes go under a temporary name beside the target and
// take the target's name at Commit(), so a failed run leaves no half-written
// file under the asked-for name. "-" is standard output; a device or a pipe is
// written where it stands. An output never replaces a file that the run reads
// (Keep()): those are compared by device and inode, so links and other
// spellings of the name are caught.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/file_system.h"

namespace orvin {

/// A buffered output that takes its name only when complete.
class OutputFile {
 public:
  OutputFile();
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  /// A file that Open() refuses as its target, called `role` in the message
  /// ("PATH: is the input file").
  void Keep(const FileIdentity& file, std::string role);
  /// Starts the output that is to stand under `path` ("-": standard output);
  /// false with `*error` naming the file and the reason.
  [[nodiscard]] bool Open(const std::string& path, std::string* error);
  /// Writes to a descriptor that is open already (it stays open), named
  /// `name` in the messages.
  void AttachDescriptor(int fd, std::string name = "standard output");

  /// Appends bytes; a failed write is kept and reported by Commit().
  void Write(std::string_view bytes) {
    if (bytes.size() <= kBlockSize - used_) {
      std::char_traits<char>::copy(block_.get() + used_, bytes.data(), bytes.size());
      used_ += bytes.size();
    } else {
      WriteSlow(bytes);
    }
  }
  /// Fails the output for the reason `error_number` (an errno value), as a
  /// failed write would: Commit() reports it.
  void Fail(int error_number) {
    if (!failed_) write_errno_ = error_number;
    failed_ = true;
  }
  /// Writes the buffered bytes out; false once any write failed.
  [[nodiscard]] bool Flush();
  /// The descriptor, for a writer of its own (after Flush()).
  [[nodiscard]] int descriptor() const { return file_.descriptor(); }
  /// The target's name for messages ("standard output" for "-").
  [[nodiscard]] const std::string& name() const { return name_; }

  /// Flushes, closes and gives the file its name; false with `*error` set
  /// (the temporary file is then removed). Nothing open: true.
  [[nodiscard]] bool Commit(std::string* error);
  /// Drops the output: the temporary file is removed, the target untouched.
  void Abandon();

  /// Writes `content` as the whole of `path` through a fresh output that
  /// keeps what this one keeps; false with `*error` set.
  [[nodiscard]] bool WriteWhole(const std::string& path, std::string_view content,
                                std::string* error) const;

 private:
  static constexpr std::size_t kBlockSize = std::size_t{1} << 16;
  struct KeptFile {
    FileIdentity identity;
    std::string role;
  };
  void WriteSlow(std::string_view bytes);
  /// The role of the kept file that `identity` is, or nullptr.
  [[nodiscard]] const std::string* KeptRole(const FileIdentity& identity) const;

  std::unique_ptr<char[]> block_;
  std::size_t used_ = 0;
  bool failed_ = false;
  int write_errno_ = 0;
  std::string name_;
  std::vector<KeptFile> kept_;
  AtomicFile file_;
};

}  // namespace orvin
