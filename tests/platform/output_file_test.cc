// The buffered output file that orvin-prep and orvin-view write through: the
// target takes the bytes only at Commit(), a file the run reads is never the
// target under any of its names, and a failed write is reported with the
// file's name.
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "platform/messages.h"
#include "platform/output_file.h"
#include "support/support.h"

namespace orvin {
namespace {

using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;

TEST(OutputFile, BytesTakeTheNameOnlyWhenCommitted) {
  const ScratchDir dir;
  const std::string path = dir.File("picture.svg");
  WriteFile(path, "old");
  OutputFile out;
  std::string error;
  ASSERT_TRUE(out.Open(path, &error)) << error;
  // More than one buffer's worth, in pieces large and small.
  const std::string big(100000, 'x');
  out.Write("<");
  out.Write(big);
  out.Write(">");
  ASSERT_TRUE(out.Flush());
  EXPECT_EQ(ReadFile(path), "old");
  ASSERT_TRUE(out.Commit(&error)) << error;
  EXPECT_EQ(ReadFile(path), "<" + big + ">");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"picture.svg"});

  ASSERT_TRUE(out.Open(path, &error));
  out.Write("dropped");
  out.Abandon();
  EXPECT_EQ(ReadFile(path), "<" + big + ">");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"picture.svg"});
}

TEST(OutputFile, KeptFilesAreRefusedUnderEveryName) {
  const ScratchDir dir;
  WriteFile(dir.File("input.orv"), "records");
  ASSERT_EQ(::symlink("input.orv", dir.File("link").c_str()), 0);
  ASSERT_EQ(::link(dir.File("input.orv").c_str(), dir.File("hard").c_str()), 0);
  OutputFile out;
  out.Keep(IdentifyFile(dir.File("input.orv")), "the input file");
  out.Keep(IdentifyFile(dir.File("none")), "a file that is not there");
  for (const char* name : {"input.orv", "link", "hard", "./input.orv"}) {
    std::string error;
    EXPECT_FALSE(out.Open(dir.File(name), &error)) << name;
    EXPECT_EQ(error, dir.File(name) + ": is the input file");
  }
  EXPECT_EQ(ReadFile(dir.File("input.orv")), "records");
  std::string error;
  EXPECT_TRUE(out.WriteWhole(dir.File("other"), "text", &error)) << error;
  EXPECT_EQ(ReadFile(dir.File("other")), "text");
  EXPECT_FALSE(out.WriteWhole(dir.File("link"), "text", &error));
  EXPECT_EQ(ReadFile(dir.File("input.orv")), "records");
}

TEST(OutputFile, FailuresNameTheFileAndTheReason) {
  const ScratchDir dir;
  OutputFile out;
  std::string error;
  EXPECT_FALSE(out.Open(dir.path(), &error));
  EXPECT_EQ(error, dir.path() + ": is a directory");
  EXPECT_FALSE(out.Open(dir.File("no/such/dir/out.svg"), &error));
  EXPECT_EQ(error, dir.File("no/such/dir/out.svg") +
                       ": cannot create a file beside it: No such file or directory");
  // A device is written in place, and a full one fails at the commit.
  ASSERT_TRUE(out.Open("/dev/full", &error)) << error;
  out.Write("bytes");
  EXPECT_FALSE(out.Commit(&error));
  EXPECT_EQ(error, "/dev/full: No space left on device");
}

TEST(Messages, OneLineEachStartingWithTheProgram) {
  const ScratchDir dir;
  const int fd = ::open(dir.File("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  const Messages messages("orvin-view", fd);
  messages.Say("x.orv: cannot open");
  messages.Warn("3 lines");
  EXPECT_EQ(messages.UsageError("no drawing given"), 2);
  ::close(fd);
  EXPECT_EQ(ReadFile(dir.File("err")),
            "orvin-view: x.orv: cannot open\n"
            "orvin-view: warning: 3 lines\n"
            "orvin-view: no drawing given\n"
            "Try 'orvin-view --help' for more information.\n");
}

}  // namespace
}  // namespace orvin
