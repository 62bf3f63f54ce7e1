#include "platform/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "platform/file_system.h"

namespace orvin {
namespace {

constexpr int kSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGTERM};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

// note [temporary files on signals]: the pending temporary files live in
// fixed slots, each as its directory's descriptor and its own name in that
// directory, so the handler only calls unlinkat and raise, which are safe in
// a handler. A slot's flag is raised only once its name is whole and lowered
// before the name changes, so a handler on any thread never reads half a
// name. SA_RESETHAND makes the raised signal end the process as it would
// have without the handler. Outputs are opened and committed on one thread;
// a run has few pending at once, and a temporary file beyond the slots is
// still removed by Discard(), only not on a signal.
constexpr int kSlots = 4;
struct PendingSlot {
  int directory = -1;
  char name[NAME_MAX + 1];
};
PendingSlot pending_slots[kSlots];
std::atomic<bool> pending[kSlots];
static_assert(std::atomic<bool>::is_always_lock_free);
int pending_count = 0;
struct sigaction saved_actions[kSignalCount];
bool handled[kSignalCount];

extern "C" void RemovePendingAndDie(int signal_number) {
  const int saved_errno = errno;
  for (int slot = 0; slot < kSlots; ++slot) {
    if (pending[slot].load(std::memory_order_acquire)) {
      (void)::unlinkat(pending_slots[slot].directory, pending_slots[slot].name, 0);
    }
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

/// Removes `name` of `directory` on the signals that the run does not ignore.
void RemoveOnSignals(int directory, const std::string& name) {
  if (name.size() > NAME_MAX) return;
  for (int slot = 0; slot < kSlots; ++slot) {
    if (pending[slot].load(std::memory_order_relaxed)) continue;
    pending_slots[slot].directory = directory;
    std::memcpy(pending_slots[slot].name, name.c_str(), name.size() + 1);
    pending[slot].store(true, std::memory_order_release);
    if (pending_count++ == 0) InstallHandlers();
    return;
  }
}

void StopRemovingOnSignals(int directory, const std::string& name) {
  for (int slot = 0; slot < kSlots; ++slot) {
    if (!pending[slot].load(std::memory_order_relaxed) ||
        pending_slots[slot].directory != directory || name != pending_slots[slot].name) {
      continue;
    }
    pending[slot].store(false, std::memory_order_release);
    if (--pending_count == 0) RestoreHandlers();
    return;
  }
}

// note [temporary names]: the temporary file is a hidden name beside the
// target, told apart from other runs' by the process id and from this run's
// stale ones by the attempt: ".NAME.PID.N". It is made, renamed and removed
// through a descriptor of its directory, so only its own length counts, never
// that of the whole path; and NAME is cut (on a character of UTF-8, not
// inside one) so that the whole stays within the directory's longest name.
// Any target whose own name is valid gets a temporary name that is valid too.
std::string TemporaryName(const std::string& base, std::size_t longest, int attempt) {
  const std::string tail = "." + std::to_string(::getpid()) + "." + std::to_string(attempt);
  std::size_t keep = base.size();
  if (1 + keep + tail.size() > longest) {
    keep = longest > 1 + tail.size() ? longest - 1 - tail.size() : 0;
    while (keep > 0 && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80) --keep;
  }
  return "." + base.substr(0, keep) + tail;
}

/// The longest name that the directory behind `directory` takes.
std::size_t LongestName(int directory) {
  const long longest = ::fpathconf(directory, _PC_NAME_MAX);
  return longest > 0 && longest < NAME_MAX ? static_cast<std::size_t>(longest) : NAME_MAX;
}

}  // namespace

AtomicFile::OpenResult AtomicFile::Open(const std::string& path) {
  Discard();
  // What the name stands for as the system resolves it, which also follows
  // the links of /proc/self/fd (/dev/stdout to a pipe, say) that name no path.
  struct stat existing;
  const bool exists = ::stat(path.c_str(), &existing) == 0;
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

  // (note [temporary names])
  const std::string target = FollowLinks(path);
  const std::string directory = DirectoryOf(target);
  target_ = target.substr(directory.size());
  directory_fd_ = ::open(directory.empty() ? "." : directory.c_str(),
                         O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (directory_fd_ < 0) {
    target_.clear();
    return OpenResult::kNoTemporary;
  }
  const std::size_t longest = LongestName(directory_fd_);
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temporary_ = TemporaryName(target_, longest, attempt);
    fd_ = ::openat(directory_fd_, temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                   0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    const int saved_errno = errno;
    (void)::close(directory_fd_);
    directory_fd_ = -1;
    temporary_.clear();
    target_.clear();
    errno = saved_errno;
    return OpenResult::kNoTemporary;
  }
  // The file that is replaced keeps its permissions; a new one gets 0666
  // less the umask, as open() gave the temporary file.
  if (exists) (void)::fchmod(fd_, existing.st_mode & 07777);
  RemoveOnSignals(directory_fd_, temporary_);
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
  const bool done = ::close(fd) == 0 &&
                    ::renameat(directory_fd_, temporary_.c_str(), directory_fd_, target_.c_str()) == 0;
  const int saved_errno = errno;
  if (!done) (void)::unlinkat(directory_fd_, temporary_.c_str(), 0);
  ForgetTemporary();
  errno = saved_errno;
  return done;
}

void AtomicFile::Discard() {
  if (kind_ == Kind::kNone) return;
  const int saved_errno = errno;
  if (kind_ != Kind::kAttached) (void)::close(fd_);
  if (kind_ == Kind::kReplacing) {
    (void)::unlinkat(directory_fd_, temporary_.c_str(), 0);
    ForgetTemporary();
  }
  kind_ = Kind::kNone;
  fd_ = -1;
  errno = saved_errno;
}

void AtomicFile::ForgetTemporary() {
  StopRemovingOnSignals(directory_fd_, temporary_);
  (void)::close(directory_fd_);
  directory_fd_ = -1;
  temporary_.clear();
  target_.clear();
}

}  // namespace orvin
