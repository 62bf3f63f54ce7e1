#include "driver/run.h"

#include <unistd.h>

#include <cassert>

#include "driver/lexer_trace.h"
#include "driver/later_release.h"
#include "driver/symbol_numbers.h"
#include "parser/parser.h"
#include "pipeline/ordered_actions.h"
#include "pipeline/parallel_scanner.h"
#include "pipeline/thread_plan.h"
#include "platform/file_system.h"

namespace orvin {
namespace {

constexpr const char* kBanner = "ORVELLE DXF file reader, Version 1.04\n";

/// The output queue's blocks under the test shape: a few calls each.
constexpr std::size_t kTinyOutputBlock = 128;

/// Writes "Error: <before><name><after>" to `errors`.
void WriteError(DosTextWriter& errors, const char* before, const std::string& name,
                const char* after) {
  errors.Write("Error: ");
  errors.Write(before);
  errors.Write(name);
  errors.Write(after);
}

}  // namespace

Run::StandardStreams::StandardStreams(const RunEnvironment& environment) {
  streams.standard_input.AttachDescriptor(environment.standard_input);
  streams.standard_output.AttachDescriptor(environment.standard_output, "standard output");
  streams.standard_error.AttachDescriptor(environment.standard_error, "standard error");
  // On a terminal each message shows when it is written, in order with the
  // console texts, as from an unbuffered standard error.
  streams.standard_error.set_flush_at_line_end(::isatty(environment.standard_error) == 1);
}

Run::Run(const RunEnvironment& environment)
    : environment_(environment),
      standard_(environment),
      streams_(standard_.streams),
      console_(OpenConsole(streams_, environment.use_terminal)),
      context_(store_, streams_, options_, *console_),
      converter_(context_),
      scanner_(input_, store_, streams_) {}

int Run::Execute(int argc, const char* const* argv) {
  assert(!executed_ && "a Run is one run: make a new one for the next");
  executed_ = true;
  return Close(Steps(argc, argv));
}

int Run::Steps(int argc, const char* const* argv) {
  DosTextWriter& errors = streams_.standard_error;
  // Reading the arguments writes and opens nothing, so --help and --version
  // can answer on standard output alone, without the banner.
  const OptionOutcome outcome = ReadOptions(argc, argv, options_);
  if (outcome.status == OptionStatus::kHelp) {
    WriteUsage(streams_.standard_output);
    return 0;
  }
  if (outcome.status == OptionStatus::kVersion) {
    WriteVersion(streams_.standard_output);
    return 0;
  }
  errors.Write(kBanner);
  if (outcome.status != OptionStatus::kRun) {
    WriteOptionStop(outcome, errors);
    return 1;
  }
  if (options_.input_path.empty()) {
    errors.Write("Error: need an input file name.\n");
    WriteUsage(errors);
    return 1;
  }
  // The input opens first, so that a run whose input does not open leaves
  // every file as it was.
  if (OpenInput() != 0) return 1;
  context_.input_file = IdentifyFile(options_.input_path);
  if (!OpenMainOutput()) return 1;
  // A response file named with -r is the user's, read in this run or not: no
  // block file may replace it. The dialogue names the one it reads or writes.
  if (!options_.response_path.empty()) {
    context_.response_file = IdentifyFile(options_.response_path);
  }

  converter_.SetFirstSymbolNumbers(FirstFreeNumber("SOLID"), FirstFreeNumber("TRACE"));

  if (options_.debug_level == 1) {
    RunLexerTrace(scanner_, store_, streams_.standard_output);
    return 0;
  }
  return Parse();
}

int Run::Parse() {
  const int threads = options_.threads != 0 ? options_.threads
                      : environment_.cores != 0 ? environment_.cores
                                                : MachineCores();
  // One thread, or an input that is no plain file (a pipe, a device), keeps
  // the scanner on the parse's own thread.
  if (threads <= 1 || !IsPlainFile(input_.descriptor())) {
    Parser parser(scanner_, converter_, streams_.standard_output, streams_.standard_error,
                  options_.parser_trace);
    return AfterParse(parser.Parse(), scanner_.last_line());
  }
  const ThreadPlan plan = PlanThreads(threads);
  ScanShape shape = plan.scan;
  DeferredOutput::Shape output_shape;
  output_shape.formatters = plan.formatters;
  output_shape.blocks = plan.formatters + 4;
  if (environment_.chunk_bytes != 0) shape.chunk_bytes = environment_.chunk_bytes;
  if (environment_.queue_slots != 0) {
    shape.slots = environment_.queue_slots;
    output_shape.block_bytes = kTinyOutputBlock;
    output_shape.blocks = environment_.queue_slots;
    output_shape.formatters = plan.output_thread ? 1 : 0;
  }
  ParallelScanner tokens(input_.descriptor(), store_, streams_, shape);
  DeferredOutput output(output_shape);
  OrderedActions ordered(converter_, output);
  if (plan.output_thread) {
    output.Adopt(streams_.standard_output);
    output.Adopt(streams_.standard_error);
    if (main_file_.is_open()) output.Adopt(main_file_.writer());
    output.Start();
  }
  Parser parser(tokens, plan.output_thread ? static_cast<ActionSink&>(ordered) : converter_,
                streams_.standard_output, streams_.standard_error, options_.parser_trace);
  const int status = parser.Parse();
  output.Finish();
  tokens.Stop();
  return AfterParse(status, tokens.last_line());
}

int Run::AfterParse(int status, const char* last_pair) {
  // A stop of the conversion's own has told its reason; a syntax error in a
  // drawing of a later release also says what to do about it (note [release
  // after the error]). Only a plain file, still the input, is read again.
  if (status != 0 && !converter_.stopped() &&
      (NamesLaterRelease(last_pair) ||
       (IsPlainFile(input_.descriptor()) &&
        IdentifyFile(options_.input_path) == context_.input_file &&
        HeaderOfLaterRelease(options_.input_path)))) {
    streams_.standard_error.Write(kLaterReleaseHint);
  }
  return status;
}

bool Run::OpenMainOutput() {
  streams_.main_output = &streams_.standard_output;
  if (!options_.output_path.empty()) {
    const std::string& path = options_.output_path;
    // note [o never empties the input]: the input is open by now, and the o
    // name is compared with it by device and inode before the o file is
    // started, so links and other spellings of the input are caught too.
    if (IdentifyFile(path) == context_.input_file) {
      WriteError(streams_.standard_error, "", path, " is the input file.\n");
      return false;
    }
    // The response file may be about to be read or written; it is never the
    // drawing's file, even when neither exists yet.
    if (!options_.response_path.empty() && SameFile(path, options_.response_path)) {
      WriteError(streams_.standard_error, "", path, " is the response file.\n");
      return false;
    }
    // Until the run ends, the name shows the file that was there before; no
    // block or symbol file may take it meanwhile.
    context_.output_target = IdentifyFile(path);
    context_.output_location = LocateFile(path);
    if (!main_file_.Open(path)) {
      WriteError(streams_.standard_error, "couldn't open ", path, " for write.\n");
      return false;
    }
    context_.output_file = IdentifyDescriptor(main_file_.writer().descriptor());
    streams_.main_output = &main_file_.writer();
  } else {
    // Standard output redirected into a file of the working directory is
    // guarded like an o file: no block or symbol file may empty it.
    context_.output_file = IdentifyDescriptor(streams_.standard_output.descriptor());
  }
  streams_.current_output = streams_.main_output;
  return true;
}

int16_t Run::OpenInput() {
  if (!input_.OpenFile(options_.input_path)) {
    WriteError(streams_.standard_error, "couldn't open ", options_.input_path, " for read.\n");
    return 1;
  }
  return 0;
}

int Run::Close(int status) {
  DosTextWriter& errors = streams_.standard_error;
  // A parse that stopped inside a block leaves its block file open.
  if (!converter_.Finish()) status = 1;
  streams_.current_output = streams_.main_output;
  // The o file takes its name at every end, after an error too, so that the
  // records written before the error stand under it; only lost writes leave
  // the file that was there before.
  if (main_file_.is_open()) {
    const std::string name = main_file_.writer().name();
    if (!main_file_.Commit()) {
      WriteLostOutputMessage(errors, name);
      status = 1;
    }
  }
  if (!streams_.standard_output.Close()) {
    WriteLostOutputMessage(errors, "standard output");
    status = 1;
  }
  input_.Close();
  streams_.standard_input.Close();
  // Standard error goes last, so that every message above reaches it.
  if (!errors.Close()) status = 1;
  return status;
}

int RunMain(int argc, char** argv) {
  ReserveStandardDescriptors();
  Run run(RunEnvironment{});
  return run.Execute(argc, argv);
}

}  // namespace orvin
