/*
 * Checks FirstFreeNumber against entries created in a scratch directory; the function is given
 * only a bare prefix, so each test first makes that directory the current one through InDirectory.
 */
#include "driver/symbol_numbers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "support/support.h"

namespace orvin {
namespace {

using testing::ScratchDir;
using testing::WriteFile;

/// Makes the scratch directory the current one for the test's length.
class InDirectory {
 public:
  explicit InDirectory(const std::string& path) {
    // With a null buffer getcwd allocates the result, so it is copied and then freed here; if the
    // call fails, the destructor goes to the root instead.
    char* here = ::getcwd(nullptr, 0);
    previous_ = here ? here : "/";
    std::free(here);
    EXPECT_EQ(::chdir(path.c_str()), 0);
  }
  ~InDirectory() { (void)::chdir(previous_.c_str()); }

 private:
  std::string previous_;
};

TEST(FirstFreeNumber, SkipsExistingFilesAndDirectories) {
  ScratchDir dir;
  // Declared after dir, so it is destroyed first and the process leaves the scratch directory
  // before dir goes away.
  InDirectory inside(dir.path());
  EXPECT_EQ(FirstFreeNumber("SOLID"), 0);

  WriteFile(dir.File("SOLID.000"), "");
  WriteFile(dir.File("SOLID.001"), "");
  WriteFile(dir.File("SOLID.002"), "");
  WriteFile(dir.File("SOLID.004"), "");  // past the gap: not reached
  ASSERT_EQ(::mkdir(dir.File("TRACE.000").c_str(), 0755), 0);
  WriteFile(dir.File("SOLID.3"), "");    // not the three-digit name
  EXPECT_EQ(FirstFreeNumber("SOLID"), 3);
  EXPECT_EQ(FirstFreeNumber("TRACE"), 1);
}

TEST(FirstFreeNumber, GoesPastThreeDigits) {
  ScratchDir dir;
  InDirectory inside(dir.path());
  char name[32];
  // Takes up TRACE.000 to TRACE.999, so the next free number needs a fourth digit.
  for (int n = 0; n < 1000; ++n) {
    std::snprintf(name, sizeof name, "TRACE.%03d", n);
    WriteFile(dir.File(name), "");
  }
  EXPECT_EQ(FirstFreeNumber("TRACE"), 1000);
  WriteFile(dir.File("TRACE.1000"), "");
  EXPECT_EQ(FirstFreeNumber("TRACE"), 1001);
}

}  // namespace
}  // namespace orvin
