/*
 * Gives a test its own directory for as long as an object lives, and reads and writes whole files
 * byte for byte. If the directory cannot be made, the path stays empty and the destructor removes
 * nothing.
 */
#include "support/support.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace orvin::testing {

ScratchDir::ScratchDir() {
  const char* base = std::getenv("TMPDIR");
  // mkdtemp overwrites the X's in place, so the pattern must be a writable string.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/orvin-test-XXXXXX";
  if (char* made = ::mkdtemp(pattern.data())) path_ = made;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchDir::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace orvin::testing
