// The layers of the output: the LAYER table's entries (first spelling of a
// name kept), completed with the layers that entities use, pruned of unused
// ones above the converter's 65, and named so that the converter's
// 20-character comparison tells them apart. Every reference uses the
// output name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "prep/entity.h"
#include "prep/report.h"

namespace orvin::prep {

/// One layer of the drawing.
struct LayerInfo {
  std::string source;   ///< the spelling of the table, or of the first use
  std::string output;   ///< the name written everywhere
  const Entity* entry = nullptr;  ///< the LAYER table entry, or null when added
  uint64_t entities = 0;  ///< entities of the output on this layer
  long colour = 7;
  bool kept = true;
};

/// Layer indexes by the exact spelling of a name: one hash, no folding, for
/// the look-up that every entity makes.
struct SpellingHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
using SpellingIndex = std::unordered_map<std::string, std::size_t, SpellingHash, std::equal_to<>>;

/// The layer names of one run.
class Layers {
 public:
  /// The converter maps this many layers.
  static constexpr std::size_t kMaxLayers = 65;
  /// Longest layer name that the converter compares.
  static constexpr std::size_t kNameLength = 20;

  /// Counts one entity of the output on `name`.
  void Use(std::string_view name);
  /// Completes, prunes and names the layers; `entries` are the LAYER table's.
  /// Without a table (`written_table` false: an ENTITIES-only drawing) the
  /// layers are only named.
  void Resolve(const std::vector<Entity>& entries, bool written_table, Report& report);
  /// The output name of the layer that `name` refers to ("0" when unknown).
  /// Before Resolve() the name is its own output ("0" when empty), and each
  /// spelling given is kept for SpellingsKept().
  std::string_view Output(std::string_view name);
  /// After Resolve(): whether every spelling that Output() gave as its own
  /// before is still the output name of its layer.
  [[nodiscard]] bool SpellingsKept();
  /// The layers of the output, in table order.
  [[nodiscard]] std::vector<const LayerInfo*> Kept() const;

 private:
  /// The index of `name` (folded), created when absent.
  std::size_t Index(std::string_view name);
  // The steps of Resolve().
  void TakeEntries(const std::vector<Entity>& entries, Report& report);
  void AddUsed(const std::vector<LayerInfo>& used, bool written_table, Report& report);
  void PruneUnused(Report& report);
  void NameOutputs(bool written_table, Report& report);

  /// The spelling of the last look-up and its layer: the vertices of a
  /// polyline, and entities drawn one after another on one layer, ask for
  /// the same name again, which then costs one comparison, not a hash.
  struct Recent {
    std::string name;
    std::size_t layer = 0;
    bool valid = false;
    [[nodiscard]] bool Holds(std::string_view spelling) const { return valid && spelling == name; }
    void Set(std::string_view spelling, std::size_t index) {
      name.assign(spelling);
      layer = index;
      valid = true;
    }
  };

  std::vector<LayerInfo> layers_;
  std::unordered_map<std::string, std::size_t> index_;
  std::string folded_;
  SpellingIndex uses_;     // spelling -> layer, for Use()
  SpellingIndex outputs_;  // spelling -> layer, for Output() once resolved
  bool resolved_ = false;
  SpellingIndex spellings_;  // given by Output() before Resolve()
  Recent last_use_;     // an entry of uses_
  Recent last_output_;  // an entry of outputs_ (layer unused before Resolve())
};

}  // namespace orvin::prep
