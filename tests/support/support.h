// Helpers shared by the test binaries.
#pragma once

#include <string>
#include <vector>

namespace orvin::testing {

/// A fresh empty directory under the system's temporary directory, removed
/// with its contents when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  [[nodiscard]] const std::string& path() const { return path_; }
  /// The path of a file inside the directory.
  [[nodiscard]] std::string File(const std::string& name) const { return path_ + "/" + name; }
  /// The names that stand in the directory, sorted.
  [[nodiscard]] std::vector<std::string> Names() const;

 private:
  std::string path_;
};

/// The whole content of a file ("" when it does not exist).
[[nodiscard]] std::string ReadFile(const std::string& path);
/// Writes the bytes as the whole file.
void WriteFile(const std::string& path, const std::string& bytes);

}  // namespace orvin::testing
