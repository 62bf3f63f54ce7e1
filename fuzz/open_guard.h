// A watch on every file that the program opens for writing while a run is
// under test: the link wraps open, openat, creat and fopen (see
// fuzz/CMakeLists.txt), and each name opened for writing must lie in the
// directory the guard was armed with (or be the console's /dev/tty). A name anywhere else aborts at once,
// with the name on standard error, so the fuzzer keeps the input.
#pragma once

#include <string>

namespace orvin::fuzz {

/// Checks every write-open against `directory` (an absolute, resolved path).
void ArmOpenGuard(const std::string& directory);
/// Stops checking (the fuzzer's own corpus files are opened anywhere).
void DisarmOpenGuard();

}  // namespace orvin::fuzz
