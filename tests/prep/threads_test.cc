// orvin-prep on threads against orvin-prep on one: small drawings that take
// every way through the reader (repairs, a second pass, held entities, the
// blocks after the entities, standard input, no drawing at all) and the
// shared corpus, each run with --threads=1 and on threads whose batches
// hold a pair or a few, must write the same drawing, standard output,
// standard error and status.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "prep/prep_run.h"
#include "support/support.h"

namespace orvin::prep {
namespace {

namespace fs = std::filesystem;
using orvin::testing::ReadFile;
using orvin::testing::ScratchDir;
using orvin::testing::WriteFile;

// One way to run the tool: the thread count goes in as the --threads option, the batch size
// through PrepKnobs.
struct Shape {
  int threads;
  std::size_t batch_pairs;  // 0: the default
};

constexpr Shape kOneThread = {1, 0};
// A batch of one pair puts a boundary after each pair, and three pairs let boundaries fall inside
// entities. The last shape leaves the batch size at the default.
constexpr Shape kThreadShapes[] = {{4, 1}, {2, 3}, {8, 0}};

struct Outcome {
  int status = -1;
  std::string drawing;
  std::string standard_output;
  std::string standard_error;
};

/// Redirects one standard stream to a file for its lifetime.
class Redirect {
 public:
  // The dup keeps the original stream open under a second descriptor, so that the destructor can
  // put it back. After dup2 the stream itself refers to the file, and the descriptor that open
  // gave is no longer needed.
  Redirect(int fd, const std::string& path, int flags) : fd_(fd), saved_(::dup(fd)) {
    const int file = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    EXPECT_TRUE(saved_ >= 0 && file >= 0 && ::dup2(file, fd) == fd) << path;
    ::close(file);
  }
  ~Redirect() {
    ::dup2(saved_, fd_);
    ::close(saved_);
  }
  // A copy would restore the stream and close the saved descriptor a second time.
  Redirect(const Redirect&) = delete;
  Redirect& operator=(const Redirect&) = delete;

 private:
  int fd_;
  int saved_;
};

/// One in-process run on `input` (given as input.dxf and on standard input).
Outcome RunPrep(const std::vector<std::string>& args, const std::string& input, const Shape& shape) {
  // Each run has its own directory, so a drawing left by an earlier run cannot pass for this run's
  // result.
  ScratchDir scratch;
  WriteFile(scratch.File("input.dxf"), input);
  std::vector<std::string> words = {"orvin-prep", "--threads=" + std::to_string(shape.threads)};
  for (const std::string& arg : args) {
    // INPUT and OUTPUT are replaced when they are the whole argument; other words, such as "-" for
    // standard input, pass unchanged.
    words.push_back(arg == "INPUT" ? scratch.File("input.dxf") : arg == "OUTPUT" ? scratch.File("out.dxf") : arg);
  }
  std::vector<const char*> argv;
  // The pointers refer into the strings of `words`, which must not change from here until the run
  // is over.
  for (const std::string& word : words) argv.push_back(word.c_str());
  argv.push_back(nullptr);
  PrepKnobs knobs;
  knobs.batch_pairs = shape.batch_pairs;
  Outcome outcome;
  // Text still in the stdio buffers would otherwise be written after the switch and land in the
  // captured files.
  std::fflush(stdout);
  std::fflush(stderr);
  {
    // The inner block ends the redirections before the files are read back and before any
    // expectation of the caller reports.
    const Redirect in(0, scratch.File("input.dxf"), O_RDONLY);
    const Redirect out(1, scratch.File("stdout"), O_WRONLY | O_CREAT | O_TRUNC);
    const Redirect err(2, scratch.File("stderr"), O_WRONLY | O_CREAT | O_TRUNC);
    outcome.status = RunPrepMain(static_cast<int>(words.size()), argv.data(), knobs);
  }
  // ReadFile gives "" for a file that does not exist, so runs that write no drawing compare as
  // equal here.
  outcome.drawing = ReadFile(scratch.File("out.dxf"));
  outcome.standard_output = ReadFile(scratch.File("stdout"));
  outcome.standard_error = ReadFile(scratch.File("stderr"));
  // Messages name the input by its path, which differs from run to run.
  for (std::string* text : {&outcome.standard_output, &outcome.standard_error}) {
    // Each round searches from the start again; the loop ends because "DIR" does not contain the
    // directory's path.
    for (std::size_t at; (at = text->find(scratch.path())) != std::string::npos;) {
      text->replace(at, scratch.path().size(), "DIR");
    }
  }
  return outcome;
}

void ExpectSameOnThreads(const std::string& what, const std::vector<std::string>& args,
                         const std::string& input) {
  // The run on one thread is the reference, made once and compared with every shape.
  const Outcome one = RunPrep(args, input, kOneThread);
  for (const Shape& shape : kThreadShapes) {
    const Outcome many = RunPrep(args, input, shape);
    const std::string on = what + " on " + std::to_string(shape.threads) + " threads, batches of " +
                           std::to_string(shape.batch_pairs) + " pairs";
    EXPECT_EQ(one.status, many.status) << on;
    // Compared as a plain condition so that a failure does not print two whole drawings.
    EXPECT_TRUE(one.drawing == many.drawing) << on << ": the drawings differ";
    EXPECT_EQ(one.standard_output, many.standard_output) << on;
    EXPECT_EQ(one.standard_error, many.standard_error) << on;
  }
}

// The section is left open: each case adds its entities and decides whether ENDSEC and EOF follow.
const std::string kEntities = "0\nSECTION\n2\nENTITIES\n";

TEST(Threads, SmallDrawingsGiveTheSameBytes) {
  std::string bulges = kEntities;
  // Each round adds 19 pairs, 6 for the LINE and 13 for the POLYLINE, so the text has 764 with its
  // head and tail. As 19 is no multiple of 3, batches of three pairs start at a different place in
  // the next round.
  for (int i = 1; i <= 40; ++i) {
    const std::string x = std::to_string(i * 10);
    bulges += "0\nLINE\n8\nA\n10\n0\n20\n0\n11\n" + x + "\n21\n" + x + "\n";
    bulges += "0\nPOLYLINE\n8\nP\n66\n1\n0\nVERTEX\n8\nP\n10\n" + x + "\n20\n0\n42\n0.5\n0\nVERTEX\n8\nP\n10\n" +
              x + ".5\n20\n1\n0\nSEQEND\n";
  }
  bulges += "0\nENDSEC\n0\nEOF\n";
  const std::string blocks =
      "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nDOOR\n70\n0\n10\n0\n20\n0\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n"
      "0\nENDBLK\n0\nENDSEC\n";
  // The INSERT names DOOR, scaled by 2 in x and mirrored in y. EOF is left off so that the BLOCKS
  // section can follow.
  const std::string inserts = kEntities + "0\nINSERT\n8\nA\n2\nDOOR\n10\n5\n20\n5\n41\n2\n42\n-1\n0\nENDSEC\n";
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string input;
  } cases[] = {
      {"a LINE", {"INPUT", "-o", "OUTPUT"}, kEntities + "0\nLINE\n8\nA\n10\n1\n20\n2\n11\n3\n21\n4\n0\nENDSEC\n0\nEOF\n"},
      {"bulges, reported", {"--report", "INPUT", "-o", "OUTPUT"}, bulges},
      {"bulges, no shift, CR LF", {"--shift=none", "--crlf", "INPUT", "-o", "OUTPUT"}, bulges},
      {"standard input to standard output", {"--report=json", "-"}, bulges},
      {"entities before their blocks", {"--report", "INPUT", "-o", "OUTPUT"}, inserts + blocks + "0\nEOF\n"},
      {"no EOF, junk lines, decimal commas",
       {"INPUT", "-o", "OUTPUT"},
       kEntities + "0\nCIRCLE\n8\nA\nxx\n10\n1,5\n20\n2\n40\n1\n0\nLINE\n8\nB\n10\n"},
      {"under --strict", {"--strict", "INPUT", "-o", "OUTPUT"}, kEntities + "0\nPOINT\n10\n1\n"},
      {"--explain", {"--explain", "INPUT"}, bulges},
      {"--layers", {"--layers", "INPUT"}, bulges},
      {"not DXF", {"INPUT", "-o", "OUTPUT"}, "hello\nworld\n"},
      {"empty", {"INPUT", "-o", "OUTPUT"}, ""},
  };
  for (const auto& c : cases) ExpectSameOnThreads(c.what, c.args, c.input);
}

TEST(Threads, CorpusGivesTheSameBytes) {
  const fs::path corpus = fs::path(ORVIN_SHARED_DIR) / "corpus";
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "skipped: no corpus at " << corpus;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    if (entry.path().extension() == ".dxf") files.push_back(entry.path());
  }
  // Without this a corpus directory that holds no drawings would pass with nothing compared.
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    // The run works on a copy of the file's bytes in its scratch directory, not on the corpus
    // file.
    ExpectSameOnThreads(file.filename().string(), {"--report", "INPUT", "-o", "OUTPUT"}, ReadFile(file.string()));
  }
}

}  // namespace
}  // namespace orvin::prep
