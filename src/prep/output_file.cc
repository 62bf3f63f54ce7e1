/*
 * Writes output through an AtomicFile after checking that it would not land on the input. Open()
 * compares the two files and then picks the descriptor; the caller writes to that and ends with
 * Commit() or Abandon(). WriteFileAtomically() goes through the whole sequence for text already in
 * memory.
 */
#include "prep/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orvin::prep {

bool OutputFile::Open(const std::string& path, const std::string& input, std::string* error) {
  file_.Discard();
  path_ = path == "-" ? "standard output" : path;
  struct stat input_stat;
  const bool have_input =
      input == "-" ? ::fstat(0, &input_stat) == 0 : ::stat(input.c_str(), &input_stat) == 0;
  // Only regular files count, so one terminal may serve as both input and output. If the input
  // cannot be examined, nothing matches.
  auto is_input = [&](const struct stat& s) {
    return have_input && S_ISREG(s.st_mode) && s.st_dev == input_stat.st_dev &&
           s.st_ino == input_stat.st_ino;
  };
  struct stat out_stat;
  if (path == "-") {
    if (::fstat(1, &out_stat) == 0 && is_input(out_stat)) {
      *error = "standard output is the input file";
      return false;
    }
    file_.AttachDescriptor(1);
    return true;
  }
  if (::stat(path.c_str(), &out_stat) == 0 && is_input(out_stat)) {
    *error = path + ": is the input file";
    return false;
  }
  switch (file_.Open(path)) {
    case AtomicFile::OpenResult::kOpened:
      return true;
    case AtomicFile::OpenResult::kDirectory:
      *error = path + ": is a directory";
      return false;
    case AtomicFile::OpenResult::kInPlaceFailed:
      *error = path + ": " + std::strerror(errno);
      return false;
    case AtomicFile::OpenResult::kNoTemporary:
      break;
  }
  *error = path + ": cannot create a file beside it: " + std::strerror(errno);
  return false;
}

bool OutputFile::Commit(std::string* error) {
  // With nothing open there is nothing to finish, and that counts as success.
  if (!file_.is_open() || file_.Commit()) return true;
  *error = path_ + ": " + std::strerror(errno);
  return false;
}

bool WriteFileAtomically(const std::string& path, const std::string& content,
                         const std::string& input, std::string* error) {
  OutputFile file;
  if (!file.Open(path, input, error)) return false;
  const char* p = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    const ssize_t n = ::write(file.descriptor(), p, left);
    // An interrupted write is tried again, and a short one goes on with the rest: 4096 of 10000
    // bytes leave 5904. Zero bytes written count as failure, so the loop cannot spin.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = path + ": " + std::strerror(errno);
      file.Abandon();
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return file.Commit(error);
}

}  // namespace orvin::prep
