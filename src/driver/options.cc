#include "driver/options.h"

#include <cctype>
#include <cstdlib>
#include <limits>

namespace orvin {
namespace {

/// Copies at most kOptionValueLength characters of `value`.
std::string CutValue(const char* value) {
  std::string text(value);
  if (text.size() > kOptionValueLength) text.resize(kOptionValueLength);
  return text;
}

bool TakesValue(char letter) {
  switch (letter) {
    case 'o': case 'O': case 'r': case 'R': case 's': case 'S': return true;
    default: return false;
  }
}

}  // namespace

float ReadTextFactor(const char* text) {
  // The longest prefix of the form: white space, sign, digits with an
  // optional point, and an exponent only when it has digits. Anything else
  // (inf, nan, hexadecimal) is no number.
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  const char* start = p;
  if (*p == '+' || *p == '-') ++p;
  int digits = 0;
  while (std::isdigit(static_cast<unsigned char>(*p))) ++p, ++digits;
  if (*p == '.') {
    ++p;
    while (std::isdigit(static_cast<unsigned char>(*p))) ++p, ++digits;
  }
  if (digits == 0) return 0.0f;
  if (*p == 'e' || *p == 'E') {
    const char* q = p + 1;
    if (*q == '+' || *q == '-') ++q;
    if (std::isdigit(static_cast<unsigned char>(*q))) {
      while (std::isdigit(static_cast<unsigned char>(*q))) ++q;
      p = q;
    }
  }
  const std::string number(start, p);
  return std::strtof(number.c_str(), nullptr);
}

OptionOutcome ReadOptions(int argc, const char* const* argv, RunOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (argument[0] != kSwitchChar && argument[0] != '-') {
      options.input_path = argument;
      continue;
    }
    // Only the second character counts: -debug is d, -ofile takes the next
    // argument as its value.
    const char letter = argument[1];
    if (TakesValue(letter)) {
      if (i + 1 >= argc) return {OptionStatus::kMissingValue, letter};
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
        if (options.debug_level > 1) options.parser_trace = true;
        break;
      case 'l': case 'L':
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

void WriteOptionStop(const OptionOutcome& outcome, DosTextWriter& errors) {
  switch (outcome.status) {
    case OptionStatus::kRun:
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
  }
  WriteUsage(errors);
}

}  // namespace orvin
