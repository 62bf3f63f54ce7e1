/*
 * Turns the argument list into a RunOptions and, when reading has to stop, into an outcome that
 * names the reason and the letter. ReadOptions walks the arguments once from left to right, and
 * the first one that stops it decides the outcome, while values stored before it stay in the
 * options. Nothing is printed during the walk: the caller passes the outcome to WriteOptionStop,
 * or calls WriteUsage or WriteVersion, with the writer of its choice.
 */
#include "driver/options.h"

#include <cstring>
#include <limits>

#include "scanner/value_conversion.h"

namespace orvin {
namespace {

/// Copies at most kOptionValueLength characters of `value`.
std::string CutValue(const char* value) {
  std::string text(value);
  if (text.size() > kOptionValueLength) text.resize(kOptionValueLength);
  return text;
}

/// The one long option that takes a value, written with it in one argument.
constexpr char kThreadsOption[] = "--threads=";

/// Reads the N of --threads=N: decimal digits only, 1 to kMostThreads.
bool ReadThreads(const char* text, int& threads) {
  // Without this check, "--threads=" would skip the loop and rely on the test for values below 1.
  if (*text == '\0') return false;
  int value = 0;
  for (; *text != '\0'; ++text) {
    if (*text < '0' || *text > '9') return false;
    value = 10 * value + (*text - '0');
    // Testing after each digit keeps the int from overflowing on long input: the largest value
    // reached is 10 * 1024 + 9 = 10249.
    if (value > kMostThreads) return false;
  }
  // Catches "0" and "000"; leading zeros are otherwise accepted, so "008" gives 8.
  if (value < 1) return false;
  threads = value;
  return true;
}

// Must agree with the inner switch of ReadOptions, whose default case treats every letter accepted
// here other than o and r as the text factor.
bool TakesValue(char letter) {
  switch (letter) {
    case 'o': case 'O': case 'r': case 'R': case 's': case 'S': return true;
    default: return false;
  }
}

}  // namespace

// A failed conversion and a real zero both give 0, so the caller cannot tell them apart.
float ReadTextFactor(const char* text) {
  float value = 0.0f;
  return ConvertReal(text, text + std::strlen(text), value) ? value : 0.0f;
}

OptionOutcome ReadOptions(int argc, const char* const* argv, RunOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    // note [long options]: only these two whole arguments and --threads=N;
    // any other argument that starts with "--" is the option letter '-'.
    if (std::strcmp(argument, "--help") == 0) return {OptionStatus::kHelp, '\0'};
    if (std::strcmp(argument, "--version") == 0) return {OptionStatus::kVersion, '\0'};
    // The "- 1" leaves out the terminating NUL, so ten characters are compared and "--threads=8"
    // leaves "8" to read.
    if (std::strncmp(argument, kThreadsOption, sizeof kThreadsOption - 1) == 0) {
      if (!ReadThreads(argument + sizeof kThreadsOption - 1, options.threads)) {
        return {OptionStatus::kBadThreads, '\0'};
      }
      continue;
    }
    if (argument[0] != kSwitchChar && argument[0] != '-') {
      // A later file name replaces an earlier one.
      options.input_path = argument;
      continue;
    }
    // Only the second character counts: -debug is d, -ofile takes the next
    // argument as its value.
    const char letter = argument[1];
    if (TakesValue(letter)) {
      if (i + 1 >= argc) return {OptionStatus::kMissingValue, letter};
      // The value is taken whatever it looks like: "-o --help" names an output file "--help".
      const char* value = argv[++i];
      switch (letter) {
        case 'o': case 'O': options.output_path = CutValue(value); break;
        case 'r': case 'R': options.response_path = CutValue(value); break;
        default: {
          const float factor = ReadTextFactor(value);
          options.text_factor = factor == 0.0f ? kDefaultTextFactor : factor;
          break;
        }
      }
      continue;
    }
    switch (letter) {
      case 'd': case 'D':
        ++options.debug_level;
        // "-d -d" reaches level 2 and turns on the parser trace, but "-dd" counts once.
        if (options.debug_level > 1) options.parser_trace = true;
        break;
      case 'l': case 'L':
        // The count stays at its maximum instead of overflowing.
        if (options.literal_mode < std::numeric_limits<int16_t>::max()) ++options.literal_mode;
        break;
      case '?':
        return {OptionStatus::kUsage, letter};
      default:
        return {OptionStatus::kUnknownOption, letter};
    }
  }
  return {OptionStatus::kRun, '\0'};
}

void WriteUsage(DosTextWriter& errors) {
  const char s = kSwitchChar;
  errors.Write("Usage:\nORVIN filename [");
  errors.Put(s);
  errors.Write("literal] ");
  errors.Write("[");
  errors.Put(s);
  errors.Write("debug] [");
  errors.Put(s);
  errors.Write("o outfile] [");
  errors.Put(s);
  errors.Write("r respfile] ");
  errors.Write("[");
  errors.Put(s);
  errors.Write("s text_factor]\n");
}

void WriteVersion(DosTextWriter& out) {
  out.Write("orvin 1.04\n");
  out.Write("Converts drawings in the ASCII DXF interchange format into Orvelle drawing records.\n");
}

void WriteOptionStop(const OptionOutcome& outcome, DosTextWriter& errors) {
  switch (outcome.status) {
    case OptionStatus::kRun:
    case OptionStatus::kHelp:
    case OptionStatus::kVersion:
      return;
    case OptionStatus::kUsage:
      break;
    case OptionStatus::kUnknownOption:
      // A lone "-" has the letter NUL, written as that byte.
      errors.Put('\n');
      errors.Put(outcome.letter);
      errors.Write(" is unknown option.\n");
      break;
    case OptionStatus::kMissingValue:
      errors.Write("Error: option ");
      errors.Put(outcome.letter);
      errors.Write(" needs a value.\n");
      break;
    case OptionStatus::kBadThreads:
      // The 1024 is plain text here and has to change together with kMostThreads.
      errors.Write("Error: --threads= needs a whole number from 1 to 1024.\n");
      break;
  }
  WriteUsage(errors);
}

}  // namespace orvin
