// Runs of the real binary as people and scripts meet it: two conversions at
// once in one directory.

#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "driver/child_process.h"
#include "support/support.h"

namespace orvin::testing {
namespace {

std::string Pair(const std::string& code_line, const std::string& value) {
  return code_line + "\n" + value + "\n";
}

/// The lines of `text` (CR LF ends).
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2) {
    lines.push_back(text.substr(from, end - from));
  }
  return lines;
}

// Both runs find the same first free numbers at their start, so they reach
// for the same names; each symbol must still land whole in a file of its own.
// Run k's SOLID i is `k` wide and `i + 1` high, so every outline shows whose
// it is.
TEST(Sessions, TwoRunsInOneDirectoryKeepEverySymbolFile) {
  constexpr int kSolids = 999;
  const ScratchDir dir;
  for (int k = 1; k <= 2; ++k) {
    std::string dxf = Pair("  0", "SECTION") + Pair("  2", "ENTITIES");
    for (int i = 0; i < kSolids; ++i) {
      const std::string w = std::to_string(k);
      const std::string h = std::to_string(i + 1);
      dxf += Pair("  0", "SOLID") + Pair(" 10", "0") + Pair(" 20", "0") + Pair(" 11", w) +
             Pair(" 21", "0") + Pair(" 12", "0") + Pair(" 22", h) + Pair(" 13", w) +
             Pair(" 23", h);
    }
    dxf += Pair("  0", "ENDSEC") + Pair("  0", "EOF");
    WriteFile(dir.File("run" + std::to_string(k) + ".dxf"), dxf);
  }
  ChildResult results[2];
  {
    std::thread first([&] { results[0] = RunOrvin(dir.path(), {"run1.dxf"}); });
    std::thread second([&] { results[1] = RunOrvin(dir.path(), {"run2.dxf"}); });
    first.join();
    second.join();
  }

  std::set<std::string> placed;
  for (int k = 1; k <= 2; ++k) {
    const ChildResult& result = results[k - 1];
    SCOPED_TRACE("run " + std::to_string(k));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.standard_error, kBannerLine);
    const std::vector<std::string> records = Lines(result.standard_output);
    ASSERT_EQ(records.size(), static_cast<std::size_t>(kSolids));
    for (int i = 0; i < kSolids; ++i) {
      const std::string& record = records[static_cast<std::size_t>(i)];
      const std::string head = "m 0 0 0 1 0 0 ";
      const std::string tail = " 0 0 0. 0";
      ASSERT_EQ(record.substr(0, head.size()), head) << record;
      ASSERT_EQ(record.substr(record.size() - tail.size()), tail) << record;
      const std::string name = record.substr(head.size(), record.size() - head.size() - tail.size());
      EXPECT_TRUE(placed.insert(name).second) << name << " placed twice";
      const std::string w = std::to_string(k * 1000);
      const std::string h = std::to_string((i + 1) * 1000);
      EXPECT_EQ(ReadFile(dir.File(name)),
                Dos("# " + name + "\n" +                       //
                    "l 0 0 0 " + w + " 0 0 0\n" +              // corner 1 to 2
                    "l 0 " + w + " 0 " + w + " " + h + " 0 0\n" +  // 2 to 4
                    "l 0 0 " + h + " " + w + " " + h + " 0 0\n" +  // 3 to 4
                    "l 0 0 " + h + " 0 0 0 0\n" +              // 3 to 1
                    "f 0\n"))
          << name;
    }
  }
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    files.insert(entry.path().filename().string());
  }
  files.erase("run1.dxf");
  files.erase("run2.dxf");
  EXPECT_EQ(files, placed);
}

}  // namespace
}  // namespace orvin::testing
