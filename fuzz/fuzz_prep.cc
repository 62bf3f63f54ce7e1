// Fuzz target: orvin-prep's whole normalization over any bytes. Whatever it
// writes must pass the converter's own scanner and parser (no line echoed, no
// syntax error), a second normalization must give the same bytes, and the
// entities spooled by the first pass must equal those of a second pass.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "prep/normalizer.h"
#include "prep/self_check.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "fuzz_prep: %s\n%s\n", what, detail.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using orvin::prep::NormalizeStatus;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const orvin::prep::RuleOptions options;
  std::string output;
  std::string error;
  orvin::prep::Report report;
  const NormalizeStatus status =
      orvin::prep::NormalizeText(input, options, false, &output, &report, &error);
  if (status != NormalizeStatus::kWritten) return 0;
  const orvin::prep::SelfCheckResult check = orvin::prep::SelfCheck(output);
  if (!check.accepted) Fail("the converter's parser refuses the output", check.error + output);
  if (!check.echoed.empty()) Fail("the converter's scanner echoes lines of the output", check.echoed);
  std::string again;
  orvin::prep::Report second;
  if (orvin::prep::NormalizeText(output, options, false, &again, &second, &error) !=
      NormalizeStatus::kWritten) {
    Fail("the output is not read back", error);
  }
  if (again != output) Fail("a second pass changes the output", output + "----\n" + again);
  std::string twice;
  orvin::prep::Report third;
  if (orvin::prep::NormalizeTextTwoPasses(input, options, false, &twice, &third, &error) !=
          NormalizeStatus::kWritten ||
      twice != output) {
    Fail("the spooled entities differ from a second pass", output + "----\n" + twice);
  }
  return 0;
}
