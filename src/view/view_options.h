// The command line of orvin-view.
#pragma once

#include <string>
#include <vector>

#include "view/geometry.h"

namespace orvin::view {

enum class Format { kSvg, kPng, kHtml };

struct ViewOptions {
  std::string main;
  std::string output;  // empty: standard output
  Format format = Format::kSvg;
  int width = 0;  // 0: chosen from the view's aspect
  int height = 0;
  bool has_bbox = false;
  Box bbox;
  std::vector<int> layers;
  double text_factor = 5.0;
};

enum class ParseOutcome { kRun, kHelp, kVersion, kUsageError };

/// Reads argv (argv[0] is the program name); on kUsageError `error` says why.
[[nodiscard]] ParseOutcome ParseViewOptions(int argc, const char* const* argv, ViewOptions& options,
                                            std::string& error);

/// The text of --help.
[[nodiscard]] const char* ViewUsage();

}  // namespace orvin::view
