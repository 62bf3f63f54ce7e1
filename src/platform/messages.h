// How the programs speak to their user: every message is one line on
// standard error that starts with the program's name, and a usage error ends
// with the hint to --help. Fallible functions below the run report why they
// failed through a `std::string* error` that the run hands to Say().
#pragma once

#include <string>
#include <string_view>

namespace orvin {

/// Writes all of `text` to the descriptor, past short writes and signals;
/// false when a write failed.
bool WriteAll(int fd, std::string_view text);

/// The message lines of one program on one descriptor.
class Messages {
 public:
  Messages(std::string_view program, int fd) : program_(program), fd_(fd) {}

  /// "PROGRAM: TEXT".
  void Say(std::string_view text) const;
  /// "PROGRAM: warning: TEXT".
  void Warn(std::string_view text) const;
  /// "PROGRAM: TEXT" and the hint to --help; returns the usage status, 2.
  [[nodiscard]] int UsageError(std::string_view text) const;

 private:
  std::string program_;
  int fd_;
};

}  // namespace orvin
