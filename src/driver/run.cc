#include "driver/run.h"

namespace orvin {

int Run::Execute(int, const char* const*) { return 1; }

int RunMain(int argc, char** argv) {
  Run run(RunEnvironment{});
  return run.Execute(argc, argv);
}

}  // namespace orvin
