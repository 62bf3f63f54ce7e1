// An output file that takes its name only when it is complete.
//
// The bytes go to a temporary file in the directory of the target (for a
// symbolic link, of the file it names, existing or not) and Commit() renames
// it over the target. The temporary name is short enough for any target
// whose own name is valid, however long the path. Until then the name shows what it showed before: a run
// that ends early leaves no half-written file for a later run to find. The
// file that is replaced keeps its permissions and the link stays a link.
//
// A target that exists and is neither a regular file nor a directory (a
// device such as /dev/null, a pipe) has nothing to rename into place and is
// written where it stands; so is a descriptor handed in (standard output).
//
// Discard(), the destructor, and the signals that end a run from the
// terminal or a script (SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGTERM) remove the
// temporary file; after SIGKILL it stays, under its own hidden name. Nothing
// is synced to disk: the rename makes the name change at once, not durable.
#pragma once

#include <string>

namespace orvin {

/// One output written under a temporary name and renamed when complete.
class AtomicFile {
 public:
  /// How Open() ended; on a failure errno says why.
  enum class OpenResult {
    kOpened,
    kDirectory,      ///< the target is a directory (errno is EISDIR)
    kInPlaceFailed,  ///< a device or pipe that cannot be opened for writing
    kNoTemporary,    ///< no file can be made in the target's directory
  };

  AtomicFile() = default;
  ~AtomicFile() { Discard(); }
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  /// Starts the output that is to stand under `path` (a name, never "-").
  [[nodiscard]] OpenResult Open(const std::string& path);
  /// Writes to a descriptor that is open already; it stays open.
  void AttachDescriptor(int fd);

  /// The descriptor to write to; -1 when nothing is open.
  [[nodiscard]] int descriptor() const { return fd_; }
  [[nodiscard]] bool is_open() const { return fd_ >= 0; }
  /// True when the bytes go straight to the target (a device, a pipe, an
  /// attached descriptor): Discard() cannot take them back.
  [[nodiscard]] bool in_place() const { return kind_ == Kind::kInPlace || kind_ == Kind::kAttached; }

  /// Closes the file and gives it the target's name; false with errno set
  /// when the close or the rename failed, and then the temporary file is gone.
  /// An attached descriptor is left open.
  [[nodiscard]] bool Commit();
  /// Closes and removes the temporary file; the target stays as it was.
  /// errno is kept, so a caller can still report the failure that led here.
  void Discard();

 private:
  enum class Kind { kNone, kReplacing, kInPlace, kAttached };

  /// Stops guarding the temporary file and closes its directory.
  void ForgetTemporary();

  /// While replacing: the target's and the temporary file's names in the
  /// directory open as `directory_fd_`.
  std::string target_;
  std::string temporary_;
  int directory_fd_ = -1;
  int fd_ = -1;
  Kind kind_ = Kind::kNone;
};

}  // namespace orvin
