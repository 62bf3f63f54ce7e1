// The command line of orvin-prep: GNU-style long options (getopt_long, from
// one table of options and a table of words for each enumerated one), "-"
// for standard input or output, and the usage text of --help.
#pragma once

#include <cstdint>
#include <string>

#include "platform/parse_outcome.h"
#include "prep/rule_engine.h"

namespace orvin::prep {

/// What --report asks for.
enum class ReportForm : uint8_t { kNone, kText, kJson };

/// What --template-numbers asks for: the number each line of the response
/// template answers with: 0 on every line (to edit), 1 to n in table order,
/// or the layer's DXF colour number.
enum class TemplateNumbers : uint8_t { kZero, kOrder, kColour };

/// The options of one run.
struct PrepOptions {
  std::string input;             ///< "-" for standard input
  std::string output = "-";      ///< "-" for standard output
  std::string response_template; ///< empty when not asked for
  TemplateNumbers template_numbers = TemplateNumbers::kZero;
  bool strict = false;           ///< a repair of the input stops the run
  ReportForm report = ReportForm::kNone;
  bool explain = false;
  bool layers = false;
  bool crlf = false;
  int threads = 0;       ///< --threads=N; 0 for the machine's cores
  bool help = false;     ///< asked for; the parse outcome tells what runs
  bool version = false;  ///< asked for; the parse outcome tells what runs
  RuleOptions rules;
};

/// Reads the arguments (without the program name): what the run is to do,
/// with `*error` set on a usage error.
[[nodiscard]] platform::ParseOutcome ParsePrepOptions(int argc, const char* const* argv,
                                                      PrepOptions* options, std::string* error);

/// The text of --help.
const char* PrepUsage();

}  // namespace orvin::prep
