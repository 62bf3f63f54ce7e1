// The real orvin binary run as a child process in a directory of its own, in
// a session of its own (so with no controlling terminal), with standard input
// from given bytes, standard output and error captured, or any of them closed.
// Used by the fault and limit tests.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "support/support.h"

namespace orvin::testing {

/// What a child run left on its standard streams, and its exit status.
struct ChildResult {
  int status = -1;  ///< the exit status, or -1 when the child did not exit normally
  std::string standard_output;
  std::string standard_error;
};

/// How the child's standard streams are set up.
struct ChildStreams {
  /// Bytes on standard input; nullopt closes it.
  std::optional<std::string> standard_input = std::string();
  /// False closes standard output.
  bool standard_output_open = true;
  /// False closes standard error.
  bool standard_error_open = true;
};

/// Runs ORVIN_BINARY with `args` (program name excluded) in `dir`.
inline ChildResult RunOrvin(const std::string& dir, const std::vector<std::string>& args,
                            const ChildStreams& streams = {}) {
  const ScratchDir capture;
  const std::string in_path = capture.File("stdin");
  const std::string out_path = capture.File("stdout");
  const std::string err_path = capture.File("stderr");
  if (streams.standard_input) WriteFile(in_path, *streams.standard_input);

  std::vector<std::string> words = {ORVIN_BINARY};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    // Above the standard descriptors, so that closing one never closes them.
    const auto high = [](int fd) {
      if (fd < 0) return fd;
      const int moved = ::fcntl(fd, F_DUPFD, 10);
      ::close(fd);
      return moved;
    };
    const int in = streams.standard_input ? high(::open(in_path.c_str(), O_RDONLY)) : -1;
    const int out = high(::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
    const int err = high(::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
    if (out < 0 || err < 0 || (streams.standard_input && in < 0)) ::_exit(125);
    if (in >= 0) ::dup2(in, 0); else ::close(0);
    if (streams.standard_output_open) ::dup2(out, 1); else ::close(1);
    if (streams.standard_error_open) ::dup2(err, 2); else ::close(2);
    for (int fd : {in, out, err}) {
      if (fd >= 0) ::close(fd);
    }
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ChildResult result;
  int wait_status = 0;
  if (pid > 0 && ::waitpid(pid, &wait_status, 0) == pid && WIFEXITED(wait_status)) {
    result.status = WEXITSTATUS(wait_status);
  }
  result.standard_output = ReadFile(out_path);
  result.standard_error = ReadFile(err_path);
  return result;
}

/// The text with every line feed written as carriage return and line feed.
inline std::string Dos(const std::string& text) {
  std::string dos;
  dos.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    if (c == '\n') dos += '\r';
    dos += c;
  }
  return dos;
}

/// The banner that opens standard error.
inline constexpr const char* kBannerLine = "ORVELLE DXF file reader, Version 1.04\r\n";

}  // namespace orvin::testing
