// A text file that takes its name only when it is complete.
//
// The DOS text stream over an AtomicFile: the text is written under a
// temporary name in the directory of the target (for a symbolic link, of the
// file it names) and renamed over the target at Commit(). Until then nothing
// stands under the target's name that was not there before: a run that ends
// early leaves no half-written file for a later run to find. Discard(), the
// destructor, and the signals that end a run from the terminal or a script
// remove the temporary file. A device or a pipe is written in place.
#pragma once

#include <string>

#include "platform/atomic_file.h"
#include "platform/text_writer.h"

namespace orvin {

/// One file written under a temporary name and renamed when complete.
class ReplacementFile {
 public:
  ReplacementFile() = default;
  ~ReplacementFile() { Discard(); }
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  /// Starts the file that is to be `path`; false where "wt" would fail too
  /// (the name is a directory or a file that may not be written, or no file
  /// can be made in its directory).
  [[nodiscard]] bool Open(const std::string& path);
  /// The stream of the text; its name is the target's, for messages.
  [[nodiscard]] DosTextWriter& writer() { return writer_; }
  [[nodiscard]] bool is_open() const { return file_.is_open(); }
  /// Writes out the text and gives the file its name; false when a write or
  /// the rename failed, and then the temporary file is gone.
  [[nodiscard]] bool Commit();
  /// Drops the text and the temporary file; the target stays as it was.
  void Discard();

 private:
  DosTextWriter writer_;
  AtomicFile file_;
};

}  // namespace orvin
