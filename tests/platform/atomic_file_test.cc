// The descriptor-level output file: what a failed commit leaves, targets that
// are written where they stand, and temporary files removed on a signal while
// more than one output is pending.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/atomic_file.h"
#include "support/support.h"

namespace orvin {
namespace {

using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;

bool WriteAll(int fd, std::string_view bytes) {
  return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

// The rename fails when a directory took the name meanwhile: Commit() says
// so through errno, and neither the temporary file nor anything else of the
// run stays behind. Discard() keeps errno for the caller's message.
TEST(AtomicFile, FailedCommitLeavesNothingBehind) {
  const ScratchDir dir;
  const std::string path = dir.File("picture");
  AtomicFile file;
  ASSERT_EQ(file.Open(path), AtomicFile::OpenResult::kOpened);
  EXPECT_FALSE(file.in_place());
  ASSERT_TRUE(WriteAll(file.descriptor(), "half"));
  ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
  errno = 0;
  EXPECT_FALSE(file.Commit());
  EXPECT_EQ(errno, EISDIR);
  EXPECT_FALSE(file.is_open());
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"picture"});
  EXPECT_TRUE(std::filesystem::is_empty(path));

  errno = 0;
  EXPECT_EQ(file.Open(path), AtomicFile::OpenResult::kDirectory);
  EXPECT_EQ(errno, EISDIR);
  EXPECT_EQ(file.Open(dir.File("no/such/dir")), AtomicFile::OpenResult::kNoTemporary);
  EXPECT_EQ(errno, ENOENT);

  ASSERT_EQ(file.Open(dir.File("dropped")), AtomicFile::OpenResult::kOpened);
  errno = ENOSPC;
  file.Discard();
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"picture"});
}

// A pipe and a device have nothing to rename into place: the bytes go to
// them as they are written, and they stay what they were.
TEST(AtomicFile, PipeAndDeviceAreWrittenInPlace) {
  const ScratchDir dir;
  const std::string fifo = dir.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  AtomicFile file;
  ASSERT_EQ(file.Open(fifo), AtomicFile::OpenResult::kOpened);
  EXPECT_TRUE(file.in_place());
  ASSERT_TRUE(WriteAll(file.descriptor(), "through"));
  char buffer[16];
  EXPECT_EQ(::read(reader, buffer, sizeof buffer), 7);
  EXPECT_EQ(std::string_view(buffer, 7), "through");
  EXPECT_TRUE(file.Commit());
  ::close(reader);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"fifo"});
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));

  // Through a link to the device, as a caller's "-o" might name it.
  const std::string link = dir.File("null");
  ASSERT_EQ(::symlink("/dev/null", link.c_str()), 0);
  for (const std::string& path : {std::string("/dev/null"), link}) {
    SCOPED_TRACE(path);
    ASSERT_EQ(file.Open(path), AtomicFile::OpenResult::kOpened);
    EXPECT_TRUE(file.in_place());
    EXPECT_TRUE(WriteAll(file.descriptor(), "gone"));
    EXPECT_TRUE(file.Commit());
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  }
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"fifo", "null"}));

  // A descriptor's name under /proc/self/fd (as /dev/stdout leads there) when
  // it is a pipe: that link names no path, and the pipe is written as it is.
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  ASSERT_EQ(file.Open("/proc/self/fd/" + std::to_string(pipe_ends[1])),
            AtomicFile::OpenResult::kOpened);
  EXPECT_TRUE(file.in_place());
  ASSERT_TRUE(WriteAll(file.descriptor(), "piped"));
  EXPECT_TRUE(file.Commit());
  EXPECT_EQ(::read(pipe_ends[0], buffer, sizeof buffer), 5);
  EXPECT_EQ(std::string_view(buffer, 5), "piped");
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);
}

// An attached descriptor is written and left open by both Commit() and
// Discard().
TEST(AtomicFile, AttachedDescriptorStaysOpen) {
  const ScratchDir dir;
  const std::string path = dir.File("log");
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  AtomicFile file;
  file.AttachDescriptor(fd);
  EXPECT_TRUE(file.in_place());
  ASSERT_TRUE(WriteAll(file.descriptor(), "one "));
  EXPECT_TRUE(file.Commit());
  file.AttachDescriptor(fd);
  file.Discard();
  EXPECT_TRUE(WriteAll(fd, "two"));
  EXPECT_EQ(::close(fd), 0);
  EXPECT_EQ(ReadFile(path), "one two");
}

// Every name that is valid on its own can be written: names of up to 255
// bytes (in UTF-8 too, where the temporary name must not cut a character),
// and a path of 4095 bytes, one short of PATH_MAX, whose temporary file
// would not fit a path of its own.
TEST(AtomicFile, AnyValidNameCanBeWritten) {
  const ScratchDir dir;
  std::string accented = "x";
  while (accented.size() < 255) accented += "\xC3\xA9";  // U+00E9, two bytes
  ASSERT_EQ(accented.size(), 255u);
  std::vector<std::string> paths;
  for (const std::size_t length : {1, 244, 247, 255}) {
    paths.push_back(dir.File(std::string(length, 'n')));
  }
  paths.push_back(dir.File(accented));
  std::string deep = dir.path();
  while (deep.size() + 1 + 250 + 1 + 1 < PATH_MAX - 1) {
    deep += "/" + std::string(250, 'd');
    ASSERT_EQ(::mkdir(deep.c_str(), 0755), 0) << deep.size();
  }
  deep += "/" + std::string(PATH_MAX - 1 - deep.size() - 1, 'f');
  ASSERT_EQ(deep.size(), static_cast<std::size_t>(PATH_MAX - 1));
  paths.push_back(deep);

  for (const std::string& path : paths) {
    SCOPED_TRACE(path.size());
    AtomicFile file;
    ASSERT_EQ(file.Open(path), AtomicFile::OpenResult::kOpened);
    ASSERT_TRUE(WriteAll(file.descriptor(), "whole"));
    if (path == paths[4]) {
      // The temporary name keeps the name's first characters, each whole.
      const std::vector<std::string> names = dir.Names();
      ASSERT_EQ(names.size(), 6u);  // the four files before, the deep tree and this one's
      const std::string& temporary = names[0];
      ASSERT_EQ(temporary.substr(0, 2), ".x");
      EXPECT_LE(temporary.size(), 255u);
      EXPECT_EQ(temporary.find("\xC3."), std::string::npos) << temporary;
    }
    ASSERT_TRUE(file.Commit()) << std::strerror(errno);
    EXPECT_EQ(ReadFile(path), "whole");
  }
}

// Two outputs pending; the first is dropped before the signal comes. The
// handler must still know the second one's temporary file and remove it,
// and the signal must still end the process.
TEST(AtomicFile, SignalRemovesEveryPendingTemporaryFile) {
  const ScratchDir dir;
  WriteFile(dir.File("kept"), "old");
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    AtomicFile first;
    AtomicFile second;
    AtomicFile third;
    if (first.Open(dir.File("first")) != AtomicFile::OpenResult::kOpened ||
        second.Open(dir.File("kept")) != AtomicFile::OpenResult::kOpened ||
        third.Open(dir.File("third")) != AtomicFile::OpenResult::kOpened) {
      ::_exit(3);
    }
    first.Discard();
    (void)WriteAll(second.descriptor(), "new");
    ::raise(SIGTERM);
    ::_exit(4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"kept"});
  EXPECT_EQ(ReadFile(dir.File("kept")), "old");
}

}  // namespace
}  // namespace orvin
