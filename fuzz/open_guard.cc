/*
 * Intercepts the calls that open files and aborts the process when one opened for writing would
 * land outside the guarded directory. Each wrapper tests the armed flag and the way the file is
 * opened, checks the path, and only then forwards the call to its __real_ twin, so a refused file
 * is neither created nor truncated. The flag and the directory are shared by the wrappers, and
 * nothing is checked until ArmOpenGuard has set both.
 */
#include "open_guard.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

extern "C" {
int __real_open(const char* path, int flags, ...);
int __real_open64(const char* path, int flags, ...);
int __real_openat(int dir_fd, const char* path, int flags, ...);
int __real_openat64(int dir_fd, const char* path, int flags, ...);
int __real_creat(const char* path, mode_t mode);
int __real_creat64(const char* path, mode_t mode);
FILE* __real_fopen(const char* path, const char* mode);
FILE* __real_fopen64(const char* path, const char* mode);
}

namespace orvin::fuzz {
namespace {

bool armed = false;
// Compared byte for byte with what realpath returns, so it must be spelled the same way.
char guarded[PATH_MAX];

// O_RDONLY is 0, so a plain read matches no bit; with O_CREAT or O_TRUNC it still counts, since it
// can create or empty a file.
bool Writes(int flags) {
  return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND)) != 0;
}

// "r" alone passes as a read, while "r+" is caught by its plus sign.
bool ModeWrites(const char* mode) {
  return mode != nullptr &&
         (std::strchr(mode, 'w') || std::strchr(mode, 'a') || std::strchr(mode, '+'));
}

[[noreturn]] void Refuse(const char* path, const char* where) {
  std::fprintf(stderr, "open guard: the run opened \"%s\" for writing in %s, outside %s\n",
               path, where, guarded);
  std::abort();
}

/// The directory in which `path` (relative to `base`, a resolved directory)
/// names its file must be the guarded one.
void Check(const char* base, const char* path) {
  char joined[2 * PATH_MAX + 2];
  if (path[0] == '/') {
    std::snprintf(joined, sizeof joined, "%s", path);
  } else {
    std::snprintf(joined, sizeof joined, "%s/%s", base, path);
  }
  // The last component is cut off because the file need not exist yet. With /tmp/run both guarded
  // and current, out/../a.txt is cut to /tmp/run/out/.. and resolves to /tmp/run, while sub/a.txt
  // gives /tmp/run/sub and is refused, as subdirectories do not count.
  char* slash = std::strrchr(joined, '/');
  // For a name directly under the root, such as /a.txt, the slash stays; cutting it would leave an
  // empty string, which realpath cannot resolve.
  if (slash == joined) {
    slash[1] = '\0';
  } else {
    *slash = '\0';
  }
  char resolved[PATH_MAX];
  // A directory part that does not exist cannot receive the file either.
  if (::realpath(joined, resolved) == nullptr) return;
  if (std::strcmp(resolved, guarded) != 0) Refuse(path, resolved);
}

void CheckFromCwd(const char* path) {
  // The console's terminal is the one device a run may open.
  if (std::strcmp(path, "/dev/tty") == 0) return;
  char cwd[PATH_MAX];
  if (::getcwd(cwd, sizeof cwd) == nullptr) Refuse(path, "an unknown directory");
  Check(cwd, path);
}

void CheckFromDescriptor(int dir_fd, const char* path) {
  // openat ignores the descriptor for an absolute path, and AT_FDCWD means the current directory.
  if (dir_fd == AT_FDCWD || path[0] == '/') {
    CheckFromCwd(path);
    return;
  }
  char link[64];
  char dir[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", dir_fd);
  // readlink adds no terminator, so one byte is held back for it.
  const ssize_t length = ::readlink(link, dir, sizeof dir - 1);
  if (length <= 0) Refuse(path, "a directory descriptor");
  dir[length] = '\0';
  Check(dir, path);
}

mode_t ModeArgument(int flags, va_list arguments) {
  // The caller passes a mode only with these flags, and reading an absent argument is undefined.
  // O_TMPFILE shares a bit with O_DIRECTORY, so it is compared whole.
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    return static_cast<mode_t>(va_arg(arguments, int));
  }
  return 0;
}

}  // namespace

void ArmOpenGuard(const std::string& directory) {
  std::snprintf(guarded, sizeof guarded, "%s", directory.c_str());
  armed = true;
}

void DisarmOpenGuard() { armed = false; }

}  // namespace orvin::fuzz

using orvin::fuzz::armed;

extern "C" {

int __wrap_open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = orvin::fuzz::ModeArgument(flags, arguments);
  va_end(arguments);
  if (armed && orvin::fuzz::Writes(flags)) orvin::fuzz::CheckFromCwd(path);
  return __real_open(path, flags, mode);
}

int __wrap_open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = orvin::fuzz::ModeArgument(flags, arguments);
  va_end(arguments);
  if (armed && orvin::fuzz::Writes(flags)) orvin::fuzz::CheckFromCwd(path);
  return __real_open64(path, flags, mode);
}

int __wrap_openat(int dir_fd, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = orvin::fuzz::ModeArgument(flags, arguments);
  va_end(arguments);
  if (armed && orvin::fuzz::Writes(flags)) orvin::fuzz::CheckFromDescriptor(dir_fd, path);
  return __real_openat(dir_fd, path, flags, mode);
}

int __wrap_openat64(int dir_fd, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = orvin::fuzz::ModeArgument(flags, arguments);
  va_end(arguments);
  if (armed && orvin::fuzz::Writes(flags)) orvin::fuzz::CheckFromDescriptor(dir_fd, path);
  return __real_openat64(dir_fd, path, flags, mode);
}

int __wrap_creat(const char* path, mode_t mode) {
  // creat has no flags to test, as it always opens for writing.
  if (armed) orvin::fuzz::CheckFromCwd(path);
  return __real_creat(path, mode);
}

int __wrap_creat64(const char* path, mode_t mode) {
  if (armed) orvin::fuzz::CheckFromCwd(path);
  return __real_creat64(path, mode);
}

FILE* __wrap_fopen(const char* path, const char* mode) {
  if (armed && orvin::fuzz::ModeWrites(mode)) orvin::fuzz::CheckFromCwd(path);
  return __real_fopen(path, mode);
}

FILE* __wrap_fopen64(const char* path, const char* mode) {
  if (armed && orvin::fuzz::ModeWrites(mode)) orvin::fuzz::CheckFromCwd(path);
  return __real_fopen64(path, mode);
}

}  // extern "C"
