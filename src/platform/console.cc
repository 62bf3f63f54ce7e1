#include "platform/console.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace orvin {
namespace {

bool IsWhiteSpace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

/// The run's messages reach their descriptors before the console writes or
/// waits: standard error always, standard output when a person reads it on a
/// terminal (into a file or a pipe it keeps its large buffer).
class StreamsBeforeConsole {
 public:
  explicit StreamsBeforeConsole(RunStreams& streams)
      : streams_(streams), output_is_terminal_(::isatty(streams.standard_output.descriptor()) == 1) {}

  void Flush() {
    if (output_is_terminal_) (void)streams_.standard_output.Flush();
    (void)streams_.standard_error.Flush();
  }

 private:
  RunStreams& streams_;
  bool output_is_terminal_;
};

/// The controlling terminal. Its line discipline (canonical mode) echoes the
/// typed keys and hands over whole lines.
class TerminalConsole final : public Console {
 public:
  TerminalConsole(int fd, RunStreams& streams) : fd_(fd), before_(streams) {}
  ~TerminalConsole() override { ::close(fd_); }
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void Write(std::string_view text) override {
    before_.Flush();
    const char* next = text.data();
    std::size_t left = text.size();
    while (left > 0) {
      const ssize_t put = ::write(fd_, next, left);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return;  // a console that takes nothing loses the text
      next += put;
      left -= static_cast<std::size_t>(put);
    }
  }

  // note [one byte at a time]: the word is read byte by byte so that nothing
  // after it is taken from the terminal; DropPending decides about the rest.
  int ReadWord(char* word, int max_chars) override {
    before_.Flush();
    int c = Next();
    while (c >= 0 && IsWhiteSpace(c)) c = Next();
    int length = 0;
    while (c >= 0 && !IsWhiteSpace(c)) {
      word[length++] = static_cast<char>(c);
      if (length == max_chars) break;
      c = Next();
    }
    word[length] = '\0';
    return length;
  }

  void DropPending() override {
    char scrap[256];
    for (;;) {
      pollfd ready{fd_, POLLIN, 0};
      const int got = ::poll(&ready, 1, 0);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0 || (ready.revents & POLLIN) == 0) return;
      const ssize_t dropped = ::read(fd_, scrap, sizeof scrap);
      if (dropped < 0 && errno == EINTR) continue;
      if (dropped <= 0) return;
    }
  }

 private:
  /// The next byte typed, or -1 at the end of the terminal's input.
  int Next() {
    for (;;) {
      unsigned char c = 0;
      const ssize_t got = ::read(fd_, &c, 1);
      if (got == 1) return c;
      if (got < 0 && errno == EINTR) continue;
      return -1;
    }
  }

  int fd_;
  StreamsBeforeConsole before_;
};

/// No controlling terminal: texts go raw to standard error, in order with the
/// run's other messages, and words come from standard input.
class StreamConsole final : public Console {
 public:
  explicit StreamConsole(RunStreams& streams)
      : output_(streams.standard_error), input_(streams.standard_input), before_(streams) {}

  void Write(std::string_view text) override {
    before_.Flush();
    output_.WriteRaw(text);
    (void)output_.Flush();  // a lost text shows when the run closes standard error
  }

  int ReadWord(char* word, int max_chars) override {
    before_.Flush();
    int c = input_.Get();
    while (c != 0 && IsWhiteSpace(c)) c = input_.Get();
    int length = 0;
    line_ended_ = false;
    while (c != 0 && !IsWhiteSpace(c)) {
      word[length++] = static_cast<char>(c);
      if (length == max_chars) break;
      c = input_.Get();
    }
    // note [word end]: the character that ended the word is taken already; when
    // it was the line feed (or the input ended) the line has nothing left.
    if (length < max_chars) line_ended_ = c == 0 || c == '\n';
    word[length] = '\0';
    return length;
  }

  void DropPending() override {
    if (line_ended_) return;
    for (int c = input_.Get(); c != 0 && c != '\n'; c = input_.Get()) {
    }
    line_ended_ = true;
  }

 private:
  DosTextWriter& output_;
  DosTextReader& input_;
  StreamsBeforeConsole before_;
  bool line_ended_ = true;
};

}  // namespace

std::unique_ptr<Console> OpenConsole(RunStreams& streams, bool use_terminal) {
  if (use_terminal) {
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) return std::make_unique<TerminalConsole>(fd, streams);
  }
  return std::make_unique<StreamConsole>(streams);
}

}  // namespace orvin
