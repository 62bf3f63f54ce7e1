// Fuzz target: the scanner alone, in lexer-trace mode, over the input bytes
// held in memory. The listing, the copied lines and the comments go nowhere.
// Afterwards the scanner must keep reporting the end of the input, and every
// text of the GroupStore must still be terminated within its slot. The
// streams are only buffers, so one set serves every input.

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "driver/lexer_trace.h"
#include "platform/run_streams.h"
#include "platform/text_reader.h"
#include "scanner/group_store.h"
#include "scanner/scanner.h"

namespace {

int null_fd = -1;
orvin::RunStreams* streams = nullptr;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_scanner: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null_fd < 0) Fail("cannot open /dev/null");
  streams = new orvin::RunStreams;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  orvin::GroupStore store;
  orvin::DosTextReader input;
  input.OpenString(std::string_view(reinterpret_cast<const char*>(data), size));
  streams->standard_output.AttachDescriptor(null_fd, "standard output");
  streams->standard_error.AttachDescriptor(null_fd, "standard error");
  streams->current_output = &streams->standard_output;
  orvin::Scanner scanner(input, store, *streams);

  orvin::RunLexerTrace(scanner, store, streams->standard_output);
  if (!scanner.input_ended()) Fail("the listing ended before the input");
  for (int call = 0; call < 2; ++call) {
    if (scanner.yylex() != 0) Fail("a token after the end of the input");
  }
  if (::strnlen(store.last_line, sizeof store.last_line) == sizeof store.last_line) {
    Fail("last_line is not terminated");
  }
  for (const char* slot : store.text) {
    if (::strnlen(slot, orvin::GroupStore::kTextSlotSize) == orvin::GroupStore::kTextSlotSize) {
      Fail("a text slot is not terminated");
    }
  }
  (void)streams->standard_output.Close();
  (void)streams->standard_error.Close();
  return 0;
}
