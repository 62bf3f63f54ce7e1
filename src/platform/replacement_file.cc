#include "platform/replacement_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace orvin {
namespace {

constexpr int kSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGTERM};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

// note [temporary file on signals]: one temporary file is pending at a time.
// Its name lives in a fixed buffer, so the handler only calls unlink and
// raise, which are safe in a handler; SA_RESETHAND makes the raised signal
// end the process as it would have without the handler.
char pending_name[PATH_MAX + 1];
struct sigaction saved_actions[kSignalCount];
bool handled[kSignalCount];

extern "C" void RemovePendingAndDie(int signal_number) {
  const int saved_errno = errno;
  if (pending_name[0] != '\0') (void)::unlink(pending_name);
  (void)::raise(signal_number);
  errno = saved_errno;
}

/// Removes `name` on the signals that the run does not ignore.
void RemoveOnSignals(const std::string& name) {
  if (name.size() > PATH_MAX) return;
  std::memcpy(pending_name, name.c_str(), name.size() + 1);
  struct sigaction action {};
  action.sa_handler = RemovePendingAndDie;
  action.sa_flags = SA_RESETHAND;
  sigfillset(&action.sa_mask);
  for (int i = 0; i < kSignalCount; ++i) {
    handled[i] = false;
    struct sigaction current {};
    // A signal ignored by the caller (nohup, a background job) stays ignored.
    if (::sigaction(kSignals[i], nullptr, &current) != 0 || current.sa_handler == SIG_IGN) {
      continue;
    }
    handled[i] = ::sigaction(kSignals[i], &action, &saved_actions[i]) == 0;
  }
}

void StopRemovingOnSignals() {
  for (int i = 0; i < kSignalCount; ++i) {
    if (handled[i]) (void)::sigaction(kSignals[i], &saved_actions[i], nullptr);
    handled[i] = false;
  }
  pending_name[0] = '\0';
}

/// The directory part of `path` with its slash ("" for a bare name).
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

/// The file that writing to `path` reaches: symbolic links followed, even to
/// a name that does not exist yet.
std::string FollowLinks(std::string path) {
  for (int depth = 0; depth < 40; ++depth) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) return path;
    const std::string next(target, static_cast<std::size_t>(length));
    path = next[0] == '/' ? next : DirectoryOf(path) + next;
  }
  return path;
}

}  // namespace

bool ReplacementFile::Open(const std::string& path) {
  Discard();
  target_ = FollowLinks(path);
  struct stat existing;
  const bool exists = ::stat(target_.c_str(), &existing) == 0;
  if (exists && (S_ISDIR(existing.st_mode) || ::access(target_.c_str(), W_OK) != 0)) return false;

  const std::size_t slash = target_.rfind('/');
  const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  const std::string stem = DirectoryOf(target_) + "." + base + "." + std::to_string(::getpid());
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temporary_ = stem + "." + std::to_string(attempt);
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) return false;
  // The file that is replaced keeps its permissions.
  if (exists) (void)::fchmod(fd_, existing.st_mode & 07777);
  RemoveOnSignals(temporary_);
  writer_.AttachDescriptor(fd_, path);
  return true;
}

bool ReplacementFile::Commit() {
  if (fd_ < 0) return false;
  const bool written = writer_.Close();
  const bool closed = CloseDescriptor();
  if (written && closed && ::rename(temporary_.c_str(), target_.c_str()) == 0) {
    StopRemovingOnSignals();
    return true;
  }
  (void)::unlink(temporary_.c_str());
  StopRemovingOnSignals();
  return false;
}

void ReplacementFile::Discard() {
  if (fd_ < 0) return;
  (void)writer_.Close();
  (void)CloseDescriptor();
  (void)::unlink(temporary_.c_str());
  StopRemovingOnSignals();
}

bool ReplacementFile::CloseDescriptor() {
  const int fd = fd_;
  fd_ = -1;
  return ::close(fd) == 0;
}

}  // namespace orvin
