// A large main file drawn in parts on threads (note [parts of the main
// file]): the file is cut at record starts into parts, a round of parts is
// walked at a time, one thread a part, each into a canvas of its own, and
// the parts' counts are joined in the file's order into the stats of the
// whole walk.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "view/drawing_walker.h"

namespace orvin::view {

/// The cores this process may run on (at least 1).
[[nodiscard]] int MachineThreads();

/// True when the bytes [begin, end) of the file hold a Ctrl-Z, which ends
/// the input there.
[[nodiscard]] bool HoldsCtrlZ(const std::string& path, std::uint64_t begin, std::uint64_t end);

/// Cuts a file of `size` bytes into pieces of about `part_bytes`, each but
/// the first starting at a line that starts a record other than an "s" one;
/// returns the start offsets, the first 0.
[[nodiscard]] std::vector<std::uint64_t> SplitAtRecords(int fd, std::uint64_t size,
                                                        std::uint64_t part_bytes);

class PartWalk {
 public:
  /// Parts of about `part_bytes`, `threads` walked at once.
  PartWalk(RecordFiles& files, const WalkOptions& options, const std::string& main_path,
           int threads, std::uint64_t part_bytes);
  ~PartWalk();
  PartWalk(const PartWalk&) = delete;
  PartWalk& operator=(const PartWalk&) = delete;

  /// Cuts the main file into parts; false when it is not worth it (one
  /// part, one thread) or the source cannot read parts of a file.
  [[nodiscard]] bool Plan();
  [[nodiscard]] std::size_t parts() const { return starts_.size(); }
  [[nodiscard]] int threads() const { return threads_; }

  /// What joining a part came to.
  enum class Joined {
    kMore,    // joined; the next part follows
    kLast,    // joined, and a Ctrl-Z in it ended the input: no part follows
    kFailed,  // the part could not be read: error() says why
    kWhole,   // the drawing must be walked in one piece instead
  };

  /// Walks parts [first, first + canvases.size()) side by side, each into its
  /// canvas, and waits for them. Two lanes of walkers: one round can be
  /// walked on one while the other's parts are joined.
  /// `done`, when given, is called with each part's place in the round on
  /// its thread once the part is walked.
  void Walk(int lane, std::size_t first, const std::vector<Canvas*>& canvases,
            const std::function<void(std::size_t)>& done = nullptr);
  /// Walks parts [first, first + count) side by side, each into the canvas
  /// that `canvas_of` gives for its place in the round, called on the part's
  /// own thread (which may make it, or clear it), and waits for them.
  void Walk(int lane, std::size_t first, std::size_t count,
            const std::function<Canvas&(std::size_t)>& canvas_of,
            const std::function<void(std::size_t)>& done = nullptr);
  /// Joins the walked part `index` of the lane's last round, in order.
  [[nodiscard]] Joined Join(int lane, std::size_t index);
  /// After the last part joined: the main file's own warnings and checks
  /// (note [no records]); false with error() set.
  [[nodiscard]] bool Finish();

  [[nodiscard]] const WalkStats& stats() const { return stats_; }
  [[nodiscard]] const std::string& error() const { return error_; }
  /// The files read: the main file, then each placed file.
  [[nodiscard]] std::vector<std::string> files_read() const;

 private:
  struct Slot;

  RecordFiles& files_;
  WalkOptions options_;
  std::string main_path_;
  int threads_;
  std::uint64_t part_bytes_;
  std::uint64_t size_ = 0;
  std::vector<std::uint64_t> starts_;
  std::vector<std::unique_ptr<Slot>> slots_[2];
  std::size_t round_first_[2] = {0, 0};
  // The joined counts.
  WalkStats stats_;
  std::string error_;
  std::uint64_t lines_ = 0;
  std::uint64_t records_ = 0;
  std::uint64_t walked_ = 0;
  std::uint64_t bad_lines_ = 0;
  std::uint64_t first_bad_line_ = 0;
  std::string first_bad_;
};

}  // namespace orvin::view
