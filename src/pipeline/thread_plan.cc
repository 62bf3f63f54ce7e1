#include "pipeline/thread_plan.h"

#include <sched.h>
#include <sys/stat.h>

#include <algorithm>

namespace orvin {
namespace {

/// Scanning threads at most: past this the parse, not the scan, sets the pace.
constexpr int kMostScanners = 6;
/// Formatting threads at most: three keep ahead of the output thread.
constexpr int kMostFormatters = 3;

}  // namespace

int MachineCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return std::max(CPU_COUNT(&set), 1);
}

bool IsPlainFile(int fd) {
  struct stat info;
  return fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

ThreadPlan PlanThreads(int threads) {
  ThreadPlan plan;
  plan.output_thread = threads >= 3;
  const int rest = threads - (plan.output_thread ? 2 : 1);
  plan.formatters = plan.output_thread ? std::min(rest / 3, kMostFormatters) : 0;
  plan.scan.threads = std::clamp(rest - plan.formatters, 1, kMostScanners);
  // Each scanner holds one chunk; the parse holds one and the one before it.
  plan.scan.slots = plan.scan.threads + 2;
  return plan;
}

}  // namespace orvin
