// How many threads a conversion takes and what each does: the machine's
// cores (those the process may run on), whether the input can be read ahead
// on threads, and the shape of the scanning stage for a number of threads.
#pragma once

#include "pipeline/parallel_scanner.h"

namespace orvin {

/// The cores that the process may run on; at least 1.
[[nodiscard]] int MachineCores();

/// Whether `fd` is a plain file, which threads may read ahead of the parse.
[[nodiscard]] bool IsPlainFile(int fd);

/// The stages of a conversion on `threads` threads in all (at least 2): the
/// parse has one; from three on, the output (every write, in order) has one;
/// of the rest, a third (up to three) format the records' numbers ahead of
/// the output, and the others scan, up to a bound that keeps the memory of
/// the chunks in flight within a few MiB.
struct ThreadPlan {
  ScanShape scan;
  bool output_thread = false;
  int formatters = 0;
};
[[nodiscard]] ThreadPlan PlanThreads(int threads);

}  // namespace orvin
