#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvin {
namespace {

FileIdentity FromStat(const struct stat& info) {
  FileIdentity id;
  id.valid = true;
  id.device = static_cast<unsigned long long>(info.st_dev);
  id.inode = static_cast<unsigned long long>(info.st_ino);
  return id;
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void RemoveName(const std::string& path) { (void)::unlink(path.c_str()); }

FileIdentity IdentifyFile(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return {};
  return FromStat(info);
}

FileIdentity IdentifyDescriptor(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return {};
  return FromStat(info);
}

void ReserveStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1) continue;
    // An O_PATH descriptor takes the lowest free number, which is `fd`; reads
    // and writes on it fail, so a closed stream stays a stream that fails.
    const int held = ::open("/", O_PATH);
    if (held >= 0 && held != fd) ::close(held);
  }
}

}  // namespace orvin
