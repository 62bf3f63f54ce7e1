// The command line of orvin-view.
#pragma once

#include <cstdint>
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
  /// The most records drawn, placed ones counted at each placement; 0: the
  /// format's default (kSvgRecords, kPngRecords).
  std::uint64_t max_records = 0;
  /// A response file or template whose "N = NAME (C)" lines name the layers.
  std::string names;
  /// --threads=N: the threads that draw; 0 for the cores the process may use.
  int threads = 0;
};

/// The records an SVG or HTML page draws at most by default: about a
/// gigabyte of picture.
inline constexpr std::uint64_t kSvgRecords = 20'000'000;
/// The records a PNG draws at most by default.
inline constexpr std::uint64_t kPngRecords = 200'000'000;

/// Reads argv (argv[0] is the program name) into `*options`; on kUsageError
/// `*error` says why.
[[nodiscard]] platform::ParseOutcome ParseViewOptions(int argc, const char* const* argv,
                                                      ViewOptions* options, std::string* error);

/// The text of --help.
[[nodiscard]] const char* ViewUsage();

}  // namespace orvin::view
