#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/console.h"
#include "platform/run_streams.h"
#include "support/support.h"

namespace orvin {
namespace {

/// Run streams with standard error on a scratch file and standard input from `input`.
class ConsoleStreams {
 public:
  explicit ConsoleStreams(const std::string& input) {
    EXPECT_TRUE(streams.standard_error.OpenFile(dir.File("stderr")));
    streams.standard_input.OpenString(input);
  }
  std::string Errors() {
    (void)streams.standard_error.Flush();
    return testing::ReadFile(dir.File("stderr"));
  }

  testing::ScratchDir dir;
  RunStreams streams;
};

std::string Word(Console& console, int max_chars = 126) {
  char word[128];
  const int length = console.ReadWord(word, max_chars);
  EXPECT_EQ(length, static_cast<int>(std::string(word).size()));
  return word;
}

std::string Line(DosTextReader& reader) {
  char line[80];
  return reader.ReadLine(line, sizeof line) ? line : "(end)";
}

TEST(StreamConsole, WritesRawToStandardErrorInOrderWithItsOtherText) {
  ConsoleStreams s("");
  std::unique_ptr<Console> console = OpenConsole(s.streams, false);
  s.streams.standard_error.Write("banner\n");
  console->Write("prompt\n\r");
  s.streams.standard_error.Write("later\n");
  EXPECT_EQ(s.Errors(), "banner\r\nprompt\n\rlater\r\n");
}

TEST(StreamConsole, ReadsWordsFromStandardInputAndDropsTheRestOfTheLine) {
  ConsoleStreams s("  \n\t yes please\r\nn\n3\nabcdefgh\n4\n");
  std::unique_ptr<Console> console = OpenConsole(s.streams, false);
  EXPECT_EQ(Word(*console), "yes");
  console->DropPending();
  EXPECT_EQ(Word(*console), "n");  // ended by its own line feed: nothing left to drop
  console->DropPending();
  EXPECT_EQ(Line(s.streams.standard_input), "3\n");
  EXPECT_EQ(Word(*console, 3), "abc");
  console->DropPending();
  EXPECT_EQ(Line(s.streams.standard_input), "4\n");
  EXPECT_EQ(Word(*console), "") << "the input has ended";
  console->DropPending();
  EXPECT_EQ(s.Errors(), "");
}

// A child in a session of its own has no controlling terminal, so /dev/tty
// does not open and the console falls back even when the terminal is allowed.
TEST(StreamConsole, IsTheConsoleWithoutAControllingTerminal) {
  testing::ScratchDir dir;
  const std::string errors = dir.File("stderr");
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::setsid();
    RunStreams streams;
    if (!streams.standard_error.OpenFile(errors)) ::_exit(2);
    streams.standard_input.OpenString("typed\n");
    std::unique_ptr<Console> console = OpenConsole(streams);
    console->Write("asked\n\r");
    char word[128];
    const bool took = console->ReadWord(word, 126) == 5 && std::string(word) == "typed";
    ::_exit(took ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(testing::ReadFile(errors), "asked\n\r");
}

/// Appends what the master side offers until `seen` holds `want` (5 s at most).
bool ReadUntil(int master, std::string& seen, const std::string& want) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (seen.find(want) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    pollfd ready{master, POLLIN, 0};
    if (::poll(&ready, 1, 50) <= 0) continue;
    char buffer[256];
    const ssize_t got = ::read(master, buffer, sizeof buffer);
    if (got <= 0) return false;
    seen.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

bool Type(int fd, const std::string& keys) {
  return ::write(fd, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
}

// The child's controlling terminal is a pseudo-terminal: the prompts must
// reach it raw, the typed word must come from it (not from standard input),
// and keystrokes pending after the word must be dropped.
TEST(TerminalConsole, UsesTheControllingTerminal) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0) << "no pseudo-terminal";
  termios modes{};
  ASSERT_EQ(::tcgetattr(slave, &modes), 0);
  modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // the bytes written reach the master as they are
  ASSERT_EQ(::tcsetattr(slave, TCSANOW, &modes), 0);
  int go[2];
  int report[2];
  ASSERT_EQ(::pipe(go), 0);
  ASSERT_EQ(::pipe(report), 0);
  testing::ScratchDir dir;
  const std::string errors = dir.File("stderr");

  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(master);
    ::close(go[1]);
    ::close(report[0]);
    if (::setsid() < 0 || ::ioctl(slave, TIOCSCTTY, 0) != 0) ::_exit(2);
    ::close(slave);
    RunStreams streams;
    if (!streams.standard_error.OpenFile(errors)) ::_exit(3);
    streams.standard_input.OpenString("from-standard-input\n");
    std::unique_ptr<Console> console = OpenConsole(streams);
    console->Write("Prompt? \n\r");
    char ready = 0;
    if (::read(go[0], &ready, 1) != 1) ::_exit(4);
    char first[128];
    char second[128];
    (void)console->ReadWord(first, 126);
    console->DropPending();
    console->Write("after\n\r");
    (void)console->ReadWord(second, 126);
    const std::string words = std::string(first) + "|" + second;
    if (!Type(report[1], words)) ::_exit(5);
    ::_exit(0);
  }
  ::close(go[0]);
  ::close(report[1]);

  std::string seen;
  EXPECT_TRUE(ReadUntil(master, seen, "Prompt? \n\r"));
  // Two lines typed before the console reads: all but the first word is pending.
  EXPECT_TRUE(Type(master, "hello extra\ntyped ahead\n"));
  EXPECT_TRUE(ReadUntil(master, seen, "typed ahead\n"));  // the terminal's echo
  EXPECT_TRUE(Type(go[1], "g"));
  EXPECT_TRUE(ReadUntil(master, seen, "after\n\r"));
  EXPECT_TRUE(Type(master, "second\n"));

  std::string words;
  char buffer[256];
  for (ssize_t got; (got = ::read(report[0], buffer, sizeof buffer)) > 0;) {
    words.append(buffer, static_cast<std::size_t>(got));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(ReadUntil(master, seen, "second\n"));
  ::close(master);
  ::close(slave);
  ::close(go[1]);
  ::close(report[0]);

  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(words, "hello|second");
  EXPECT_EQ(seen, "Prompt? \n\rhello extra\ntyped ahead\nafter\n\rsecond\n");
  EXPECT_EQ(testing::ReadFile(errors), "") << "nothing of the console on standard error";
}

}  // namespace
}  // namespace orvin
