// The option values of one run that the conversion reads. The driver's
// RunOptions extends them with what only the driver needs, so the command
// line is read into them once and never copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace orvin {

/// Text factor of a run without an s option, and of an s value that reads as 0.
inline constexpr float kDefaultTextFactor = 5.0f;
/// Longest file name kept from the o and r values and from the dialogue's
/// answer for a response file; the input name is never cut.
inline constexpr std::size_t kOptionValueLength = 100;

/// Option values that the driver sets and the actions read.
struct ConvertOptions {
  /// Number of l options, held at the 16-bit top so it never wraps to off.
  int16_t literal_mode = 0;
  float text_factor = kDefaultTextFactor;
  bool parser_trace = false;
  /// The response file; the dialogue's ask mode may fill it in.
  std::string response_path;
};

}  // namespace orvin
