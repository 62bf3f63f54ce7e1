/*
 * Calls RunView inside the test process and hands back its status and everything it wrote.
 * RecordDir::Run puts the scratch directory's path into the arguments, then RecordDirRunner::Run
 * builds argv, passes two scratch files as output descriptors and reads them back after the call.
 * DrawingElement cuts the picture out of that text for exact comparison.
 */
#include "view_test_support.h"

#include <fcntl.h>
#include <unistd.h>

#include "view/drawing_walker.h"
#include "view/view_run.h"

namespace orvin::view::testing {
namespace {

// Rewinds first, because writing left the shared file offset at the end; a read error ends the
// loop like end of file.
std::string ReadDescriptor(int fd) {
  std::string bytes;
  ::lseek(fd, 0, SEEK_SET);
  char block[4096];
  for (;;) {
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got <= 0) break;
    bytes.append(block, static_cast<std::size_t>(got));
  }
  return bytes;
}

std::string Substitute(std::string text, const std::string& dir) {
  // The search resumes after the inserted path, so an "@" within the path itself is not replaced
  // again.
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + dir.size())) {
    text.replace(at, 1, dir);
  }
  return text;
}

}  // namespace

void RecordDir::Add(const std::string& name, const std::string& lines) {
  std::string dos;
  for (char c : lines) {
    if (c == '\n') dos += '\r';
    dos += c;
  }
  orvin::testing::WriteFile(dir_.File(name), dos);
}

ViewResult RecordDir::Run(std::vector<std::string> args) const {
  for (std::string& arg : args) arg = Substitute(arg, dir_.path());
  return RecordDirRunner().Run(std::move(args));
}

ViewResult RecordDirRunner::Run(std::vector<std::string> args) const {
  orvin::testing::ScratchDir scratch;
  std::vector<std::string> words{"orvin-view"};
  std::string output_path;
  for (std::size_t i = 0; i < args.size(); ++i) {
    words.push_back(args[i]);
    if ((args[i] == "-o") && i + 1 < args.size()) output_path = args[i + 1];
  }
  std::vector<const char*> argv;
  // These pointers refer into `words`, which must not change from here until RunView returns.
  for (const std::string& word : words) argv.push_back(word.c_str());
  argv.push_back(nullptr);
  const std::string out_path = scratch.File("stdout");
  const std::string err_path = scratch.File("stderr");
  const int out_fd = ::open(out_path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  const int err_fd = ::open(err_path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  DiskRecordFiles files;
  ViewResult result;
  result.status = RunView(static_cast<int>(words.size()), argv.data(), files, out_fd, err_fd);
  result.out = ReadDescriptor(out_fd);
  result.err = ReadDescriptor(err_fd);
  ::close(out_fd);
  ::close(err_fd);
  ::unlink(out_path.c_str());
  ::unlink(err_path.c_str());
  result.output = output_path.empty() ? result.out : orvin::testing::ReadFile(output_path);
  return result;
}

std::string DrawingElement(const std::string& svg) {
  const std::size_t begin = svg.find("<svg id=\"drawing\"");
  if (begin == std::string::npos) return "";
  const std::size_t end = svg.find("</svg>", begin);
  // The 6 is the length of "</svg>"; without a closing tag the rest of the text is returned.
  return svg.substr(begin, end == std::string::npos ? end : end + 6 - begin);
}

}  // namespace orvin::view::testing
