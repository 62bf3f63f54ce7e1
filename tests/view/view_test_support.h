// Running orvin-view in-process over record files written into a scratch
// directory, and picking the parts of its output that a test checks.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "support/support.h"

namespace orvin::view::testing {

/// The outcome of one run.
struct ViewResult {
  int status = -1;
  std::string output;  // the -o file, or standard output
  std::string out;     // standard output
  std::string err;     // standard error
};

/// A directory of record files (lines given with LF; written with CR LF as
/// the converter writes them) and runs of orvin-view over them.
class RecordDir {
 public:
  void Add(const std::string& name, const std::string& lines);
  /// Runs orvin-view with `args`; "@" in an argument stands for the directory.
  ViewResult Run(std::vector<std::string> args) const;
  [[nodiscard]] std::string File(const std::string& name) const { return dir_.File(name); }

 private:
  orvin::testing::ScratchDir dir_;
};

/// Runs orvin-view with arguments that name their files in full.
class RecordDirRunner {
 public:
  ViewResult Run(std::vector<std::string> args) const;
};

/// The <svg id="drawing"> element of an SVG document, without its legend.
std::string DrawingElement(const std::string& svg);

}  // namespace orvin::view::testing
