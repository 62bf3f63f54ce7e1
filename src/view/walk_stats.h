// What a walk of the records met: counts by kind and by layer, the missing
// names, the warnings; the legend and the messages are made from it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace orvin::view {

struct WalkStats {
  /// Records read, by kind letter, placed ones counted at every placement.
  std::uint64_t kinds[128] = {};
  /// Records read per layer (all kinds with a layer but "m").
  std::map<int, std::uint64_t> layers;
  /// Names whose file is missing, with the number of placements.
  std::map<std::string, std::uint64_t, std::less<>> missing;
  /// Warnings, each once, in the order met.
  std::vector<std::string> warnings;
  /// Lines that were not records.
  std::uint64_t bad_lines = 0;
};

}  // namespace orvin::view
