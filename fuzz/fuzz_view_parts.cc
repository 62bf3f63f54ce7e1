// Fuzz target of orvin-view's walk in parts: the input is written out as
// record files (the main file, then any number of further files, each after
// a line "@@NAME" as in fuzz_view) into a scratch directory, and drawn as SVG
// and as a small PNG twice: in one piece on one thread, and on four threads
// in parts of a few bytes. The two must agree byte for byte in the picture,
// the messages and the exit status.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "view/drawing_walker.h"
#include "view/view_run.h"

namespace {

std::string scratch;                 // the directory the files go into
std::vector<std::string> written;    // what the last input wrote there

// A name that stays inside the scratch directory and is no dot file.
bool SafeName(std::string_view name) {
  if (name.empty() || name.size() > 64 || name.front() == '.') return false;
  for (const char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return name != "out.svg" && name != "out.png";
}

void WriteFile(const std::string& name, std::string_view bytes) {
  const std::string path = scratch + "/" + name;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  written.push_back(path);
}

// Writes the files of one input, the main file as main.orv.
void WriteFiles(std::string_view input) {
  for (const std::string& path : written) ::unlink(path.c_str());
  written.clear();
  std::string name = "main.orv";
  std::size_t begin = 0;
  while (begin <= input.size()) {
    const std::size_t marker = input.find("\n@@", begin);
    const std::size_t end = marker == std::string_view::npos ? input.size() : marker + 1;
    if (SafeName(name)) WriteFile(name, input.substr(begin, end - begin));
    if (marker == std::string_view::npos) break;
    const std::size_t name_end = input.find('\n', marker + 3);
    name = std::string(input.substr(
        marker + 3, name_end == std::string_view::npos ? std::string_view::npos : name_end - marker - 3));
    if (!name.empty() && name.back() == '\r') name.pop_back();
    if (name_end == std::string_view::npos) break;
    begin = name_end + 1;
  }
}

std::string ReadAll(int fd) {
  std::string bytes;
  char buffer[65536];
  ::lseek(fd, 0, SEEK_SET);
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

struct Outcome {
  int status = -1;
  std::string picture;
  std::string messages;
  bool operator==(const Outcome&) const = default;
};

Outcome Draw(const std::string& output, const char* threads) {
  const std::string main = scratch + "/main.orv";
  const char* argv[] = {"orvin-view", main.c_str(), "-o",          output.c_str(),
                        threads,      "--size",     "64x48",       "--max-records",
                        "2000",       nullptr};
  const int out_fd = ::memfd_create("stdout", MFD_CLOEXEC);
  const int err_fd = ::memfd_create("stderr", MFD_CLOEXEC);
  orvin::view::DiskRecordFiles files;
  Outcome outcome;
  outcome.status = orvin::view::RunView(9, argv, files, out_fd, err_fd);
  outcome.messages = ReadAll(err_fd);
  ::close(out_fd);
  ::close(err_fd);
  const int picture_fd = ::open(output.c_str(), O_RDONLY | O_CLOEXEC);
  if (picture_fd >= 0) {
    outcome.picture = ReadAll(picture_fd);
    ::close(picture_fd);
    ::unlink(output.c_str());
  }
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/fuzz_view_parts.XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("fuzz_view_parts: mkdtemp");
    std::abort();
  }
  scratch = pattern;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // The input's length picks the part size, so that the seeds of fuzz_view
  // serve as they are.
  const std::string part_bytes = std::to_string(1 + size % 48);
  WriteFiles(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const char* extension : {"svg", "png"}) {
    const std::string output = scratch + "/out." + extension;
    ::unsetenv("ORVIN_VIEW_PART_BYTES");
    const Outcome whole = Draw(output, "--threads=1");
    ::setenv("ORVIN_VIEW_PART_BYTES", part_bytes.c_str(), 1);
    const Outcome parted = Draw(output, "--threads=4");
    ::unsetenv("ORVIN_VIEW_PART_BYTES");
    if (!(parted == whole)) {
      std::fprintf(stderr, "fuzz_view_parts: %s in parts of %s bytes differs: status %d against %d\n",
                   extension, part_bytes.c_str(), parted.status, whole.status);
      std::abort();
    }
  }
  return 0;
}
