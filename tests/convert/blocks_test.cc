// Block files: the file name made from the block name, the switch of the
// current output and the Origin, and the refusals that keep every output in
// the current directory and away from the run's input and o file.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert/block_files.h"
#include "convert/inserts.h"
#include "convert/work_dir_fixture.h"
#include "support/support.h"

namespace orvin {
namespace {

using orvin::testing::ReadFile;
using orvin::testing::ScratchDir;
using orvin::testing::WriteFile;

class BlockFilesTest : public testing::WorkDirTest {
 protected:

  void BeginBlock(const char* name, float x, float y) {
    store_.SetText(2, name);
    store_.SetReal(10, x);
    store_.SetReal(20, y);
  }
  /// An INSERT of `name` at (x, y), written through the inserts' own actions.
  void Insert(const char* name, float x, float y) {
    inserts_.Start();
    store_.SetText(2, name);
    store_.SetReal(10, x);
    store_.SetReal(20, y);
    inserts_.End();
  }

  WrittenSymbols written_;
  BlockFiles blocks_{context_, written_};
  Inserts inserts_{context_, blocks_.origin()};
};

const std::string kWarning = ".  Substituting '$' for it.\r\n";

struct NameCase {
  const char* block_name;
  const char* file_name;
  std::string message;
};

TEST_F(BlockFilesTest, FileNameFromBlockName) {
  const std::string long_name(41, 'L');
  const NameCase cases[] = {
      {"DOOR", "DOOR", ""},
      {"door.sym", "door.sym", ""},
      {"*U12", "$U12", "Illegal char found in symbol name *U12" + kWarning},
      {"A<B>C", "A$B$C", "Illegal char found in symbol name A<B>C" + kWarning},
      {"|\"'*", "$$$$", "Illegal char found in symbol name |\"'*" + kWarning},
      {"../x", "..$x", "Illegal char found in symbol name ../x" + kWarning},
      {"a/b", "a$b", "Illegal char found in symbol name a/b" + kWarning},
      {"a\\b", "a$b", "Illegal char found in symbol name a\\b" + kWarning},
      {"with blank:%s", "with blank:%s", ""},
      {long_name.c_str(), "LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL", ""},
  };
  std::string errors;
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.block_name);
    BeginBlock(c.block_name, 0.0f, 0.0f);
    ASSERT_TRUE(blocks_.Begin());
    EXPECT_EQ(WorkFiles(), std::vector<std::string>{c.file_name});
    EXPECT_TRUE(blocks_.End());
    errors += c.message;
    EXPECT_EQ(Errors(), errors);
    EXPECT_TRUE(std::filesystem::is_regular_file(work_.File(c.file_name)));
    EXPECT_EQ(ReadFile(work_.File(c.file_name)), "");
    std::filesystem::remove(work_.File(c.file_name));
  }
  EXPECT_TRUE(WorkFiles().empty());
  EXPECT_EQ(Main(), "");
}

// A LINE-like record: whatever goes to the current output inside the block
// lands in the block file, relative to the base point; after the block the
// main output and the Origin (0, 0) are back.
TEST_F(BlockFilesTest, BlockSwitchesOutputAndOrigin) {
  BeginBlock("DOOR", 2.0f, 3.0f);
  ASSERT_TRUE(blocks_.Begin());
  EXPECT_NE(streams_.current_output, &streams_.output_file);
  EXPECT_EQ(blocks_.origin().x, 2000.0f);
  EXPECT_EQ(blocks_.origin().y, 3000.0f);
  Insert("WINDOW", 2.0f, 3.0f);
  Insert("*U3", 4.0f, 3.0f);
  ASSERT_TRUE(blocks_.End());
  EXPECT_EQ(streams_.current_output, &streams_.output_file);
  EXPECT_EQ(blocks_.origin().x, 0.0f);
  EXPECT_EQ(blocks_.origin().y, 0.0f);
  Insert("DOOR", 2.0f, 3.0f);

  EXPECT_EQ(ReadFile(work_.File("DOOR")),
            "m 0 0 0 1 0 0 WINDOW 0 0 0. 0\r\n"
            "m 0 2000 0 1 0 0 *U3 0 0 0. 0\r\n");
  EXPECT_EQ(Main(), "m 0 2000 3000 1 0 0 DOOR 0 0 0. 0\r\n");
  EXPECT_EQ(Errors(), "");
}

// See note [origin rounding]: the base point times 1000 is rounded to 32 bits, the
// entity point is not; float(1.1) * 1000 = 1100.0000238418579 against the
// Origin 1100, float(12.3456789) * 1000 = 12345.679283142090 against
// 12345.6796875.
TEST_F(BlockFilesTest, PointOnBasePointShowsOriginResidual) {
  struct {
    float base;
    const char* record;
  } const cases[] = {
      {1.1f, "m 0 2.38419e-05 0 1 0 0 P 0 0 0. 0\r\n"},
      {12.3456789f, "m 0 -0.000404358 0 1 0 0 P 0 0 0. 0\r\n"},
      {1.5f, "m 0 0 0 1 0 0 P 0 0 0. 0\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base);
    BeginBlock("B", c.base, 0.0f);
    ASSERT_TRUE(blocks_.Begin());
    Insert("P", c.base, 0.0f);
    ASSERT_TRUE(blocks_.End());
    EXPECT_EQ(ReadFile(work_.File("B")), c.record);
  }
}

TEST_F(BlockFilesTest, SecondBlockOfOneNameReplacesTheFirst) {
  BeginBlock("DOOR", 0.0f, 0.0f);
  ASSERT_TRUE(blocks_.Begin());
  Insert("FIRST", 1.0f, 1.0f);
  ASSERT_TRUE(blocks_.End());
  BeginBlock("DOOR", 0.0f, 0.0f);
  ASSERT_TRUE(blocks_.Begin());
  Insert("SECOND", 1.0f, 1.0f);
  ASSERT_TRUE(blocks_.End());
  EXPECT_EQ(ReadFile(work_.File("DOOR")), "m 0 1000 1000 1 0 0 SECOND 0 0 0. 0\r\n");
  EXPECT_EQ(WorkFiles(), std::vector<std::string>{"DOOR"});
}

TEST_F(BlockFilesTest, StoppedParseKeepsWhatTheBlockFileHolds) {
  BeginBlock("DOOR", 0.0f, 0.0f);
  ASSERT_TRUE(blocks_.Begin());
  Insert("KNOB", 1.0f, 2.0f);
  EXPECT_TRUE(blocks_.CloseAtExit());
  EXPECT_EQ(streams_.current_output, &streams_.output_file);
  EXPECT_EQ(ReadFile(work_.File("DOOR")), "m 0 1000 2000 1 0 0 KNOB 0 0 0. 0\r\n");
  EXPECT_TRUE(blocks_.CloseAtExit());  // nothing left open
}

TEST_F(BlockFilesTest, RefusesNamesThatAreNoNewFileHere) {
  ASSERT_EQ(::mkdir(work_.File("SUB").c_str(), 0777), 0);
  const char* const names[] = {"", ".", "..", "SUB"};
  std::string errors;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    BeginBlock(name, 0.0f, 0.0f);
    EXPECT_FALSE(blocks_.Begin());
    EXPECT_EQ(streams_.current_output, &streams_.output_file);
    errors += std::string("Error: couldn't open ") + name + " for write.\r\n";
    EXPECT_EQ(Errors(), errors);
  }
  EXPECT_EQ(WorkFiles(), std::vector<std::string>{"SUB"});
}

TEST_F(BlockFilesTest, NeverEmptiesTheInputOrTheOutputFile) {
  WriteFile(work_.File("in.dxf"), "drawing");
  WriteFile(work_.File("out.txt"), "records");
  ASSERT_EQ(::symlink("in.dxf", work_.File("link").c_str()), 0);
  context_.input_file = IdentifyFile("in.dxf");
  context_.output_file = IdentifyFile("out.txt");
  const struct {
    const char* name;
    const char* message;
  } cases[] = {
      {"in.dxf", "Error: in.dxf is the input file.\r\n"},
      {"link", "Error: link is the input file.\r\n"},
      {"out.txt", "Error: out.txt is the output file.\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = Errors();
    BeginBlock(c.name, 0.0f, 0.0f);
    EXPECT_FALSE(blocks_.Begin());
    EXPECT_EQ(Errors(), before + c.message);
  }
  EXPECT_EQ(ReadFile(work_.File("in.dxf")), "drawing");
  EXPECT_EQ(ReadFile(work_.File("out.txt")), "records");
}

// The drawing chooses block names: a link standing under one is replaced by
// a regular file holding the block, and the file it leads to keeps its bytes.
TEST_F(BlockFilesTest, LinksUnderTheNameAreReplacedNotWrittenThrough) {
  const std::string outside = logs_.File("outside");
  WriteFile(outside, "keep me");
  ASSERT_EQ(::symlink(outside.c_str(), work_.File("SYM").c_str()), 0);
  ASSERT_EQ(::link(outside.c_str(), work_.File("HARD").c_str()), 0);
  ASSERT_EQ(::symlink(logs_.File("nowhere").c_str(), work_.File("DANGLING").c_str()), 0);
  for (const char* name : {"SYM", "HARD", "DANGLING"}) {
    SCOPED_TRACE(name);
    BeginBlock(name, 0.0f, 0.0f);
    ASSERT_TRUE(blocks_.Begin());
    Insert("KNOB", 1.0f, 2.0f);
    ASSERT_TRUE(blocks_.End());
    struct stat info {};
    ASSERT_EQ(::lstat(work_.File(name).c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_nlink, 1u);
    EXPECT_EQ(ReadFile(work_.File(name)), "m 0 1000 2000 1 0 0 KNOB 0 0 0. 0\r\n");
  }
  EXPECT_EQ(ReadFile(outside), "keep me");
  EXPECT_FALSE(std::filesystem::exists(logs_.File("nowhere")));
  EXPECT_EQ(Errors(), "");
}

TEST_F(BlockFilesTest, UnwritableDirectoryIsReported) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  ASSERT_EQ(::chmod(work_.path().c_str(), 0555), 0);
  BeginBlock("DOOR", 0.0f, 0.0f);
  EXPECT_FALSE(blocks_.Begin());
  EXPECT_EQ(::chmod(work_.path().c_str(), 0755), 0);
  EXPECT_EQ(Errors(), "Error: couldn't open DOOR for write.\r\n");
  EXPECT_TRUE(WorkFiles().empty());
}

// A block file whose writes fail (the disk is full) is reported at the
// block's end, and at the exit when the parse stopped inside the block.
TEST_F(BlockFilesTest, FailedWritesAreReported) {
  {
    const testing::FullDisk full;
    BeginBlock("FULL", 0.0f, 0.0f);
    ASSERT_TRUE(blocks_.Begin());
    Insert("X", 0.0f, 0.0f);
    EXPECT_FALSE(blocks_.End());
    EXPECT_EQ(streams_.current_output, &streams_.output_file);
    BeginBlock("FULL", 0.0f, 0.0f);
    ASSERT_TRUE(blocks_.Begin());
    Insert("X", 0.0f, 0.0f);
    EXPECT_FALSE(blocks_.CloseAtExit());
  }
  EXPECT_EQ(Errors(), "Error: couldn't write FULL.\r\nError: couldn't write FULL.\r\n");
}

}  // namespace
}  // namespace orvin
