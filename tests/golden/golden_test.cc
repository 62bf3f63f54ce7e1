// End-to-end cases: the real binary run over tests/golden/cases/**/, one
// GoogleTest case per directory that holds an `args` file.
//
// A case directory holds:
//   args            one argument per line (the program name is not in it)
//   program         optional: "orvin-prep" runs the normalizer instead of orvin
//   given/          copied to a fresh scratch directory, the child's working directory
//   stdin           the bytes of standard input (absent: empty)
//   tty             keystrokes; the child then has a pseudo-terminal as its
//                   controlling terminal (see note [pseudo-terminal] below)
//   expect/status   the exit status as decimal text
//   expect/stdout, expect/stderr, expect/console   exact bytes (absent: empty)
//   expect/files/   files the working directory holds afterwards besides
//                   given/, overlaid on it; no other file may be there
// Without `tty` the child runs in a session of its own with no controlling
// terminal. Every child has 10 seconds. Nothing here ever writes the actual
// output into the expectations. ORVIN_GOLDEN_CASES in the environment names
// another cases directory; a directory that holds no case fails the run.
//
// note [pseudo-terminal]: the terminal starts in its default cooked mode
// (canonical input, echo on, CR typed is read as LF) with output processing
// switched off (-opost), so the bytes the program writes reach the master
// unchanged, "\n\r" stays "\n\r", and a typed "\n" echoes as "\n".
// `expect/console` is everything the master received: the program's console
// texts and the echo of the typed keys, in the order they happened. The
// keystrokes are cut after each line feed and fed one line at a time, each
// when the child's main thread is blocked in read() and has taken everything
// typed before, so that every answer follows its prompt.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/support.h"

namespace orvin::testing {
namespace {

namespace fs = std::filesystem;

constexpr auto kChildTimeout = std::chrono::seconds(10);

struct GoldenCase {
  std::string name;  // relative path below the cases directory
  fs::path dir;
};

/// Shown by GoogleTest in place of the bytes of the object.
void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.name; }

/// The cases directory: ORVIN_GOLDEN_CASES when set, else the source tree's.
fs::path CasesRoot() {
  const char* chosen = std::getenv("ORVIN_GOLDEN_CASES");
  return fs::path(chosen != nullptr ? chosen : ORVIN_GOLDEN_DIR);
}

std::vector<GoldenCase> FindCases() {
  std::vector<GoldenCase> cases;
  const fs::path root = CasesRoot();
  std::error_code error;
  if (!fs::is_directory(root, error)) return cases;
  for (auto it = fs::recursive_directory_iterator(root, error);
       it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (error) break;
    if (!it->is_directory()) continue;
    if (fs::is_regular_file(it->path() / "args")) {
      cases.push_back({fs::relative(it->path(), root).generic_string(), it->path()});
      it.disable_recursion_pending();  // given/ and expect/ are the case's own
    }
  }
  std::sort(cases.begin(), cases.end(),
            [](const GoldenCase& a, const GoldenCase& b) { return a.name < b.name; });
  return cases;
}

std::string TestName(const ::testing::TestParamInfo<GoldenCase>& info) {
  std::string name = info.param.name;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

// ---------------------------------------------------------------------------
// Showing differences.

std::string Escape(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    switch (c) {
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      default:
        if (c >= 32 && c < 127) {
          out += static_cast<char>(c);
        } else {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02x", c);
          out += hex;
        }
    }
  }
  return out;
}

/// Lines with their line feeds kept, so that a CR before one shows.
std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find('\n', start);
    const std::size_t stop = end == std::string::npos ? bytes.size() : end + 1;
    lines.push_back(bytes.substr(start, stop - start));
    start = stop;
  }
  return lines;
}

/// Empty when equal, else where they first differ.
std::string Difference(const std::string& expected, const std::string& actual) {
  if (expected == actual) return "";
  const std::vector<std::string> want = SplitLines(expected);
  const std::vector<std::string> got = SplitLines(actual);
  std::size_t line = 0;
  while (line < want.size() && line < got.size() && want[line] == got[line]) ++line;
  std::string text = "first difference in line " + std::to_string(line + 1) + "\n";
  text += "    expected: " +
          (line < want.size() ? "\"" + Escape(want[line]) + "\"" : std::string("(end)")) + "\n";
  text += "    actual:   " +
          (line < got.size() ? "\"" + Escape(got[line]) + "\"" : std::string("(end)")) + "\n";
  return text;
}

// ---------------------------------------------------------------------------
// Directory contents: relative path -> bytes, or nullopt for a directory.

using Tree = std::map<std::string, std::optional<std::string>>;

void AddTree(const fs::path& root, Tree& tree) {
  std::error_code error;
  if (!fs::is_directory(root, error)) return;
  for (auto it = fs::recursive_directory_iterator(root, error);
       it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (error) break;
    const std::string name = fs::relative(it->path(), root).generic_string();
    if (it->is_directory()) {
      tree[name] = std::nullopt;
    } else {
      tree[name] = ReadFile(it->path().string());
    }
  }
}

std::string TreeDifference(const Tree& expected, const Tree& actual) {
  std::string text;
  for (const auto& [name, bytes] : expected) {
    const auto found = actual.find(name);
    if (found == actual.end()) {
      text += "  missing " + std::string(bytes ? "file " : "directory ") + name + "\n";
    } else if (bytes.has_value() != found->second.has_value()) {
      text += "  " + name + " is a " + (bytes ? "directory" : "file") + " instead of a " +
              (bytes ? "file" : "directory") + "\n";
    } else if (bytes) {
      const std::string diff = Difference(*bytes, *found->second);
      if (!diff.empty()) text += "  file " + name + ": " + diff;
    }
  }
  for (const auto& [name, bytes] : actual) {
    if (expected.count(name) == 0) {
      text += "  unexpected " + std::string(bytes ? "file " : "directory ") + name;
      if (bytes) text += " holding \"" + Escape(bytes->substr(0, 200)) + "\"";
      text += "\n";
    }
  }
  return text;
}

// ---------------------------------------------------------------------------
// Running the child.

struct ChildResult {
  bool timed_out = false;
  int exit_status = -1;  // -1 when it ended by a signal
  int signal = 0;
  std::string console;
};

std::vector<std::string> ReadArgs(const fs::path& file) {
  std::vector<std::string> args = SplitLines(ReadFile(file.string()));
  for (std::string& arg : args) {
    if (!arg.empty() && arg.back() == '\n') arg.pop_back();
  }
  return args;
}

/// The child's state letter from /proc ('S' is asleep, here: waiting for input).
char ProcessState(pid_t pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t paren = stat.rfind(')');
  if (paren == std::string::npos || paren + 2 >= stat.size()) return '?';
  return stat[paren + 2];
}

/// Whether the child's main thread waits for input: asleep in read(). The
/// state alone would also take a wait for the conversion's other threads.
bool WaitsForInput(pid_t pid) {
  if (ProcessState(pid) != 'S') return false;
  const std::string call = ReadFile("/proc/" + std::to_string(pid) + "/syscall");
  // Where the system call cannot be read, the state has to do.
  if (call.empty()) return true;
  return call.rfind(std::to_string(SYS_read) + " ", 0) == 0;
}

/// Waits for the child, killing it when its time is up.
void WaitForChild(pid_t pid, std::chrono::steady_clock::time_point deadline,
                  ChildResult& result, const std::function<void()>& tick) {
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
      if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
      return;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      result.timed_out = true;
      return;
    }
    tick();
  }
}

/// In the child after fork(): standard streams, working directory, exec.
[[noreturn]] void StartChild(const std::string& work, const std::string& stdin_path,
                             const std::string& stdout_path, const std::string& stderr_path,
                             std::vector<char*>& argv) {
  const int in = ::open(stdin_path.c_str(), O_RDONLY);
  const int out = ::open(stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = ::open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
      ::dup2(err, 2) < 0 || ::chdir(work.c_str()) != 0) {
    ::_exit(126);
  }
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

ChildResult RunChild(const GoldenCase& c, const std::string& work, const std::string& capture) {
  std::vector<std::string> args = ReadArgs(c.dir / "args");
  std::vector<char*> argv;
  // An optional `program` file names another program of the project.
  std::string binary = ORVIN_BINARY;
#ifdef ORVIN_PREP_BINARY
  if (fs::exists(c.dir / "program")) {
    const std::vector<std::string> program = ReadArgs(c.dir / "program");
    if (!program.empty() && program.front() == "orvin-prep") binary = ORVIN_PREP_BINARY;
  }
#endif
  argv.push_back(binary.data());
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  const fs::path stdin_file = c.dir / "stdin";
  const std::string stdin_path = fs::exists(stdin_file) ? stdin_file.string() : "/dev/null";
  const std::string stdout_path = capture + "/stdout";
  const std::string stderr_path = capture + "/stderr";
  const auto deadline = std::chrono::steady_clock::now() + kChildTimeout;
  ChildResult result;

  const fs::path tty_file = c.dir / "tty";
  if (!fs::exists(tty_file)) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::setsid();  // a session of its own: no controlling terminal
      StartChild(work, stdin_path, stdout_path, stderr_path, argv);
    }
    if (pid < 0) {
      ADD_FAILURE() << "fork failed";
      return result;
    }
    WaitForChild(pid, deadline, result,
                 [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); });
    return result;
  }

  // note [pseudo-terminal]
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    ADD_FAILURE() << "no pseudo-terminal";
    return result;
  }
  const std::string slave_name = ::ptsname(master);
  // The runner keeps the slave open too: the terminal then lives as long as
  // the case, and its input queue can be watched.
  const int slave = ::open(slave_name.c_str(), O_RDWR | O_NOCTTY);
  termios modes{};
  if (slave < 0 || ::tcgetattr(slave, &modes) != 0) {
    ADD_FAILURE() << "cannot open " << slave_name;
    ::close(master);
    return result;
  }
  modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  (void)::tcsetattr(slave, TCSANOW, &modes);

  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    const int terminal = ::open(slave_name.c_str(), O_RDWR);  // becomes the controlling terminal
    if (terminal < 0 || ::ioctl(terminal, TIOCSCTTY, 0) != 0) ::_exit(125);
    ::close(master);
    ::close(slave);
    StartChild(work, stdin_path, stdout_path, stderr_path, argv);
  }
  if (pid < 0) {
    ADD_FAILURE() << "fork failed";
    ::close(master);
    ::close(slave);
    return result;
  }
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

  std::vector<std::string> keys = SplitLines(ReadFile(tty_file.string()));
  std::size_t next_key = 0;
  auto drain = [&] {
    char buffer[4096];
    for (;;) {
      const ssize_t got = ::read(master, buffer, sizeof buffer);
      if (got <= 0) break;
      result.console.append(buffer, static_cast<std::size_t>(got));
    }
  };
  auto tick = [&] {
    pollfd ready{master, POLLIN, 0};
    (void)::poll(&ready, 1, 5);
    drain();
    if (next_key < keys.size() && WaitsForInput(pid)) {
      int queued = 0;
      if (::ioctl(slave, FIONREAD, &queued) == 0 && queued == 0) {
        const std::string& key = keys[next_key++];
        if (::write(master, key.data(), key.size()) != static_cast<ssize_t>(key.size())) {
          ADD_FAILURE() << "cannot type on the terminal";
        }
      }
    }
  };
  WaitForChild(pid, deadline, result, tick);
  drain();
  ::close(master);
  ::close(slave);
  return result;
}

// ---------------------------------------------------------------------------

class GoldenTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenTest, Matches) {
  const GoldenCase& c = GetParam();
  const fs::path expect = c.dir / "expect";
  ASSERT_TRUE(fs::exists(expect / "status")) << c.name << ": no expect/status";
  const bool has_tty = fs::exists(c.dir / "tty");
  ASSERT_TRUE(has_tty || !fs::exists(expect / "console"))
      << c.name << ": expect/console without tty";

  ScratchDir work;
  ScratchDir capture;
  ASSERT_FALSE(work.path().empty());
  ASSERT_FALSE(capture.path().empty());
  if (fs::exists(c.dir / "given")) {
    fs::copy(c.dir / "given", work.path(), fs::copy_options::recursive);
  }

  const ChildResult result = RunChild(c, work.path(), capture.path());
  ASSERT_FALSE(result.timed_out) << c.name << ": no end after "
                                 << kChildTimeout.count() << " s";
  ASSERT_EQ(result.signal, 0) << c.name << ": ended by signal " << result.signal;

  std::string status_text = ReadFile((expect / "status").string());
  EXPECT_EQ(std::atoi(status_text.c_str()), result.exit_status) << c.name << ": exit status";

  const std::pair<const char*, std::string> streams[] = {
      {"stdout", ReadFile(capture.File("stdout"))},
      {"stderr", ReadFile(capture.File("stderr"))},
      {"console", result.console},
  };
  for (const auto& [file, actual] : streams) {
    const std::string diff = Difference(ReadFile((expect / file).string()), actual);
    EXPECT_TRUE(diff.empty()) << c.name << ": " << file << ": " << diff;
  }

  Tree expected;
  AddTree(c.dir / "given", expected);
  AddTree(expect / "files", expected);
  Tree actual;
  AddTree(work.path(), actual);
  const std::string diff = TreeDifference(expected, actual);
  EXPECT_TRUE(diff.empty()) << c.name << ": working directory:\n" << diff;
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenTest, ::testing::ValuesIn(FindCases()), TestName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GoldenTest);

// A missing or empty cases directory would run no case and pass.
TEST(GoldenCases, AreFound) {
  EXPECT_FALSE(FindCases().empty()) << "no golden cases under " << CasesRoot().string();
}

}  // namespace
}  // namespace orvin::testing
