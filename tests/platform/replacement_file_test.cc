// A file that takes its name only when complete: what stands under the name
// before Commit(), after it, and after Discard().
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/replacement_file.h"
#include "support/support.h"

namespace orvin {
namespace {

using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;

TEST(ReplacementFile, NameShowsTheOldFileUntilCommit) {
  const ScratchDir dir;
  const std::string path = dir.File("answers");
  WriteFile(path, "old");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ReplacementFile file;
  ASSERT_TRUE(file.Open(path));
  EXPECT_EQ(file.writer().name(), path);
  file.writer().Write("new\n");
  (void)file.writer().Flush();
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(dir.Names().size(), 2u) << "the temporary file beside it";
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(ReadFile(path), "new\r\n");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"answers"});
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);

  ASSERT_TRUE(file.Open(path));
  file.writer().Write("dropped\n");
  file.Discard();
  EXPECT_EQ(ReadFile(path), "new\r\n");
  {
    ReplacementFile abandoned;
    ASSERT_TRUE(abandoned.Open(dir.File("fresh")));
  }
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"answers"});
}

// Through a symbolic link, as "wt" would write: the link stays, the file it
// names (in another directory, existing or not) gets the text.
TEST(ReplacementFile, LinkLeadsToTheFileItNames) {
  const ScratchDir dir;
  const ScratchDir elsewhere;
  for (const bool target_exists : {true, false}) {
    SCOPED_TRACE(target_exists);
    const std::string target = elsewhere.File(target_exists ? "kept" : "made");
    if (target_exists) WriteFile(target, "old");
    const std::string link = dir.File(target_exists ? "to_kept" : "to_made");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    ReplacementFile file;
    ASSERT_TRUE(file.Open(link));
    file.writer().Write("text\n");
    ASSERT_TRUE(file.Commit());
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFile(target), "text\r\n");
  }
  EXPECT_EQ(elsewhere.Names(), (std::vector<std::string>{"kept", "made"}));
}

TEST(ReplacementFile, RefusesWhatCannotBeWritten) {
  const ScratchDir dir;
  ReplacementFile file;
  EXPECT_FALSE(file.Open(dir.path()));
  EXPECT_FALSE(file.Open(dir.File("no/such/dir")));
  if (::geteuid() != 0) {  // permissions do not bind the superuser
    WriteFile(dir.File("locked"), "old");
    ASSERT_EQ(::chmod(dir.File("locked").c_str(), 0444), 0);
    EXPECT_FALSE(file.Open(dir.File("locked")));
  }
  EXPECT_FALSE(file.is_open());
}

}  // namespace
}  // namespace orvin
