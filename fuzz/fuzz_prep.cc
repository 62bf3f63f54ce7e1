// Fuzz target: orvin-prep's whole normalization over any bytes. Whatever it
// writes must pass the converter's own scanner and parser (no line echoed, no
// syntax error), a second normalization must give the same bytes, and the
// entities spooled by the first pass must equal those of a second pass.
// The input's length picks the options (ATTRIB mode, paper space, line ends,
// the explanation), so each input is read under one combination of them and
// no bytes of the drawing go to choosing it.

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
  using orvin::prep::AttribMode;
  using orvin::prep::NormalizeStatus;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t pick = size % 24;
  orvin::prep::RuleOptions options;
  options.attribs = pick % 3 == 0 ? AttribMode::kText : pick % 3 == 1 ? AttribMode::kNote : AttribMode::kDrop;
  options.keep_paper_space = pick / 3 % 2 == 1;
  const bool crlf = pick / 6 % 2 == 1;
  const bool explain = pick / 12 == 1;

  std::string output;
  std::string error;
  orvin::prep::Report report;
  report.set_explaining(explain);
  const NormalizeStatus status =
      orvin::prep::NormalizeText(input, options, crlf, &output, &report, &error);
  if (status != NormalizeStatus::kWritten) return 0;
  if (explain) (void)report.Explanation();
  (void)report.Json();
  const orvin::prep::SelfCheckResult check = orvin::prep::SelfCheck(output);
  if (!check.accepted) Fail("the converter's parser refuses the output", check.error + output);
  if (!check.echoed.empty()) Fail("the converter's scanner echoes lines of the output", check.echoed);
  std::string again;
  orvin::prep::Report second;
  if (orvin::prep::NormalizeText(output, options, crlf, &again, &second, &error) !=
      NormalizeStatus::kWritten) {
    Fail("the output is not read back", error);
  }
  if (again != output) Fail("a second pass changes the output", output + "----\n" + again);
  std::string twice;
  orvin::prep::Report third;
  if (orvin::prep::NormalizeTextTwoPasses(input, options, crlf, &twice, &third, &error) !=
          NormalizeStatus::kWritten ||
      twice != output) {
    Fail("the spooled entities differ from a second pass", output + "----\n" + twice);
  }
  return 0;
}
