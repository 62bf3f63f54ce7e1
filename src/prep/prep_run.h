// One run of orvin-prep: the options, the first pass (the document and the
// analysis of the entities), the names of layers and blocks, then the
// inspections (--explain, --layers) or the second pass that writes the
// drawing to a temporary file beside OUTPUT, renamed into place when complete.
#pragma once

#include <cstddef>

namespace orvin::prep {

/// For tests: how the run hands the pairs read ahead on threads over, so
/// that small drawings fill every batch and every queue.
struct PrepKnobs {
  std::size_t batch_pairs = 0;  ///< pairs a batch; 0 keeps the default
  int cores = 0;                ///< the cores the default of --threads counts; 0 asks the system
};

/// The whole program: `argv` as main() receives it; the exit status.
[[nodiscard]] int RunPrepMain(int argc, const char* const* argv, const PrepKnobs& knobs = {});

}  // namespace orvin::prep
