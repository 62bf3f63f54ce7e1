// One run of orvin-view: the command line, the walk (two for a PNG without
// --bbox: the extent first, then the drawing), the picture and the messages.
#pragma once

namespace orvin::view {

class RecordFiles;

/// Runs the command line over `files`, writing messages to descriptor
/// `error_fd` and --help, --version and an output without -o to `output_fd`.
/// Returns the exit status: 0 drawn, 1 input or output failed, 2 usage.
[[nodiscard]] int RunView(int argc, const char* const* argv, RecordFiles& files, int output_fd,
                          int error_fd);

/// The program over the process's own streams and the file system.
[[nodiscard]] int RunViewMain(int argc, char** argv);

}  // namespace orvin::view
