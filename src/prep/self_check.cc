/*
 * Parses a drawing held in memory and collects what the scanner and the parser print. Three memory
 * files stand in for the streams: one catches echoed lines, one the error messages, and one takes
 * the remaining output, which is not read back. The parse result and the first two files make up
 * the answer.
 */
#include "prep/self_check.h"

#include <sys/mman.h>
#include <unistd.h>

#include "parser/action_sink.h"
#include "parser/parser.h"
#include "platform/run_streams.h"
#include "scanner/group_store.h"
#include "scanner/scanner.h"

namespace orvin::prep {
namespace {

/// Actions that do nothing: only the grammar is checked.
class NoActions final : public ActionSink {
 public:
  bool OnReduce(grammar::Action, int) override { return true; }
};

/// The bytes written to the memory file `fd`.
std::string Contents(int fd) {
  std::string out;
  const off_t size = ::lseek(fd, 0, SEEK_END);
  if (size <= 0) return out;
  out.resize(static_cast<std::size_t>(size));
  // pread takes its own offset, so the file position left by the writes does not matter. A short
  // read yields a text that is not empty, which makes ok() false for the echo.
  if (::pread(fd, out.data(), out.size(), 0) != size) out = "(unreadable)";
  return out;
}

}  // namespace

SelfCheckResult SelfCheck(std::string_view drawing) {
  SelfCheckResult result;
  const int echo_fd = ::memfd_create("orvin-prep-echo", MFD_CLOEXEC);
  const int error_fd = ::memfd_create("orvin-prep-errors", MFD_CLOEXEC);
  const int null_fd = ::memfd_create("orvin-prep-records", MFD_CLOEXEC);
  if (echo_fd < 0 || error_fd < 0 || null_fd < 0) {
    result.error = "self-check: no memory file";
    // Some of the three may have been opened, and only those are closed.
    for (int fd : {echo_fd, error_fd, null_fd}) {
      if (fd >= 0) ::close(fd);
    }
    return result;
  }
  {
    // The inner scope ends the streams before their files are read back and closed.
    RunStreams streams;
    GroupStore store;
    DosTextReader input;
    input.OpenString(drawing);
    streams.standard_output.AttachDescriptor(echo_fd, "standard output");
    streams.standard_error.AttachDescriptor(error_fd, "standard error");
    // Comments go to the current output, which is not the echo.
    streams.output_file.AttachDescriptor(null_fd, "records");
    streams.main_output = &streams.output_file;
    streams.current_output = &streams.output_file;
    Scanner scanner(input, store, streams);
    NoActions actions;
    Parser parser(scanner, actions, streams.standard_output, streams.standard_error, false);
    result.accepted = parser.Parse() == 0;
    (void)streams.standard_output.Flush();
    (void)streams.standard_error.Flush();
    (void)streams.output_file.Flush();
  }
  // Read only after the flushes above, or buffered text would be missing.
  result.echoed = Contents(echo_fd);
  result.error = Contents(error_fd);
  ::close(echo_fd);
  ::close(error_fd);
  ::close(null_fd);
  return result;
}

}  // namespace orvin::prep
