// One run of the converter: the options, the main output and the input, the
// first free symbol numbers, and either the lexer-trace listing or the parse.
// A Run owns all of its state, so runs can follow each other in one process.
#pragma once

namespace orvin {

/// Where a run's standard streams and console come from.
struct RunEnvironment {
  int standard_input = 0;
  int standard_output = 1;
  int standard_error = 2;
  /// Whether the console may be the controlling terminal.
  bool use_terminal = true;
};

/// A single run over one command line.
class Run {
 public:
  explicit Run(const RunEnvironment& environment) : environment_(environment) {}

  /// Runs the command line (argv[0] is the program name) and returns the exit status.
  [[nodiscard]] int Execute(int argc, const char* const* argv);

 private:
  RunEnvironment environment_;
};

/// The program: one Run over the process's own streams.
[[nodiscard]] int RunMain(int argc, char** argv);

}  // namespace orvin
