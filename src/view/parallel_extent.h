// The extent of a drawing for the PNG, found before it is drawn: the main
// file is cut at line starts into parts that are walked side by side, each
// taking the placed block files as boxes (note [extent by boxes]).
#pragma once

#include <cstdint>
#include <string>

#include "view/drawing_walker.h"
#include "view/placement.h"

namespace orvin::view {

/// Cuts a file of `size` bytes into at most `parts` pieces of at least
/// `min_part` bytes, each starting at a line that is not an "s" record (a
/// text's chunks stay with their "t"); returns the start offsets, the first 0.
[[nodiscard]] std::vector<std::uint64_t> SplitAtLines(int fd, std::uint64_t size, int parts,
                                                      std::uint64_t min_part);

/// The box around every shape of the drawing in `main_path`; false with
/// `*error` set when the main file cannot be read. Sources that cannot read
/// parts of a file are walked in one piece.
[[nodiscard]] bool FindExtent(RecordFiles& files, const WalkOptions& options,
                              const std::string& main_path, int threads, std::uint64_t min_part,
                              Box& extent, std::string* error);

}  // namespace orvin::view
