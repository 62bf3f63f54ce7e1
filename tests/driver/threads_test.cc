// The conversion on threads against the conversion on one: every golden
// case, the shared corpus after orvin-prep and drawings made to cross the
// seams between chunks, each run with --threads=1 and with several threads
// whose chunks are a few bytes and whose queues hold two chunks, must leave
// the same files, standard output, standard error and status.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/run.h"
#include "support/support.h"

namespace orvin {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;
using namespace std::string_literals;

/// One way of running: the thread count and the test shape of the chunks.
struct Shape {
  int threads;
  uint32_t chunk_bytes;
  int slots;
};

constexpr Shape kOneThread = {1, 0, 0};
// Nine slots: the parse hands chunks back and blocks over in batches.
constexpr Shape kThreadShapes[] = {{4, 1, 2}, {3, 5, 3}, {8, 64, 2}, {6, 509, 9}, {2, 0, 0}};

struct Outcome {
  int status = -1;
  std::string standard_output;
  std::string standard_error;
  std::map<std::string, std::string> files;
};

/// The plain files under `dir`, by their path relative to it.
std::map<std::string, std::string> FilesUnder(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(entry.path(), dir).string();
    files[name] = entry.is_regular_file() ? ReadFile(entry.path().string()) : std::string("<not a file>");
  }
  return files;
}

/// One in-process run in a fresh copy of `given` (when there is one), its
/// standard output captured (`lost` 1) or on /dev/full (0).
Outcome RunIn(const fs::path& given, const std::vector<std::string>& args, const std::string& input,
              const Shape& shape, int lost = 1) {
  ScratchDir scratch;
  const fs::path work = fs::path(scratch.path()) / "work";
  fs::create_directory(work);
  if (!given.empty() && fs::is_directory(given)) fs::copy(given, work, fs::copy_options::recursive);
  WriteFile(scratch.File("stdin"), input);
  const int in = ::open(scratch.File("stdin").c_str(), O_RDONLY | O_CLOEXEC);
  const int out = lost == 1 ? ::open(scratch.File("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)
                            : ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  const int err = ::open(scratch.File("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  EXPECT_TRUE(in >= 0 && out >= 0 && err >= 0);

  std::vector<std::string> words = {"orvin", "--threads=" + std::to_string(shape.threads)};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  argv.push_back(nullptr);

  RunEnvironment environment;
  environment.standard_input = in;
  environment.standard_output = out;
  environment.standard_error = err;
  environment.use_terminal = false;
  environment.chunk_bytes = shape.chunk_bytes;
  environment.queue_slots = shape.slots;
  Outcome outcome;
  const fs::path home = fs::current_path();
  fs::current_path(work);
  {
    Run run(environment);
    outcome.status = run.Execute(static_cast<int>(words.size()), argv.data());
  }
  fs::current_path(home);
  ::close(in);
  ::close(out);
  ::close(err);
  outcome.standard_output = ReadFile(scratch.File("stdout"));
  outcome.standard_error = ReadFile(scratch.File("stderr"));
  outcome.files = FilesUnder(work);
  return outcome;
}

/// The first difference between two outcomes, "" when there is none.
std::string Difference(const Outcome& one, const Outcome& many) {
  if (one.status != many.status) {
    return "status " + std::to_string(one.status) + " against " + std::to_string(many.status);
  }
  if (one.standard_output != many.standard_output) return "standard output";
  if (one.standard_error != many.standard_error) return "standard error:\n" + one.standard_error + "\n---\n" + many.standard_error;
  for (const auto& [name, bytes] : one.files) {
    const auto other = many.files.find(name);
    if (other == many.files.end()) return name + " missing";
    if (other->second != bytes) return name + " differs";
  }
  for (const auto& entry : many.files) {
    if (one.files.count(entry.first) == 0) return entry.first + " left over";
  }
  return "";
}

/// Runs one case in every shape against one thread.
void ExpectSameOnThreads(const std::string& what, const fs::path& given, const std::vector<std::string>& args,
                         const std::string& input = "") {
  const Outcome one = RunIn(given, args, input, kOneThread);
  for (const Shape& shape : kThreadShapes) {
    const Outcome many = RunIn(given, args, input, shape);
    EXPECT_EQ(Difference(one, many), "") << what << " with " << shape.threads << " threads, chunks of "
                                         << shape.chunk_bytes << " bytes, " << shape.slots << " slots";
  }
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

TEST(Threads, GoldenCasesConvertTheSame) {
  int cases = 0;
  for (const auto& entry : fs::recursive_directory_iterator(ORVIN_GOLDEN_DIR)) {
    if (entry.path().filename() != "args") continue;
    const fs::path dir = entry.path().parent_path();
    // The normalizer's cases run another program.
    if (fs::exists(dir / "program")) continue;
    ExpectSameOnThreads(dir.string(), dir / "given", Lines(ReadFile(entry.path().string())),
                        ReadFile((dir / "stdin").string()) + ReadFile((dir / "tty").string()));
    ++cases;
  }
  EXPECT_GT(cases, 0) << "no golden case found under " << ORVIN_GOLDEN_DIR;
}

// Inputs whose seams fall at every byte with chunks of one byte: pairs cut
// after their code line, copied lines, lines too long for any pair on both
// sides of the cut inside a line, carriage returns, Ctrl-Z and NUL.
TEST(Threads, SeamsConvertTheSame) {
  const std::string entities = "  0\nSECTION\n  2\nENTITIES\n";
  const std::string line = "  0\nLINE\n  8\nWALL\n 10\n1.5\n 20\n2.5\n 11\n3.5\n 21\n-4.5E+01\n";
  const std::string end = "  0\nENDSEC\n  0\nEOF\n";
  const std::string spaces_code = std::string(300, ' ') + "8\n";
  struct Case {
    const char* what;
    std::string dxf;
  };
  const Case cases[] = {
      {"plain", entities + line + line + end},
      {"CR LF", "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nLINE\r\n 10\r\n1\r\n" + end},
      {"returns within a line", "  0\r\r\r" + std::string(3000, '\r') + "\nSECTION\n  2\nENTITIES\n" + end},
      {"copied lines and comments", entities + "100\nAcDbLine\n 999\nnote\n  5\n" + line + " 10\nabc\n 70\n1.5\n" + end},
      {"text and comment values with high bytes", entities + "  0\nTEXT\n  1\n\xe9t\xe9\n 999\n\xff\n" + end},
      {"a line too long for any pair", entities + std::string(5000, 'x') + "\n" + line + end},
      {"a long code line whose pair is one byte too long",
       entities + spaces_code + std::string(511 - spaces_code.size(), 'v') + "\n" + line + end},
      {"a long code line whose pair just fits",
       entities + spaces_code + std::string(511 - spaces_code.size() - 1, 'v') + "\n" + line + end},
      {"a long text value", entities + "  0\nTEXT\n  1\n" + std::string(400, 't') + "\n" + end},
      {"Ctrl-Z ends the input", entities + line + "  0\nEN\x1a" + "DSEC\n" + end},
      {"NUL ends the input", entities + line + "  0\nLI\0NE\n"s + end},
      {"NUL inside a long line", entities + std::string(2000, 'y') + "\0"s + std::string(10, 'z') + "\n" + end},
      {"a code line at the very end", entities + line + "  0\n"},
      {"a last line without its newline", entities + line + "  0\nEOF"},
      {"value lines that read as code lines", entities + "  0\nTEXT\n  1\n  1\n  1\n  1\n  1\n  1\n 70\n     1\n" + end},
      {"a syntax error", entities + "  0\nSECTION\n" + line + end},
      {"empty", ""},
  };
  ScratchDir fixtures;
  for (const Case& c : cases) {
    const fs::path given = fs::path(fixtures.path()) / std::to_string(&c - cases);
    fs::create_directory(given);
    WriteFile((given / "in.dxf").string(), c.dxf);
    WriteFile((given / "in.rsp").string(), "1\n2\n");
    ExpectSameOnThreads(c.what, given, {"-r", "in.rsp", "in.dxf"});
    ExpectSameOnThreads(std::string(c.what) + " to a file", given, {"-r", "in.rsp", "-o", "out.orv", "in.dxf"});
  }
}

/// Runs orvin-prep on `input` into `output`; whether it wrote one.
bool Normalize(const std::string& input, const std::string& output) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execl(ORVIN_PREP_BINARY, ORVIN_PREP_BINARY, input.c_str(), "-o", output.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The shared corpus after orvin-prep: drawings of many programs, inside the
// converter's subset, with their blocks, symbols and layer dialogue.
TEST(Threads, CorpusAfterThePrepConvertsTheSame) {
  const fs::path corpus = fs::path(ORVIN_SOURCE_DIR) / ".." / "shared" / "corpus";
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  ScratchDir normalized;
  int drawings = 0;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    if (entry.path().extension() != ".dxf") continue;
    const fs::path given = fs::path(normalized.path()) / entry.path().stem();
    fs::create_directory(given);
    if (!Normalize(entry.path().string(), (given / "in.dxf").string())) continue;
    // No response file: the dialogue asks, and standard input answers.
    ExpectSameOnThreads(entry.path().filename().string(), given, {"-o", "out.orv", "in.dxf"}, "1\n2\n49\n3\n");
    ++drawings;
  }
  EXPECT_GT(drawings, 0);
}

// Lost output as on one thread: a full disk under the o file and under
// standard output.
TEST(Threads, LostOutputIsReportedAsOnOneThread) {
  ScratchDir fixtures;
  const fs::path given = fs::path(fixtures.path()) / "given";
  fs::create_directory(given);
  std::string dxf = "  0\nSECTION\n  2\nENTITIES\n";
  for (int i = 0; i < 20000; ++i) dxf += "  0\nLINE\n 10\n1.5\n 20\n2.5\n 11\n3.5\n 21\n4.5\n";
  dxf += "  0\nENDSEC\n  0\nEOF\n";
  WriteFile((given / "in.dxf").string(), dxf);
  const Outcome one = RunIn(given, {"-o", "/dev/full", "in.dxf"}, "", kOneThread);
  EXPECT_EQ(one.status, 1);
  EXPECT_NE(one.standard_error.find("Error: couldn't write /dev/full."), std::string::npos) << one.standard_error;
  for (const Shape& shape : kThreadShapes) {
    EXPECT_EQ(Difference(one, RunIn(given, {"-o", "/dev/full", "in.dxf"}, "", shape)), "");
  }
  // Standard output on a full disk: the records go there. (A closed
  // standard output is the child process tests' case.)
  const Outcome full = RunIn(given, {"in.dxf"}, "", kOneThread, 0);
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.standard_error.find("Error: couldn't write standard output."), std::string::npos);
  for (const Shape& shape : kThreadShapes) {
    EXPECT_EQ(Difference(full, RunIn(given, {"in.dxf"}, "", shape, 0)), "");
  }
}

}  // namespace
}  // namespace orvin
