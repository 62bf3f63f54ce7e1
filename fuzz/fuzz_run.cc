// Fuzz target: one whole run of the converter per input. The first byte of the
// input chooses the options (see kFlag...), the rest is the DXF file. Each run
// converts in a scratch directory that is emptied before it; afterwards the
// status must be 0 or 1, the input file must be intact, the scratch directory
// must hold plain files only, and nothing may have appeared beside it.
// Built with ORVIN_FUZZ_REPLAY, each input runs twice with its output captured,
// and the two runs must leave the same bytes; so must two runs of the whole
// input taken as the drawing. Built with ORVIN_FUZZ_THREADS (fuzz_threads),
// each input converts with --threads=1 and with four threads whose chunks are
// a few bytes and whose queues hold two, and both must leave the same bytes.

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "driver/run.h"
#include "open_guard.h"

namespace {

// The option byte.
constexpr uint8_t kFlagLiteral = 1 << 0;     // -l
constexpr uint8_t kFlagOutputFile = 1 << 1;  // -o out.txt
constexpr uint8_t kFlagAnswers = 3 << 2;     // where the layer answers come from, below
constexpr uint8_t kFlagTrace = 1 << 4;       // -d -d: the parser trace
// 1 << 5 is free, so that a DXF file's leading blank leaves every option off.
constexpr uint8_t kFlagTextFactor = 1 << 6;  // -s 0.5
constexpr uint8_t kFlagSymbolsThere = 1 << 7;  // SOLID.000 and TRACE.000 exist before

// Answer sources (the two kFlagAnswers bits); 1 << 2 is -r resp.txt while the
// file is absent (create mode) with an empty standard input.
constexpr uint8_t kAnswersRead = 0 << 2;         // -r resp.txt, which exists
constexpr uint8_t kAnswersAsk = 2 << 2;          // no -r: the console asks, nothing answers
constexpr uint8_t kAnswersCreateTyped = 3 << 2;  // -r resp.txt, absent; answers on standard input

constexpr std::string_view kResponses = "1\n2\n49\n-3\n70000\nx\n";
constexpr std::string_view kTypedAnswers = "5\n49\nabc\n7 8\n";

/// The threads of a run and the test shape of its chunks; threads 0 leaves
/// --threads out.
struct Threads {
  int threads = 0;
  uint32_t chunk_bytes = 0;
  int queue_slots = 0;
};

struct Scratch {
  std::string base;    // holds "parent", the answers file and the capture files
  std::string parent;  // holds "work" alone
  std::string work;    // the run's current directory
  int home = -1;       // the fuzzer's own directory, returned to after each run
  int null_fd = -1;
};

Scratch scratch;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz_run: %s\n", what.c_str());
  std::abort();
}

void WriteWhole(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Fail("cannot create " + path);
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put <= 0) Fail("cannot write " + path);
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  ::close(fd);
}

std::string ReadWhole(const std::string& path) {
  std::string bytes;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  char block[1 << 16];
  for (ssize_t got; (got = ::read(fd, block, sizeof block)) > 0;) {
    bytes.append(block, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return bytes;
}

/// The names in a directory, "." and ".." left out.
std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  DIR* stream = ::opendir(dir.c_str());
  if (stream == nullptr) Fail("cannot list " + dir);
  while (const dirent* entry = ::readdir(stream)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      names.emplace_back(entry->d_name);
    }
  }
  ::closedir(stream);
  return names;
}

void RemoveTree(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return;
  if (S_ISDIR(info.st_mode)) {
    for (const std::string& name : Names(path)) RemoveTree(path + "/" + name);
    ::rmdir(path.c_str());
  } else {
    ::unlink(path.c_str());
  }
}

void Empty(const std::string& dir) {
  for (const std::string& name : Names(dir)) RemoveTree(dir + "/" + name);
}

void RemoveScratch() { RemoveTree(scratch.base); }

/// Gives up the controlling terminal, so the console can only fall back.
void DropTerminal() {
  const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
  if (tty < 0) return;
  (void)::ioctl(tty, TIOCNOTTY);
  ::close(tty);
  if (::open("/dev/tty", O_RDWR | O_CLOEXEC) >= 0) Fail("the controlling terminal stayed");
}

void CheckOnly(const std::string& dir, std::vector<std::string> expected) {
  std::vector<std::string> names = Names(dir);
  std::sort(names.begin(), names.end());
  std::sort(expected.begin(), expected.end());
  if (names != expected) {
    std::string list;
    for (const std::string& name : names) list += " \"" + name + "\"";
    Fail("unexpected files beside the run's directory in " + dir + ":" + list);
  }
}

/// The files the run left, after checking they are plain files: each name
/// with its bytes when `read_all`, else with the input's bytes alone.
std::map<std::string, std::string> Snapshot(bool read_all) {
  std::map<std::string, std::string> files;
  for (const std::string& name : Names(scratch.work)) {
    const std::string path = scratch.work + "/" + name;
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
      Fail("the run left \"" + name + "\", which is no plain file");
    }
    files[name] = read_all || name == "in.dxf" ? ReadWhole(path) : std::string();
  }
  return files;
}

struct Outcome {
  int status = 0;
  std::map<std::string, std::string> files;
  std::string standard_output;
  std::string standard_error;
};

Outcome RunOnce(uint8_t flags, std::string_view dxf, bool capture, const Threads& threads = {}) {
  Empty(scratch.work);
  WriteWhole(scratch.work + "/in.dxf", dxf);
  const uint8_t answers = flags & kFlagAnswers;
  if (answers == kAnswersRead) WriteWhole(scratch.work + "/resp.txt", kResponses);
  if ((flags & kFlagSymbolsThere) != 0) {
    WriteWhole(scratch.work + "/SOLID.000", "");
    WriteWhole(scratch.work + "/TRACE.000", "");
  }

  std::vector<const char*> argv = {"orvin"};
  const std::string threads_option = "--threads=" + std::to_string(threads.threads);
  if (threads.threads != 0) argv.push_back(threads_option.c_str());
  if ((flags & kFlagLiteral) != 0) argv.push_back("-l");
  if ((flags & kFlagOutputFile) != 0) argv.insert(argv.end(), {"-o", "out.txt"});
  if (answers != kAnswersAsk) argv.insert(argv.end(), {"-r", "resp.txt"});
  if ((flags & kFlagTrace) != 0) argv.insert(argv.end(), {"-d", "-d"});
  if ((flags & kFlagTextFactor) != 0) argv.insert(argv.end(), {"-s", "0.5"});
  argv.push_back("in.dxf");
  argv.push_back(nullptr);

  orvin::RunEnvironment environment;
  environment.use_terminal = false;
  environment.chunk_bytes = threads.chunk_bytes;
  environment.queue_slots = threads.queue_slots;
  int input_fd = scratch.null_fd;
  if (answers == kAnswersCreateTyped) {
    input_fd = ::open((scratch.base + "/answers").c_str(), O_RDONLY | O_CLOEXEC);
    if (input_fd < 0) Fail("cannot open the answers");
  }
  int output_fd = scratch.null_fd;
  int error_fd = scratch.null_fd;
  if (capture) {
    output_fd = ::open((scratch.base + "/stdout").c_str(),
                       O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    error_fd = ::open((scratch.base + "/stderr").c_str(),
                      O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (output_fd < 0 || error_fd < 0) Fail("cannot capture the standard streams");
  }
  environment.standard_input = input_fd;
  environment.standard_output = output_fd;
  environment.standard_error = error_fd;

  Outcome outcome;
  if (::chdir(scratch.work.c_str()) != 0) Fail("cannot enter " + scratch.work);
  orvin::fuzz::ArmOpenGuard(scratch.work);
  {
    orvin::Run run(environment);
    outcome.status = run.Execute(static_cast<int>(argv.size() - 1), argv.data());
  }
  orvin::fuzz::DisarmOpenGuard();
  if (::fchdir(scratch.home) != 0) Fail("cannot go back to the fuzzer's directory");

  if (input_fd != scratch.null_fd) ::close(input_fd);
  if (capture) {
    ::close(output_fd);
    ::close(error_fd);
    outcome.standard_output = ReadWhole(scratch.base + "/stdout");
    outcome.standard_error = ReadWhole(scratch.base + "/stderr");
  }

  if (outcome.status != 0 && outcome.status != 1) {
    Fail("exit status " + std::to_string(outcome.status));
  }
  CheckOnly(scratch.parent, {"work"});
  std::vector<std::string> beside = {"parent", "answers"};
  if (capture) beside.insert(beside.end(), {"stdout", "stderr"});
  CheckOnly(scratch.base, beside);
  outcome.files = Snapshot(capture);
  const auto input = outcome.files.find("in.dxf");
  if (input == outcome.files.end() || input->second != dxf) Fail("the input file was changed");
  return outcome;
}

/// Two runs of one input, which must leave the same bytes everywhere.
[[maybe_unused]] void RunTwice(uint8_t flags, std::string_view dxf) {
  const Outcome first = RunOnce(flags, dxf, true);
  const Outcome second = RunOnce(flags, dxf, true);
  if (first.status != second.status || first.files != second.files ||
      first.standard_output != second.standard_output ||
      first.standard_error != second.standard_error) {
    Fail("two runs of the same input differ");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  DropTerminal();
  const char* tmp = std::getenv("TMPDIR");
  std::string root = tmp != nullptr && *tmp != '\0' ? tmp : "";
  struct stat info;
  if (root.empty()) root = ::stat("/dev/shm", &info) == 0 ? "/dev/shm" : "/tmp";
  std::string pattern = root + "/orvin-fuzz-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) Fail("cannot make a scratch directory");
  char resolved[PATH_MAX];
  if (::realpath(pattern.c_str(), resolved) == nullptr) Fail("cannot resolve " + pattern);
  scratch.base = resolved;
  scratch.parent = scratch.base + "/parent";
  scratch.work = scratch.parent + "/work";
  if (::mkdir(scratch.parent.c_str(), 0755) != 0 || ::mkdir(scratch.work.c_str(), 0755) != 0) {
    Fail("cannot make the run's directory");
  }
  WriteWhole(scratch.base + "/answers", kTypedAnswers);
  scratch.home = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  scratch.null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (scratch.home < 0 || scratch.null_fd < 0) Fail("cannot open the fuzzer's directory");
  std::atexit(RemoveScratch);
  return 0;
}

/// One input on one thread and on four with chunks of a few bytes: the two
/// runs must leave the same bytes everywhere.
[[maybe_unused]] void RunOnThreads(uint8_t flags, std::string_view dxf) {
  const Outcome one = RunOnce(flags, dxf, true, Threads{1, 0, 0});
  const Threads four{4, static_cast<uint32_t>(1 + dxf.size() % 7), 2};
  const Outcome many = RunOnce(flags, dxf, true, four);
  if (one.status != many.status || one.files != many.files || one.standard_output != many.standard_output ||
      one.standard_error != many.standard_error) {
    Fail("one thread and four threads differ");
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  const std::string_view dxf(reinterpret_cast<const char*>(data) + 1, size - 1);
#if defined(ORVIN_FUZZ_THREADS)
  RunOnThreads(flags, dxf);
#elif defined(ORVIN_FUZZ_REPLAY)
  RunTwice(flags, dxf);
  // The whole file as the drawing too, with the answers read from the
  // response file and no other option: each seed, a foreign DXF file among
  // them, converts as it stands.
  RunTwice(0, std::string_view(reinterpret_cast<const char*>(data), size));
#else
  (void)RunOnce(flags, dxf, false);
#endif
  return 0;
}
