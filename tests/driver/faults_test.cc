// Runs of the real binary when the world around it fails: a standard stream
// closed before the start, an input that cannot be read, a working directory
// where no file can be created.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "driver/child_process.h"
#include "support/support.h"

namespace orvin::testing {
namespace {

std::string Pair(const std::string& code_line, const std::string& value) {
  return code_line + "\n" + value + "\n";
}

const std::string kLine = Pair("  0", "LINE") + Pair("  8", "WALLS") + Pair(" 10", "1") +
                          Pair(" 20", "2") + Pair(" 11", "5") + Pair(" 21", "2");

std::string FullFile(const std::string& tables, const std::string& blocks,
                     const std::string& entities) {
  return Pair("  0", "SECTION") + Pair("  2", "HEADER") + Pair("  0", "ENDSEC") +
         Pair("  0", "SECTION") + Pair("  2", "TABLES") + tables + Pair("  0", "ENDSEC") +
         Pair("  0", "SECTION") + Pair("  2", "BLOCKS") + blocks + Pair("  0", "ENDSEC") +
         Pair("  0", "SECTION") + Pair("  2", "ENTITIES") + entities + Pair("  0", "ENDSEC") +
         Pair("  0", "EOF");
}

const std::string kLayers = Pair("  0", "TABLE") + Pair("  2", "LAYER") + Pair(" 70", "2") +
                            Pair("  0", "LAYER") + Pair("  2", "WALLS") + Pair(" 62", "1") +
                            Pair("  0", "LAYER") + Pair("  2", "DOORS") + Pair(" 62", "2") +
                            Pair("  0", "ENDTAB");

TEST(Faults, ClosedStandardInputEndsTheAnswersAndNeverReadsTheDrawing) {
  // More than one read block of drawing after the layer table: had the input
  // file taken the free descriptor 0, the answers would eat into it.
  const ScratchDir dir;
  constexpr int kLines = 15000;
  std::string entities;
  for (int i = 0; i < kLines; ++i) entities += kLine;
  const std::string dxf = FullFile(kLayers, "", entities);
  ASSERT_GT(dxf.size(), 2u * 262144u);
  WriteFile(dir.File("in.dxf"), dxf);

  ChildStreams streams;
  streams.standard_input = std::nullopt;
  const ChildResult result = RunOrvin(dir.path(), {"-r", "new.rsp", "in.dxf"}, streams);
  EXPECT_EQ(result.status, 0);
  std::string records;
  for (int i = 0; i < kLines; ++i) records += "l 0 1000 2000 5000 2000 0 0\r\n";
  EXPECT_TRUE(result.standard_output == records) << "the records differ";
  EXPECT_EQ(ReadFile(dir.File("new.rsp")), "0 = WALLS (1)\r\n0 = DOORS (2)\r\n");
  EXPECT_EQ(result.standard_error,
            std::string(kBannerLine) +
                "Now I need to know the Orvelle layers corresponding to\n\r"
                "the layers defined in this AUTOCAD(tm) file.  In response to\n\r"
                "each AUTOCAD layer name, please enter the NUMBER of the\n\r"
                "corresponding OV layer.\n\r"
                "Can't open new.rsp for reading.\n\r"
                "Creating it from user responses.\n\r"
                "ACAD layer = WALLS, color number = 1.  Equiv. Orvelle layer is:  "
                "ACAD layer = DOORS, color number = 2.  Equiv. Orvelle layer is:  "
                "Warning: standard input: 0 answers for 2 layers; the other 2 take 0.\r\n");
}

TEST(Faults, ClosedStandardOutputIsALostOutputNotTheOutputFile) {
  // The line that forms no pair goes to standard output, which is closed: had
  // the o file taken descriptor 1, that line (longer than one write buffer)
  // would land among the records.
  const ScratchDir dir;
  WriteFile(dir.File("in.dxf"), FullFile("", "", std::string(100000, 'x') + "\n" + kLine));
  ChildStreams streams;
  streams.standard_output_open = false;
  const ChildResult result = RunOrvin(dir.path(), {"-o", "out.txt", "in.dxf"}, streams);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(ReadFile(dir.File("out.txt")), "l 0 1000 2000 5000 2000 0 0\r\n");
  EXPECT_EQ(result.standard_error,
            std::string(kBannerLine) + "Error: couldn't write standard output.\r\n");
}

/// How a run whose standard output cannot take the records ended.
struct LostRun {
  bool ended = false;  ///< within the bound; false: it hung and was killed
  int status = -1;     ///< its exit status, when it exited
  int signal = 0;      ///< the signal that ended it, when one did
  std::string standard_error;
};

/// Runs ORVIN_BINARY with `args` in `dir`, its standard output closed
/// (`pipe_without_reader` false) or a pipe whose reader is gone; a run that
/// has not ended after a generous bound is killed and reported as hung.
LostRun RunWithLostOutput(const std::string& dir, const std::vector<std::string>& args,
                          bool pipe_without_reader) {
  const ScratchDir capture;
  const std::string err_path = capture.File("stderr");
  int ends[2] = {-1, -1};
  if (pipe_without_reader && ::pipe(ends) != 0) return {};
  std::vector<std::string> words = {ORVIN_BINARY};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null = ::open("/dev/null", O_RDONLY);
    if (err < 0 || null < 0 || ::chdir(dir.c_str()) != 0) ::_exit(126);
    ::dup2(null, 0);
    if (pipe_without_reader) {
      ::dup2(ends[1], 1);
      ::close(ends[0]);
      ::close(ends[1]);
    } else {
      ::close(1);
    }
    ::dup2(err, 2);
    ::close(err);
    ::close(null);
    ::signal(SIGPIPE, SIG_DFL);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  if (pipe_without_reader) {
    ::close(ends[0]);  // the reader is gone before the first record
    ::close(ends[1]);
  }
  LostRun run;
  if (pid < 0) return run;
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int wait_status = 0;
  pid_t done = 0;
  while ((done = ::waitpid(pid, &wait_status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < bound) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (done != pid) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &wait_status, 0);
    return run;
  }
  run.ended = true;
  if (WIFEXITED(wait_status)) run.status = WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) run.signal = WTERMSIG(wait_status);
  run.standard_error = ReadFile(err_path);
  return run;
}

// Records for standard output when it is closed, or a pipe whose reader has
// exited, on one thread and on several: the run ends as on one thread, with
// the lost output reported, or by the signal of the broken pipe; it never
// waits for an output that will not come. Some megabytes of records fill
// every queue of the threads many times.
TEST(Faults, LostStandardOutputEndsTheRunOnAnyThreads) {
  const ScratchDir dir;
  std::string lines;
  for (int i = 0; i < 100000; ++i) lines += kLine;
  WriteFile(dir.File("in.dxf"), FullFile("", "", lines));
  for (const bool pipe_without_reader : {false, true}) {
    SCOPED_TRACE(pipe_without_reader ? "a pipe without its reader" : "closed");
    const LostRun one = RunWithLostOutput(dir.path(), {"--threads=1", "in.dxf"}, pipe_without_reader);
    ASSERT_TRUE(one.ended) << "hung on one thread";
    if (pipe_without_reader) {
      // The first write ends the run, before standard error was written.
      EXPECT_EQ(one.signal, SIGPIPE);
    } else {
      EXPECT_EQ(one.status, 1);
      EXPECT_EQ(one.standard_error, std::string(kBannerLine) + "Error: couldn't write standard output.\r\n");
    }
    for (const char* threads : {"--threads=4", "--threads=16"}) {
      const LostRun many = RunWithLostOutput(dir.path(), {threads, "in.dxf"}, pipe_without_reader);
      ASSERT_TRUE(many.ended) << "hung with " << threads;
      EXPECT_EQ(many.status, one.status) << threads;
      EXPECT_EQ(many.signal, one.signal) << threads;
      EXPECT_EQ(many.standard_error, one.standard_error) << threads;
    }
  }
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"in.dxf"}));
}

TEST(Faults, ClosedStandardErrorIsALostOutputNotTheOutputFile) {
  // A thousand blocks with a '*' in their names give more than one write
  // buffer of messages: had the o file taken descriptor 2, they would land
  // among the records.
  const ScratchDir dir;
  std::string blocks;
  for (int i = 0; i < 1000; ++i) {
    blocks += Pair("  0", "BLOCK") + Pair("  2", "*U" + std::to_string(i)) + Pair(" 10", "0") +
              Pair(" 20", "0") + Pair("  0", "ENDBLK");
  }
  WriteFile(dir.File("in.dxf"), FullFile("", blocks, kLine));
  ChildStreams streams;
  streams.standard_error_open = false;
  const ChildResult result = RunOrvin(dir.path(), {"-o", "out.txt", "in.dxf"}, streams);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(ReadFile(dir.File("out.txt")), "l 0 1000 2000 5000 2000 0 0\r\n");
  EXPECT_EQ(result.standard_output, "");
}

// The o file named through a link: the link stays, the file it names gets
// the records and keeps its permissions, and nothing else is left beside it.
TEST(Faults, OutputThroughALinkReplacesTheFileItNames) {
  const ScratchDir dir;
  const ScratchDir elsewhere;
  WriteFile(dir.File("in.dxf"), FullFile("", "", kLine));
  WriteFile(elsewhere.File("kept.orv"), "old\r\n");
  ASSERT_EQ(::chmod(elsewhere.File("kept.orv").c_str(), 0640), 0);
  ASSERT_EQ(::symlink(elsewhere.File("kept.orv").c_str(), dir.File("out.orv").c_str()), 0);
  const ChildResult result = RunOrvin(dir.path(), {"-o", "out.orv", "in.dxf"});
  EXPECT_EQ(result.status, 0) << result.standard_error;
  struct stat info {};
  ASSERT_EQ(::lstat(dir.File("out.orv").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(ReadFile(elsewhere.File("kept.orv")), "l 0 1000 2000 5000 2000 0 0\r\n");
  ASSERT_EQ(::stat(elsewhere.File("kept.orv").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(elsewhere.Names(), std::vector<std::string>{"kept.orv"});
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"in.dxf", "out.orv"}));
}

TEST(Faults, InputThatCannotBeOpened) {
  const ScratchDir dir;
  ASSERT_EQ(::symlink("nowhere.dxf", dir.File("dangling.dxf").c_str()), 0);
  WriteFile(dir.File("locked.dxf"), FullFile("", "", kLine));
  ASSERT_EQ(::chmod(dir.File("locked.dxf").c_str(), 0), 0);
  for (const std::string name : {"dangling.dxf", "locked.dxf"}) {
    // Permissions do not stop the superuser.
    if (name == "locked.dxf" && ::geteuid() == 0) continue;
    const ChildResult result = RunOrvin(dir.path(), {name});
    EXPECT_EQ(result.status, 1) << name;
    EXPECT_EQ(result.standard_output, "") << name;
    EXPECT_EQ(result.standard_error,
              std::string(kBannerLine) + "Error: couldn't open " + name + " for read.\r\n");
  }
}

TEST(Faults, BlockAndSymbolFilesThatCannotBeCreated) {
  // A directory where no file can be made: read-only for an ordinary user;
  // the superuser ignores that, but cannot create files in /proc either.
  const ScratchDir inputs;
  const ScratchDir locked;
  std::string here = locked.path();
  if (::geteuid() == 0) {
    here = "/proc";
  } else {
    ASSERT_EQ(::chmod(here.c_str(), 0555), 0);
  }
  struct Case {
    std::string dxf;
    std::string name;
  };
  const std::string block = Pair("  0", "BLOCK") + Pair("  2", "DOOR") + Pair(" 70", "0") +
                            Pair(" 10", "0") + Pair(" 20", "0") + kLine + Pair("  0", "ENDBLK");
  const std::string solid = Pair("  0", "SOLID") + Pair(" 10", "0") + Pair(" 20", "0");
  const Case cases[] = {{FullFile("", block, ""), "DOOR"}, {FullFile("", "", solid), "SOLID.000"}};
  for (const Case& c : cases) {
    WriteFile(inputs.File("in.dxf"), c.dxf);
    const ChildResult result = RunOrvin(here, {inputs.File("in.dxf")});
    EXPECT_EQ(result.status, 1) << c.name;
    EXPECT_EQ(result.standard_output, "") << c.name;
    EXPECT_EQ(result.standard_error,
              std::string(kBannerLine) + "Error: couldn't open " + c.name + " for write.\r\n");
  }
  if (here == locked.path()) {
    ASSERT_EQ(::chmod(here.c_str(), 0755), 0);
  }
}

}  // namespace
}  // namespace orvin::testing
