/*
 * Runs the driver inside the test process and checks its exit status, messages and files when
 * output is lost, refused or not yet opened. The tests go through RunWith, which puts the standard
 * streams on descriptors of its own, executes one Run and reads the captured text back from files.
 * Sharing a process also lets two runs follow each other, to show that no state carries over.
 */
#include "driver/run.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/support.h"

namespace orvin {
namespace {

using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;

constexpr const char* kBanner = "ORVELLE DXF file reader, Version 1.04\r\n";

struct RunResult {
  int status = -1;
  std::string standard_output;
  std::string standard_error;
};

/// One in-process run with its streams on files of `dir`, or standard output
/// on `stdout_path` when one is given.
RunResult RunWith(const ScratchDir& dir, std::vector<const char*> args,
                  const char* stdout_path = nullptr) {
  const std::string out_name = stdout_path ? stdout_path : dir.File("stdout.txt");
  const int in = ::open("/dev/null", O_RDONLY);
  const int out = ::open(out_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = ::open(dir.File("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // A fatal ASSERT needs a function returning void, so a failed open is recorded here and the run
  // still goes ahead.
  EXPECT_TRUE(in >= 0 && out >= 0 && err >= 0);
  RunResult result;
  {
    // The inner scope destroys the Run before its descriptors are closed and the files are read
    // back.
    RunEnvironment environment;
    environment.standard_input = in;
    environment.standard_output = out;
    environment.standard_error = err;
    environment.use_terminal = false;
    args.insert(args.begin(), "orvin");
    Run run(environment);
    result.status = run.Execute(static_cast<int>(args.size()), args.data());
  }
  ::close(in);
  ::close(out);
  ::close(err);
  // A caller's own stdout_path is not read back, so standard_output stays empty then; /dev/full,
  // for one, would yield zero bytes without end.
  if (!stdout_path) result.standard_output = ReadFile(out_name);
  result.standard_error = ReadFile(dir.File("stderr.txt"));
  return result;
}

TEST(Run, LostStandardOutputIsAnError) {
  ScratchDir dir;
  const std::string input = dir.File("in.dxf");
  WriteFile(input, "  0\nEOF\n");
  // /dev/full opens normally but fails every write for lack of space. The -d listing provides the
  // output that gets lost.
  const RunResult result = RunWith(dir, {"-d", input.c_str()}, "/dev/full");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.standard_error,
            std::string(kBanner) + "Error: couldn't write standard output.\r\n");
}

TEST(Run, RunsInARowStartAfresh) {
  ScratchDir dir;
  const std::string input = dir.File("in.dxf");
  WriteFile(input, "  0\r\nEOF\r\n");
  // The count must start from 0 in both rounds. The CR LF after the code line shows as a single
  // '_'.
  const std::string listing =
      "line pair # = 0, yylex() = 263, last_line = _  0_EOF\r\n"
      "line pair # = 1, yylex() = 0, last_line = _  0_EOF\r\n";
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const RunResult result = RunWith(dir, {"-d", input.c_str()});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.standard_output, listing);
    EXPECT_EQ(result.standard_error, kBanner);
  }
}

TEST(Run, StopsBeforeOpeningAnything) {
  ScratchDir dir;
  const std::string output = dir.File("out.txt");
  // The -o value comes before -?, so the path is already known when the run stops, and the file
  // must still not exist.
  const RunResult result = RunWith(dir, {"-o", output.c_str(), "-?"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(::access(output.c_str(), F_OK), 0) << "the o file was created";
  EXPECT_EQ(result.standard_output, "");
}

TEST(Run, BlockNamedLikeRedirectedStandardOutputIsRefused) {
  ScratchDir dir;
  // The standard output is the file DRAWING in the working directory, and a
  // block of that name would empty it while the drawing is written into it.
  WriteFile(dir.File("in.dxf"),
            "  0\nSECTION\n  2\nHEADER\n  0\nENDSEC\n  0\nSECTION\n  2\nTABLES\n"
            "  0\nENDSEC\n  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  2\nDRAWING\n"
            " 10\n0\n 20\n0\n  0\nENDBLK\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n"
            "  0\nENDSEC\n  0\nEOF\n");
  char previous[4096];
  ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
  // The working directory belongs to the whole process. RunWith has no fatal checks, so the line
  // that restores it is reached before the result is examined, and later tests do not start in the
  // scratch directory.
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  const RunResult result = RunWith(dir, {"in.dxf"}, "DRAWING");
  ASSERT_EQ(::chdir(previous), 0);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.standard_error,
            std::string(kBanner) + "Error: DRAWING is the output file.\r\n");
}

}  // namespace
}  // namespace orvin
