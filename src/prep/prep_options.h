// The command line of orvin-prep: GNU-style long options, "-" for standard
// input or output, and the usage text of --help.
#pragma once

#include <string>

#include "prep/rule_engine.h"

namespace orvin::prep {

/// What --report asks for.
enum class ReportForm : uint8_t { kNone, kText, kJson };

/// The options of one run.
struct PrepOptions {
  std::string input;             ///< "-" for standard input
  std::string output = "-";      ///< "-" for standard output
  std::string response_template; ///< empty when not asked for
  ReportForm report = ReportForm::kNone;
  bool explain = false;
  bool layers = false;
  bool crlf = false;
  bool help = false;
  bool version = false;
  RuleOptions rules;
};

/// Reads the arguments (without the program name); false with `*error` set
/// on a usage error.
[[nodiscard]] bool ParsePrepOptions(int argc, const char* const* argv, PrepOptions* options,
                                    std::string* error);

/// The text of --help.
const char* PrepUsage();

}  // namespace orvin::prep
