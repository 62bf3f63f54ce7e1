// Whether two names denote one file: by device and inode when both exist,
// else by the directory and the name that writing to them would reach.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "support/support.h"

namespace orvin {
namespace {

using testing::ScratchDir;
using testing::WriteFile;

TEST(SameFile, ByIdentityOrByPlace) {
  const ScratchDir dir;
  const ScratchDir other;
  WriteFile(dir.File("a"), "a");
  WriteFile(dir.File("b"), "b");
  ASSERT_EQ(::link(dir.File("a").c_str(), dir.File("hard").c_str()), 0);
  ASSERT_EQ(::symlink("a", dir.File("soft").c_str()), 0);
  ASSERT_EQ(::symlink("new", dir.File("dangling").c_str()), 0);
  ASSERT_EQ(::mkdir(dir.File("sub").c_str(), 0755), 0);
  struct Case {
    std::string first;
    std::string second;
    bool same;
  };
  const Case cases[] = {
      {dir.File("a"), dir.File("a"), true},
      {dir.File("a"), dir.File("sub/../a"), true},
      {dir.File("a"), dir.File("hard"), true},
      {dir.File("a"), dir.File("soft"), true},
      {dir.File("a"), dir.File("b"), false},
      // Neither exists: the same name in the same directory, however spelled.
      {dir.File("new"), dir.File("./new"), true},
      {dir.File("new"), dir.File("dangling"), true},
      {dir.File("new"), dir.File("sub/new"), false},
      {dir.File("new"), other.File("new"), false},
      {dir.File("new"), dir.File("a"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first + " " + c.second);
    EXPECT_EQ(SameFile(c.first, c.second), c.same);
    EXPECT_EQ(SameFile(c.second, c.first), c.same);
  }
}

}  // namespace
}  // namespace orvin
