// One run of the converter: the options, the main output and the input, the
// first free symbol numbers, and either the lexer-trace listing or the parse.
// A Run owns all of its state, so runs can follow each other in one process;
// every way out, normal or not, goes back through Execute() and its closing.
#pragma once

#include <cstdint>
#include <memory>

#include "convert/convert_context.h"
#include "convert/converter.h"
#include "driver/options.h"
#include "platform/console.h"
#include "platform/replacement_file.h"
#include "platform/run_streams.h"
#include "platform/text_reader.h"
#include "scanner/group_store.h"
#include "scanner/scanner.h"

namespace orvin {

/// Where a run's standard streams and console come from.
struct RunEnvironment {
  int standard_input = 0;
  int standard_output = 1;
  int standard_error = 2;
  /// Whether the console may be the controlling terminal.
  bool use_terminal = true;
  /// The cores that the default of --threads counts; 0 asks the system.
  int cores = 0;
  /// For tests: bytes per chunk and chunks held at once when the conversion
  /// runs on threads, so that small drawings cross many seams and fill every
  /// queue; 0 keeps the defaults.
  uint32_t chunk_bytes = 0;
  int queue_slots = 0;
};

/// A single run over one command line; Execute() is called once.
class Run {
 public:
  explicit Run(const RunEnvironment& environment);
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  /// Runs the command line (argv[0] is the program name) and returns the exit status.
  [[nodiscard]] int Execute(int argc, const char* const* argv);

 private:
  /// The standard streams, attached to the environment's descriptors.
  struct StandardStreams {
    explicit StandardStreams(const RunEnvironment& environment);
    RunStreams streams;
  };

  /// The run's steps up to the end of the work; returns the status so far.
  [[nodiscard]] int Steps(int argc, const char* const* argv);
  /// Opens the MainOutput (the o file, under a temporary name until the run
  /// ends; else standard output); false after its message.
  [[nodiscard]] bool OpenMainOutput();
  /// Opens the input file; 0 when open, 1 after its message.
  [[nodiscard]] int16_t OpenInput();
  /// Parses the input, scanned on threads when the options and the input allow.
  [[nodiscard]] int Parse();
  /// Returns the parse's status; after a syntax error in a drawing of a
  /// later release (the parse stopped at `last_pair`), writes the hint that
  /// leads to orvin-prep.
  [[nodiscard]] int AfterParse(int status, const char* last_pair);
  /// Closes every stream and turns lost output into its message and status 1.
  [[nodiscard]] int Close(int status);

  const RunEnvironment environment_;
  StandardStreams standard_;
  RunStreams& streams_;
  RunOptions options_;
  GroupStore store_;
  DosTextReader input_;
  ReplacementFile main_file_;
  std::unique_ptr<Console> console_;
  ConvertContext context_;
  Converter converter_;
  Scanner scanner_;
  bool executed_ = false;
};

/// The program: one Run over the process's own streams.
[[nodiscard]] int RunMain(int argc, char** argv);

}  // namespace orvin
