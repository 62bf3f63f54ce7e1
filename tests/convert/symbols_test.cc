// SOLID, 3DFACE and TRACE symbol files: the outline edges of each kind, the
// numbering from the counters, the Origin around the action, the "m" record,
// and the refusals shared with block files.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert/block_files.h"
#include "convert/symbol_files.h"
#include "convert/work_dir_fixture.h"
#include "support/support.h"

namespace orvin {
namespace {

using orvin::testing::ReadFile;
using orvin::testing::ScratchDir;
using orvin::testing::WriteFile;

struct Corners {
  float x[4];
  float y[4];
};

// The unit square as a SOLID sweeps it: (0, 0), (1, 0), (0, 1), (1, 1).
constexpr Corners kSquare = {{0, 1, 0, 1}, {0, 0, 1, 1}};

/// The symbol file of the square on layer 5: its boundary 1-2, 2-4, 3-4, 3-1.
std::string SquareOutline(const std::string& name) {
  return "# " + name + "\r\n" +
         "l 5 0 0 1000 0 0 0\r\n"
         "l 5 1000 0 1000 1000 0 0\r\n"
         "l 5 0 1000 1000 1000 0 0\r\n"
         "l 5 0 1000 0 0 0 0\r\n"
         "f 5\r\n";
}

class SymbolFilesTest : public testing::WorkDirTest {
 protected:
  void SetUp() override {
    WorkDirTest::SetUp();
    // The LAYER table had AREAS, answered with 5.
    MapLayer("AREAS", 5);
    store_.SetText(8, "AREAS");
  }

  void SetCorners(const Corners& c) {
    for (int i = 0; i < 4; ++i) {
      store_.SetReal(10 + i, c.x[i]);
      store_.SetReal(20 + i, c.y[i]);
    }
  }
  /// The SOLID or 3DFACE rule: its keyword reduction, then the entity's.
  [[nodiscard]] bool Solid(const Corners& c, bool is_3dface = false) {
    symbols_.NoteKeyword(is_3dface);
    SetCorners(c);
    return symbols_.Solid();
  }
  [[nodiscard]] bool Trace(const Corners& c) {
    SetCorners(c);
    return symbols_.Trace();
  }

  WrittenSymbols written_;
  BlockFiles blocks_{context_, written_};
  SymbolFiles symbols_{context_, blocks_.origin(), written_};
};

TEST_F(SymbolFilesTest, SolidSquare) {
  ASSERT_TRUE(Solid(kSquare));
  EXPECT_EQ(ReadFile(work_.File("SOLID.000")), SquareOutline("SOLID.000"));
  options_.literal_mode = 1;
  ASSERT_TRUE(Solid(kSquare));
  EXPECT_EQ(Main(),
            "m 0 0 0 1 0 0 SOLID.000 0 0 0. 0\r\n"
            "m 5 0 0 1 0 0 SOLID.001 0 0 0. 0\r\n");
  EXPECT_EQ(ReadFile(work_.File("SOLID.001")), SquareOutline("SOLID.001"));
  EXPECT_EQ(Errors(), "");
}

// Corners relative to corner 1 at (1, 2); the records list the edges of each
// kind, in output units.
TEST_F(SymbolFilesTest, EdgesOfEachKind) {
  const Corners quad = {{1, 3, 4, 2}, {2, 2, 5, 6}};      // four distinct corners
  const Corners triangle = {{1, 3, 4, 4}, {2, 2, 5, 5}};  // corner 4 = corner 3
  const std::string c1 = "0 0", c2 = "2000 0", q3 = "3000 3000", q4 = "1000 4000";
  const std::string t3 = "3000 3000";
  auto edge = [](const std::string& a, const std::string& b) {
    return "l 5 " + a + " " + b + " 0 0\r\n";
  };
  struct {
    const char* what;
    const char* name;
    int kind;  // 0 SOLID, 1 3DFACE, 2 TRACE
    Corners corners;
    std::string edges;
  } const cases[] = {
      {"SOLID quad", "SOLID.000", 0, quad, edge(c1, c2) + edge(c2, q4) + edge(q3, q4) + edge(q3, c1)},
      {"SOLID triangle", "SOLID.001", 0, triangle, edge(c1, c2) + edge(c2, t3) + edge(t3, c1)},
      {"3DFACE quad", "SOLID.002", 1, quad, edge(c1, c2) + edge(c2, q3) + edge(q3, q4) + edge(q4, c1)},
      {"3DFACE triangle", "SOLID.003", 1, triangle, edge(c1, c2) + edge(c2, t3) + edge(t3, c1)},
      {"TRACE quad", "TRACE.000", 2, quad, edge(c1, c2) + edge(c2, q4) + edge(q3, q4) + edge(q3, c1)},
      {"TRACE triangle", "TRACE.001", 2, triangle,
       edge(c1, c2) + edge(c2, t3) + edge(t3, t3) + edge(t3, c1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const bool ok = c.kind == 2 ? Trace(c.corners) : Solid(c.corners, c.kind == 1);
    ASSERT_TRUE(ok);
    const std::string name = c.name;
    EXPECT_EQ(ReadFile(work_.File(name)), "# " + name + "\r\n" + c.edges + "f 5\r\n");
  }
  EXPECT_EQ(WorkFiles(), (std::vector<std::string>{"SOLID.000", "SOLID.001", "SOLID.002",
                                                   "SOLID.003", "TRACE.000", "TRACE.001"}));
  EXPECT_EQ(Main(), "m 0 1000 2000 1 0 0 SOLID.000 0 0 0. 0\r\n"
                    "m 0 1000 2000 1 0 0 SOLID.001 0 0 0. 0\r\n"
                    "m 0 1000 2000 1 0 0 SOLID.002 0 0 0. 0\r\n"
                    "m 0 1000 2000 1 0 0 SOLID.003 0 0 0. 0\r\n"
                    "m 0 1000 2000 1 0 0 TRACE.000 0 0 0. 0\r\n"
                    "m 0 1000 2000 1 0 0 TRACE.001 0 0 0. 0\r\n");
}

// Equal means equal stored 32-bit reals: a difference in y alone keeps the edge.
TEST_F(SymbolFilesTest, EdgeThreeToFourNeedsBothCoordinatesEqual) {
  ASSERT_TRUE(Solid({{0, 1, 0, 0}, {0, 0, 1, 2}}));
  EXPECT_EQ(ReadFile(work_.File("SOLID.000")),
            "# SOLID.000\r\n"
            "l 5 0 0 1000 0 0 0\r\n"
            "l 5 1000 0 0 2000 0 0\r\n"
            "l 5 0 1000 0 2000 0 0\r\n"
            "l 5 0 1000 0 0 0 0\r\n"
            "f 5\r\n");
}

TEST_F(SymbolFilesTest, CountersAreSeparateAndNeverWrap) {
  symbols_.SetFirstNumbers(3, 0);
  ASSERT_TRUE(Solid(kSquare));
  ASSERT_TRUE(Trace(kSquare));
  ASSERT_TRUE(Solid(kSquare, true));
  ASSERT_TRUE(Solid(kSquare));
  symbols_.SetFirstNumbers(1234, symbols_.next_trace_number());
  ASSERT_TRUE(Solid(kSquare));
  symbols_.SetFirstNumbers(symbols_.next_solid_number(), 32767);
  ASSERT_TRUE(Trace(kSquare));
  ASSERT_TRUE(Trace(kSquare));
  EXPECT_EQ(symbols_.next_solid_number(), 1235);
  EXPECT_EQ(symbols_.next_trace_number(), 32769);
  EXPECT_EQ(WorkFiles(),
            (std::vector<std::string>{"SOLID.003", "SOLID.004", "SOLID.005", "SOLID.1234",
                                      "TRACE.000", "TRACE.32767", "TRACE.32768"}));
  EXPECT_EQ(ReadFile(work_.File("TRACE.32768")).substr(0, 15), "# TRACE.32768\r\n");
}

// The outline is relative to corner 1 whatever the Origin was; the "m" record
// is relative to the block's base point, which is the Origin again afterwards.
TEST_F(SymbolFilesTest, SolidInsideBlock) {
  store_.SetText(2, "DOOR");
  store_.SetReal(10, 2.0f);
  store_.SetReal(20, 3.0f);
  ASSERT_TRUE(blocks_.Begin());
  ASSERT_TRUE(Solid({{3, 4, 3, 4}, {3, 3, 4, 4}}));
  EXPECT_EQ(blocks_.origin().x, 2000.0f);
  EXPECT_EQ(blocks_.origin().y, 3000.0f);
  ASSERT_TRUE(blocks_.End());
  EXPECT_EQ(ReadFile(work_.File("SOLID.000")), SquareOutline("SOLID.000"));
  EXPECT_EQ(ReadFile(work_.File("DOOR")), "m 0 1000 0 1 0 0 SOLID.000 0 0 0. 0\r\n");
  EXPECT_EQ(Main(), "");
}

// Corner 1 at x = 1.1: float(1.1) * 1000 = 1100.0000238418579 against the
// rounded Origin 1100.
TEST_F(SymbolFilesTest, FirstCornerShowsOriginResidual) {
  ASSERT_TRUE(Trace({{1.1f, 2.1f, 2.1f, 1.1f}, {0, 0, 1, 1}}));
  EXPECT_EQ(ReadFile(work_.File("TRACE.000")),
            "# TRACE.000\r\n"
            "l 5 2.38419e-05 0 1000 0 0 0\r\n"
            "l 5 1000 0 2.38419e-05 1000 0 0\r\n"
            "l 5 1000 1000 2.38419e-05 1000 0 0\r\n"
            "l 5 1000 1000 2.38419e-05 0 0 0\r\n"
            "f 5\r\n");
  EXPECT_EQ(Main(), "m 0 1100 0 1 0 0 TRACE.000 0 0 0. 0\r\n");
}

// Symbol files are made exclusively: a name taken since the start of the run
// (a block file of this run, a link of any kind) is skipped for the next
// number, and the files this run wrote are never replaced by a block file.
TEST_F(SymbolFilesTest, TakenNamesMoveOnAndBlocksNeverReplaceThisRunsSymbols) {
  store_.SetText(2, "SOLID.000");
  ASSERT_TRUE(blocks_.Begin());
  ASSERT_TRUE(Solid(kSquare));  // inside the block: SOLID.000 is taken by it
  ASSERT_TRUE(blocks_.End());
  const std::string outside = logs_.File("outside");
  ASSERT_EQ(::symlink(outside.c_str(), work_.File("SOLID.002").c_str()), 0);
  ASSERT_TRUE(Solid(kSquare));
  EXPECT_EQ(ReadFile(work_.File("SOLID.000")), "m 0 0 0 1 0 0 SOLID.001 0 0 0. 0\r\n");
  EXPECT_EQ(ReadFile(work_.File("SOLID.001")), SquareOutline("SOLID.001"));
  EXPECT_EQ(ReadFile(work_.File("SOLID.003")), SquareOutline("SOLID.003"));
  EXPECT_FALSE(std::filesystem::exists(outside));
  EXPECT_EQ(Main(), "m 0 0 0 1 0 0 SOLID.003 0 0 0. 0\r\n");

  // SOLID.0001 and SOLID.1 are no names this run gave; SOLID.000 is the block's.
  for (const char* name : {"SOLID.0001", "SOLID.1", "SOLID.000", "TRACE.001"}) {
    store_.SetText(2, name);
    ASSERT_TRUE(blocks_.Begin()) << name;
    ASSERT_TRUE(blocks_.End());
  }
  const std::string before = Errors();
  EXPECT_EQ(before, "");
  for (const char* name : {"SOLID.001", "SOLID.003"}) {
    store_.SetText(2, name);
    EXPECT_FALSE(blocks_.Begin()) << name;
    EXPECT_EQ(streams_.current_output, &streams_.output_file);
  }
  EXPECT_EQ(Errors(), "Error: SOLID.001 is a symbol file.\r\nError: SOLID.003 is a symbol file.\r\n");
  EXPECT_EQ(ReadFile(work_.File("SOLID.001")), SquareOutline("SOLID.001"));
  EXPECT_EQ(ReadFile(work_.File("SOLID.003")), SquareOutline("SOLID.003"));
}

TEST_F(SymbolFilesTest, RefusesInputOutputAndDirectories) {
  WriteFile(work_.File("SOLID.001"), "drawing");
  WriteFile(work_.File("SOLID.002"), "records");
  ASSERT_EQ(::mkdir(work_.File("TRACE.000").c_str(), 0777), 0);
  context_.input_file = IdentifyFile("SOLID.001");
  context_.output_file = IdentifyFile("SOLID.002");
  symbols_.SetFirstNumbers(1, 0);
  EXPECT_FALSE(Solid(kSquare));
  symbols_.SetFirstNumbers(2, 0);
  EXPECT_FALSE(Solid(kSquare));
  EXPECT_FALSE(Trace(kSquare));
  EXPECT_EQ(Errors(),
            "Error: SOLID.001 is the input file.\r\n"
            "Error: SOLID.002 is the output file.\r\n"
            "Error: couldn't open TRACE.000 for write.\r\n");
  EXPECT_EQ(ReadFile(work_.File("SOLID.001")), "drawing");
  EXPECT_EQ(ReadFile(work_.File("SOLID.002")), "records");
  EXPECT_EQ(Main(), "");
  EXPECT_EQ(blocks_.origin().x, 0.0f);
}

// Inside a block: the failed symbol leaves the block file without its "m"
// record and the block's Origin as it was.
TEST_F(SymbolFilesTest, FailedWriteIsReportedAndPlacesNothing) {
  store_.SetText(2, "B");
  store_.SetReal(10, 7.0f);
  store_.SetReal(20, 8.0f);
  ASSERT_TRUE(blocks_.Begin());
  {
    const testing::FullDisk full;
    EXPECT_FALSE(Solid(kSquare));
  }
  EXPECT_EQ(blocks_.origin().x, 7000.0f);
  EXPECT_EQ(blocks_.origin().y, 8000.0f);
  ASSERT_TRUE(blocks_.End());
  EXPECT_EQ(Errors(), "Error: couldn't write SOLID.000.\r\n");
  EXPECT_EQ(ReadFile(work_.File("B")), "");
  EXPECT_EQ(Main(), "");
}

}  // namespace
}  // namespace orvin
