// One run of orvin-prep: the options, the first pass (the document and the
// analysis of the entities), the names of layers and blocks, then the
// inspections (--explain, --layers) or the second pass that writes the
// drawing to a temporary file beside OUTPUT, renamed into place when complete.
#pragma once

namespace orvin::prep {

/// The whole program: `argv` as main() receives it; the exit status.
[[nodiscard]] int RunPrepMain(int argc, const char* const* argv);

}  // namespace orvin::prep
