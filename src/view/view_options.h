// The command line of orvin-view.
#pragma once

#include <string>
#include <vector>

#include "platform/parse_outcome.h"
#include "view/placement.h"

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

/// Reads argv (argv[0] is the program name) into `*options`; on kUsageError
/// `*error` says why.
[[nodiscard]] platform::ParseOutcome ParseViewOptions(int argc, const char* const* argv,
                                                      ViewOptions* options, std::string* error);

/// The text of --help.
[[nodiscard]] const char* ViewUsage();

}  // namespace orvin::view
