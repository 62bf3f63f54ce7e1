// What reading a program's command line decided: run, show the help or the
// version and stop with status 0, or stop with a usage error (status 2).
// orvin-prep and orvin-view share it; the message of a usage error goes into
// the `std::string* error` that each option parser takes.
#pragma once

namespace orvin::platform {

enum class ParseOutcome { kRun, kHelp, kVersion, kUsageError };

}  // namespace orvin::platform
