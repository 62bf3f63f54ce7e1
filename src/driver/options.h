// The command line of one run: the option letters d, l, o, r, s and ?, their
// values, the input file name, and the whole arguments --help and --version. Reading the arguments opens nothing; a
// stop (usage asked for, an unknown letter, a missing value) is returned with
// its letter so that the run writes the message and ends with status 1.
#pragma once

#include <cstdint>
#include <string>

#include "convert/convert_options.h"
#include "platform/text_writer.h"

namespace orvin {

/// The character that introduces options besides '-'; this platform has none
/// of its own, so it is '-' too (absolute paths stay file names).
inline constexpr char kSwitchChar = '-';

/// The option values of one run: those the conversion reads, and the driver's own.
struct RunOptions : ConvertOptions {
  std::string input_path;
  std::string output_path;
  /// Number of d options: exactly one is lexer-trace mode.
  int debug_level = 0;
  /// --threads=N: the threads of the conversion; 0 for the machine's cores.
  int threads = 0;
};

/// How option reading ended.
enum class OptionStatus {
  kRun,            ///< every argument read; the run goes on
  kUsage,          ///< the ? option
  kUnknownOption,  ///< a letter not in the table (the NUL of a lone "-" included)
  kMissingValue,   ///< o, r or s as the last argument
  kHelp,           ///< the argument --help: the usage text on standard output
  kVersion,        ///< the argument --version: the version on standard output
  kBadThreads,     ///< --threads= with no whole number from 1 to kMostThreads
};

/// The most threads that --threads may ask for.
inline constexpr int kMostThreads = 1024;

/// The end of option reading, with the letter that stopped it.
struct OptionOutcome {
  OptionStatus status = OptionStatus::kRun;
  char letter = '\0';
};

/// Reads argv[1..argc-1] into `options` (which starts from its defaults).
[[nodiscard]] OptionOutcome ReadOptions(int argc, const char* const* argv, RunOptions& options);

/// The s option's number: a leading decimal number, 0 when there is none.
[[nodiscard]] float ReadTextFactor(const char* text);

/// Writes the usage text, in its three pieces, to `errors`.
void WriteUsage(DosTextWriter& errors);
/// Writes the program's name and version and what it converts.
void WriteVersion(DosTextWriter& out);
/// Writes the message of a stopped option reading, then the usage text.
void WriteOptionStop(const OptionOutcome& outcome, DosTextWriter& errors);

}  // namespace orvin
