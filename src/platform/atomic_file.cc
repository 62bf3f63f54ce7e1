#include "platform/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

namespace orvin {
namespace {

constexpr int kSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGTERM};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

// note [temporary files on signals]: the names of the pending temporary files
// live in fixed slots, so the handler only calls unlink and raise, which are
// safe in a handler. A slot's flag is raised only once its name is whole and
// lowered before the name changes, so a handler on any thread never reads
// half a name. SA_RESETHAND makes the raised signal end the process as it
// would have without the handler. Outputs are opened and committed on one
// thread; a run has few pending at once, and a temporary file beyond the
// slots is still removed by Discard(), only not on a signal.
constexpr int kSlots = 4;
char pending_names[kSlots][PATH_MAX + 1];
std::atomic<bool> pending[kSlots];
static_assert(std::atomic<bool>::is_always_lock_free);
int pending_count = 0;
struct sigaction saved_actions[kSignalCount];
bool handled[kSignalCount];

extern "C" void RemovePendingAndDie(int signal_number) {
  const int saved_errno = errno;
  for (int slot = 0; slot < kSlots; ++slot) {
    if (pending[slot].load(std::memory_order_acquire)) (void)::unlink(pending_names[slot]);
  }
  (void)::raise(signal_number);
  errno = saved_errno;
}

void InstallHandlers() {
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

void RestoreHandlers() {
  for (int i = 0; i < kSignalCount; ++i) {
    if (handled[i]) (void)::sigaction(kSignals[i], &saved_actions[i], nullptr);
    handled[i] = false;
  }
}

/// Removes `name` on the signals that the run does not ignore.
void RemoveOnSignals(const std::string& name) {
  if (name.size() > PATH_MAX) return;
  for (int slot = 0; slot < kSlots; ++slot) {
    if (pending[slot].load(std::memory_order_relaxed)) continue;
    std::memcpy(pending_names[slot], name.c_str(), name.size() + 1);
    pending[slot].store(true, std::memory_order_release);
    if (pending_count++ == 0) InstallHandlers();
    return;
  }
}

void StopRemovingOnSignals(const std::string& name) {
  for (int slot = 0; slot < kSlots; ++slot) {
    if (!pending[slot].load(std::memory_order_relaxed) || name != pending_names[slot]) continue;
    pending[slot].store(false, std::memory_order_release);
    if (--pending_count == 0) RestoreHandlers();
    return;
  }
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

AtomicFile::OpenResult AtomicFile::Open(const std::string& path) {
  Discard();
  target_ = FollowLinks(path);
  struct stat existing;
  const bool exists = ::stat(target_.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) {
    errno = EISDIR;
    return OpenResult::kDirectory;
  }
  if (exists && !S_ISREG(existing.st_mode)) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd_ < 0) return OpenResult::kInPlaceFailed;
    kind_ = Kind::kInPlace;
    return OpenResult::kOpened;
  }

  // A hidden name beside the target, told apart from other runs' by the
  // process id and from this run's stale ones by the attempt.
  const std::size_t slash = target_.rfind('/');
  const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  const std::string stem = DirectoryOf(target_) + "." + base + "." + std::to_string(::getpid());
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temporary_ = stem + "." + std::to_string(attempt);
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    temporary_.clear();
    return OpenResult::kNoTemporary;
  }
  // The file that is replaced keeps its permissions; a new one gets 0666
  // less the umask, as open() gave the temporary file.
  if (exists) (void)::fchmod(fd_, existing.st_mode & 07777);
  RemoveOnSignals(temporary_);
  kind_ = Kind::kReplacing;
  return OpenResult::kOpened;
}

void AtomicFile::AttachDescriptor(int fd) {
  Discard();
  fd_ = fd;
  kind_ = Kind::kAttached;
}

bool AtomicFile::Commit() {
  const Kind kind = kind_;
  const int fd = fd_;
  kind_ = Kind::kNone;
  fd_ = -1;
  switch (kind) {
    case Kind::kNone:
      return false;
    case Kind::kAttached:
      return true;
    case Kind::kInPlace:
      return ::close(fd) == 0;
    case Kind::kReplacing:
      break;
  }
  const bool done = ::close(fd) == 0 && ::rename(temporary_.c_str(), target_.c_str()) == 0;
  const int saved_errno = errno;
  if (!done) (void)::unlink(temporary_.c_str());
  StopRemovingOnSignals(temporary_);
  temporary_.clear();
  errno = saved_errno;
  return done;
}

void AtomicFile::Discard() {
  if (kind_ == Kind::kNone) return;
  const int saved_errno = errno;
  if (kind_ != Kind::kAttached) (void)::close(fd_);
  if (kind_ == Kind::kReplacing) {
    (void)::unlink(temporary_.c_str());
    StopRemovingOnSignals(temporary_);
    temporary_.clear();
  }
  kind_ = Kind::kNone;
  fd_ = -1;
  errno = saved_errno;
}

}  // namespace orvin
