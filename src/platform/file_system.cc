/*
 * Answers questions about paths by direct system calls and tells files apart by device and inode,
 * not by spelling. SameFile first compares what IdentifyFile gives for both names; if either has
 * no identity, it falls back on LocateFile, which runs FollowLinks, splits the result with
 * DirectoryOf and identifies the directory instead. ReserveStandardDescriptors has to run before
 * the program opens other files, since open hands out the lowest free number.
 */
#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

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
  // lstat looks at the name itself, so a link whose target is missing still counts as existing.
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

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FollowLinks(std::string path) {
  // The bound ends a cycle such as a to b and b to a; the name reached by then is returned.
  for (int depth = 0; depth < 40; ++depth) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
    // readlink cuts a long target silently, so a result that fills the buffer may be incomplete
    // and is not followed.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) return path;
    const std::string next(target, static_cast<std::size_t>(length));
    // A relative target counts from the link's own directory: out/a pointing to b gives out/b.
    path = next[0] == '/' ? next : DirectoryOf(path) + next;
  }
  return path;
}

FileLocation LocateFile(const std::string& path) {
  const std::string target = FollowLinks(path);
  const std::string directory = DirectoryOf(target);
  FileLocation location;
  location.directory = IdentifyFile(directory.empty() ? "." : directory);
  location.name = target.substr(directory.size());
  return location;
}

bool SameFile(const std::string& a, const std::string& b) {
  const FileIdentity first = IdentifyFile(a);
  const FileIdentity second = IdentifyFile(b);
  if (first.valid && second.valid) return first == second;
  return LocateFile(a) == LocateFile(b);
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
