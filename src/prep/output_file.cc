#include "prep/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <vector>

namespace orvin::prep {

OutputFile::~OutputFile() {
  if (fd_ >= 0 || !temporary_.empty()) Abandon();
}

bool OutputFile::Open(const std::string& path, const std::string& input, std::string* error) {
  path_ = path == "-" ? "standard output" : path;
  struct stat input_stat;
  const bool have_input =
      input == "-" ? ::fstat(0, &input_stat) == 0 : ::stat(input.c_str(), &input_stat) == 0;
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
    fd_ = 1;
    return true;
  }
  std::string target = path;
  if (::stat(path.c_str(), &out_stat) == 0) {
    if (is_input(out_stat)) {
      *error = path + ": is the input file";
      return false;
    }
    if (S_ISDIR(out_stat.st_mode)) {
      *error = path + ": is a directory";
      return false;
    }
    if (!S_ISREG(out_stat.st_mode)) {
      // A device or a pipe is written as it is: nothing to rename into place.
      fd_ = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
      if (fd_ < 0) {
        *error = path + ": " + std::strerror(errno);
        return false;
      }
      direct_ = true;
      return true;
    }
    // A link is followed: the file it names is replaced, the link stays.
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr) target = resolved;
  }
  target_ = target;
  const std::size_t slash = target.rfind('/');
  const std::string directory =
      slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string pattern = directory + "/." + base + ".XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  fd_ = ::mkostemp(buffer.data(), O_CLOEXEC);
  if (fd_ < 0) {
    *error = path + ": cannot create a file beside it: " + std::strerror(errno);
    return false;
  }
  temporary_ = buffer.data();
  const mode_t mask = ::umask(0);
  ::umask(mask);
  (void)::fchmod(fd_, 0666 & ~mask);
  return true;
}

bool OutputFile::Commit(std::string* error) {
  if (direct_) {
    direct_ = false;
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
      *error = path_ + ": " + std::strerror(errno);
      return false;
    }
    return true;
  }
  if (temporary_.empty()) return true;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    *error = path_ + ": " + std::strerror(errno);
    Abandon();
    return false;
  }
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    *error = path_ + ": " + std::strerror(errno);
    Abandon();
    return false;
  }
  temporary_.clear();
  return true;
}

void OutputFile::Abandon() {
  if (fd_ >= 0 && fd_ != 1) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

bool WriteFileAtomically(const std::string& path, const std::string& content,
                         const std::string& input, std::string* error) {
  OutputFile file;
  if (!file.Open(path, input, error)) return false;
  const char* p = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    const ssize_t n = ::write(file.descriptor(), p, left);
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
