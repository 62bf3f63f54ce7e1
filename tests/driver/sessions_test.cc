// Runs of the real binary as people and scripts meet it: on a terminal,
// interrupted in the middle of the layer dialogue, and two conversions at
// once in one directory.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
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

/// The lines of `text` (CR LF ends).
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2) {
    lines.push_back(text.substr(from, end - from));
  }
  return lines;
}

/// A drawing whose TABLES section holds the given LAYER tables, each a list
/// of layer names; `header_line` is a line that forms no pair, which the run
/// copies to standard output.
std::string DrawingWithLayerTables(const std::vector<std::vector<std::string>>& tables,
                                   const std::string& header_line) {
  std::string dxf = Pair("  0", "SECTION") + Pair("  2", "HEADER") + Pair("  9", "$ACADVER") +
                    Pair("  1", "AC1009") + header_line + "\n" + Pair("  0", "ENDSEC") +
                    Pair("  0", "SECTION") + Pair("  2", "TABLES");
  for (const std::vector<std::string>& names : tables) {
    dxf += Pair("  0", "TABLE") + Pair("  2", "LAYER") + Pair(" 70", std::to_string(names.size()));
    for (const std::string& name : names) {
      dxf += Pair("  0", "LAYER") + Pair("  2", name) + Pair(" 70", "0") + Pair(" 62", "7");
    }
    dxf += Pair("  0", "ENDTAB");
  }
  return dxf + Pair("  0", "ENDSEC") + Pair("  0", "SECTION") + Pair("  2", "BLOCKS") +
         Pair("  0", "ENDSEC") + Pair("  0", "SECTION") + Pair("  2", "ENTITIES") +
         Pair("  0", "ENDSEC") + Pair("  0", "EOF");
}

/// Reads the terminal's master side into `screen` until it holds `want`
/// `times` times; false after 10 seconds or when the terminal closes.
bool ReadScreenUntil(int master, std::string& screen, const std::string& want, int times = 1) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  const auto count = [&] {
    int found = 0;
    for (std::size_t at = screen.find(want); at != std::string::npos;
         at = screen.find(want, at + want.size())) {
      ++found;
    }
    return found;
  };
  while (count() < times) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    pollfd ready{master, POLLIN, 0};
    if (::poll(&ready, 1, 50) <= 0) continue;
    char buffer[4096];
    const ssize_t got = ::read(master, buffer, sizeof buffer);
    if (got <= 0) return false;
    screen.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

// Standard output, standard error and the console on one terminal, as in an
// interactive run: the banner and the copied line come before the first
// question, and the warning of the second LAYER table (its 66th layer)
// between the first dialogue's last question and the second introduction.
TEST(Sessions, TerminalShowsMessagesBeforeTheQuestionsThatFollowThem) {
  const ScratchDir dir;
  std::vector<std::string> second;
  for (int i = 1; i <= 65; ++i) second.push_back("L" + std::to_string(i));
  WriteFile(dir.File("in.dxf"), DrawingWithLayerTables({{"WALLS"}, second}, "copied line"));
  WriteFile(dir.File("answers"), "1\n");

  int master = -1;
  int slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0) << "no pseudo-terminal";
  termios modes{};
  ASSERT_EQ(::tcgetattr(slave, &modes), 0);
  modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // bytes reach the master as written
  ASSERT_EQ(::tcsetattr(slave, TCSANOW, &modes), 0);
  std::string binary = ORVIN_BINARY;
  std::string input = "in.dxf";
  char* argv[] = {binary.data(), input.data(), nullptr};
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(master);
    if (::setsid() < 0 || ::ioctl(slave, TIOCSCTTY, 0) != 0) ::_exit(125);
    if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
    const int answers = ::open("answers", O_RDONLY);
    if (answers < 0) ::_exit(126);
    ::dup2(answers, 0);
    ::dup2(slave, 1);
    ::dup2(slave, 2);
    ::close(answers);
    ::close(slave);
    ::execv(argv[0], argv);
    ::_exit(127);
  }
  ::close(slave);

  // Ask mode: each dialogue asks for a file of responses; "n" takes the
  // answers from standard input.
  const std::string choice = "Do you want to use a file of responses? (y or n) ";
  std::string screen;
  for (int dialogue = 1; dialogue <= 2; ++dialogue) {
    ASSERT_TRUE(ReadScreenUntil(master, screen, choice, dialogue)) << screen;
    ASSERT_EQ(::write(master, "n\n", 2), 2);
  }
  (void)ReadScreenUntil(master, screen, "never shown");  // up to the end of the run
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ::close(master);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  const std::string introduction = "Now I need to know the Orvelle layers corresponding to\n\r";
  const std::string warning = "Warning: only 65 layers can be mapped; layer L65 gets layer 0.\r\n";
  const std::string last_of_first = "ACAD layer = WALLS, color number = 7.  Equiv. Orvelle layer is:  ";
  const std::size_t banner_at = screen.find(kBannerLine);
  const std::size_t copied_at = screen.find("copied line\r\n");
  const std::size_t first_intro_at = screen.find(introduction);
  const std::size_t last_of_first_at = screen.find(last_of_first);
  const std::size_t warning_at = screen.find(warning);
  const std::size_t second_intro_at = screen.find(introduction, first_intro_at + 1);
  ASSERT_NE(second_intro_at, std::string::npos) << screen;
  EXPECT_EQ(banner_at, 0u) << screen;
  EXPECT_LT(copied_at, first_intro_at) << screen;
  EXPECT_LT(last_of_first_at, warning_at) << screen;
  EXPECT_LT(warning_at, second_intro_at) << screen;
}

/// Reads `fd` into `seen` until it holds `want`; false after 10 seconds or
/// at the end of the stream.
bool ReadPipeUntil(int fd, std::string& seen, const std::string& want) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (seen.find(want) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, 50) <= 0) continue;
    char buffer[4096];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) return false;
    seen.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

// Create mode, ended by a signal while the second question waits for its
// answer: the first answer is written already, but no file stands under the
// response file's name, so the next run asks again and writes it whole; the
// o file of an earlier run is still there as it was. The signals that can be
// caught also take the temporary files with them. So on one thread and on
// several, whose output thread holds the streams until the dialogue.
TEST(Sessions, InterruptedDialogueLeavesNoResponseFileAndTheOldDrawing) {
  const std::string question_2 = "ACAD layer = DOORS, color number = 7.  Equiv. Orvelle layer is:  ";
  const struct {
    const char* threads;
    int signal_number;
  } runs[] = {{"--threads=1", SIGINT}, {"--threads=1", SIGKILL}, {"--threads=4", SIGINT}, {"--threads=4", SIGKILL}};
  for (const auto& [threads, signal_number] : runs) {
    SCOPED_TRACE(std::string(threads) + (signal_number == SIGINT ? " SIGINT" : " SIGKILL"));
    const ScratchDir dir;
    WriteFile(dir.File("in.dxf"), DrawingWithLayerTables({{"WALLS", "DOORS"}}, "x"));
    WriteFile(dir.File("drawing.orv"), "l 1 0 0 1000 1000 0 0\r\n");
    int answers[2];
    int messages[2];
    ASSERT_EQ(::pipe(answers), 0);
    ASSERT_EQ(::pipe(messages), 0);
    std::string binary = ORVIN_BINARY;
    std::vector<std::string> words = {binary, threads, "-r", "new.rsp", "-o", "drawing.orv", "in.dxf"};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::setsid();  // no terminal: the console texts go to standard error
      if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
      ::dup2(answers[0], 0);
      ::dup2(messages[1], 2);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      for (int fd : {answers[0], answers[1], messages[0], messages[1], null}) ::close(fd);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(answers[0]);
    ::close(messages[1]);
    std::string seen;
    EXPECT_TRUE(ReadPipeUntil(messages[0], seen, "Equiv. Orvelle layer is:  ")) << seen;
    EXPECT_EQ(::write(answers[1], "3\n", 2), 2);
    EXPECT_TRUE(ReadPipeUntil(messages[0], seen, question_2)) << seen;
    ASSERT_EQ(::kill(pid, signal_number), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(answers[1]);
    ::close(messages[0]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
    EXPECT_FALSE(std::filesystem::exists(dir.File("new.rsp")));
    EXPECT_EQ(ReadFile(dir.File("drawing.orv")), "l 1 0 0 1000 1000 0 0\r\n");
    if (signal_number == SIGINT) {
      EXPECT_EQ(dir.Names(), (std::vector<std::string>{"drawing.orv", "in.dxf"}));
    }

    ChildStreams again;
    again.standard_input = "4\n5\n";
    const ChildResult result =
        RunOrvin(dir.path(), {"-r", "new.rsp", "-o", "drawing.orv", "in.dxf"}, again);
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.standard_error.find("Can't open new.rsp for reading.\n\r"), std::string::npos)
        << result.standard_error;
    EXPECT_NE(result.standard_error.find(question_2), std::string::npos);
    EXPECT_EQ(ReadFile(dir.File("new.rsp")), "4 = WALLS (7)\r\n5 = DOORS (7)\r\n");
    EXPECT_EQ(ReadFile(dir.File("drawing.orv")), "");
  }
}

// Both runs find the same first free numbers at their start, so they reach
// for the same names; each symbol must still land whole in a file of its own.
// Run k's SOLID i is `k` wide and `i + 1` high, so every outline shows whose
// it is.
TEST(Sessions, TwoRunsInOneDirectoryKeepEverySymbolFile) {
  constexpr int kSolids = 999;
  const ScratchDir dir;
  for (int k = 1; k <= 2; ++k) {
    std::string dxf = Pair("  0", "SECTION") + Pair("  2", "ENTITIES");
    for (int i = 0; i < kSolids; ++i) {
      const std::string w = std::to_string(k);
      const std::string h = std::to_string(i + 1);
      dxf += Pair("  0", "SOLID") + Pair(" 10", "0") + Pair(" 20", "0") + Pair(" 11", w) +
             Pair(" 21", "0") + Pair(" 12", "0") + Pair(" 22", h) + Pair(" 13", w) +
             Pair(" 23", h);
    }
    dxf += Pair("  0", "ENDSEC") + Pair("  0", "EOF");
    WriteFile(dir.File("run" + std::to_string(k) + ".dxf"), dxf);
  }
  ChildResult results[2];
  {
    std::thread first([&] { results[0] = RunOrvin(dir.path(), {"run1.dxf"}); });
    std::thread second([&] { results[1] = RunOrvin(dir.path(), {"run2.dxf"}); });
    first.join();
    second.join();
  }

  std::set<std::string> placed;
  for (int k = 1; k <= 2; ++k) {
    const ChildResult& result = results[k - 1];
    SCOPED_TRACE("run " + std::to_string(k));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.standard_error, kBannerLine);
    const std::vector<std::string> records = Lines(result.standard_output);
    ASSERT_EQ(records.size(), static_cast<std::size_t>(kSolids));
    for (int i = 0; i < kSolids; ++i) {
      const std::string& record = records[static_cast<std::size_t>(i)];
      const std::string head = "m 0 0 0 1 0 0 ";
      const std::string tail = " 0 0 0. 0";
      ASSERT_EQ(record.substr(0, head.size()), head) << record;
      ASSERT_EQ(record.substr(record.size() - tail.size()), tail) << record;
      const std::string name = record.substr(head.size(), record.size() - head.size() - tail.size());
      EXPECT_TRUE(placed.insert(name).second) << name << " placed twice";
      const std::string w = std::to_string(k * 1000);
      const std::string h = std::to_string((i + 1) * 1000);
      EXPECT_EQ(ReadFile(dir.File(name)),
                Dos("# " + name + "\n" +                       //
                    "l 0 0 0 " + w + " 0 0 0\n" +              // corner 1 to 2
                    "l 0 " + w + " 0 " + w + " " + h + " 0 0\n" +  // 2 to 4
                    "l 0 0 " + h + " " + w + " " + h + " 0 0\n" +  // 3 to 4
                    "l 0 0 " + h + " 0 0 0 0\n" +              // 3 to 1
                    "f 0\n"))
          << name;
    }
  }
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    files.insert(entry.path().filename().string());
  }
  files.erase("run1.dxf");
  files.erase("run2.dxf");
  EXPECT_EQ(files, placed);
}

}  // namespace
}  // namespace orvin::testing
