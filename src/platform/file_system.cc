#include "platform/file_system.h"

#include <sys/stat.h>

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

}  // namespace orvin
