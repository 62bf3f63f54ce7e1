#include "platform/replacement_file.h"

#include <unistd.h>

namespace orvin {

bool ReplacementFile::Open(const std::string& path) {
  Discard();
  // "wt" refuses an existing file that may not be written, even where the
  // directory would let a new file take its place.
  if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) return false;
  if (file_.Open(path) != AtomicFile::OpenResult::kOpened) return false;
  writer_.AttachDescriptor(file_.descriptor(), path);
  return true;
}

bool ReplacementFile::Commit() {
  if (!file_.is_open()) return false;
  if (!writer_.Close()) {
    file_.Discard();
    return false;
  }
  return file_.Commit();
}

void ReplacementFile::Discard() {
  if (!file_.is_open()) return;
  (void)writer_.Close();
  file_.Discard();
}

}  // namespace orvin
