// The self-check: runs the converter's own scanner and parser over an output,
// in process, with actions that do nothing, and says whether any line would
// be echoed (a line that forms no pair) or the parse would stop.
#pragma once

#include <string>
#include <string_view>

namespace orvin::prep {

/// What the converter's scanner and parser made of a drawing.
struct SelfCheckResult {
  bool accepted = false;  ///< the parse reached the end without a syntax error
  std::string echoed;     ///< what the scanner copied to standard output
  std::string error;      ///< the parser's message
  [[nodiscard]] bool ok() const { return accepted && echoed.empty(); }
};

/// Scans and parses `drawing` as the converter would.
[[nodiscard]] SelfCheckResult SelfCheck(std::string_view drawing);

}  // namespace orvin::prep
