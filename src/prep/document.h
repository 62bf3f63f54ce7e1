// The small document model: header variables, tables and blocks held in
// memory, with the layer and block names of the output; the entities of the
// ENTITIES section are never held here, they stream through the rules one at
// a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "prep/entity.h"
#include "prep/layers.h"
#include "prep/report.h"

namespace orvin::prep {

/// One table of a kind that the converter reads.
struct Table {
  std::string kind;            ///< LAYER, LTYPE, ...
  uint64_t line = 0;
  std::vector<Entity> entries; ///< each starts with its 0 pair
};

/// One block: its BLOCK pairs, body entities and ENDBLK pairs, in one list.
struct Block {
  Entity pairs;
  std::string name;    ///< the source name
  std::string output;  ///< the name written
  uint64_t line = 0;
};

/// The extents of the model-space geometry seen by the analysis.
struct Extents {
  double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  bool empty = true;
  void Add(double x, double y);
};

/// The offset of far-out coordinates: what the source's own offset comment
/// said, and what this run subtracts on top of it.
struct FarOut {
  double source_x = 0.0, source_y = 0.0;
  bool from_source = false;
  double shift_x = 0.0, shift_y = 0.0;
  [[nodiscard]] bool shifted() const { return shift_x != 0.0 || shift_y != 0.0; }
  /// The output carries an offset comment.
  [[nodiscard]] bool written() const { return from_source || shifted(); }
};

/// Everything of the drawing but its entities.
class Document {
 public:
  std::vector<Entity> header;  ///< each variable: its 9 pair and its values
  std::vector<Table> tables;   ///< kept kinds, merged, in first-seen order
  std::vector<Block> blocks;   ///< named, non-layout blocks, first definition of a name
  Layers layers;
  Extents extents;  ///< measured by the analysis; rules read them through RuleContext::UsedExtents()
  FarOut far_out;
  bool full_form = false;      ///< the source had a HEADER, TABLES or BLOCKS section
  std::vector<bool> scratch_taken;  ///< the writer's marks of pairs already written

  /// The table of `kind`, created at the end when absent.
  Table& TableOf(std::string_view kind, uint64_t line);
  /// The table of `kind`, or null.
  [[nodiscard]] const Table* FindTable(std::string_view kind) const;
  /// The block that `name` refers to (without regard to case), or null.
  [[nodiscard]] const Block* FindBlock(std::string_view name) const;
  /// Adds a block (a later definition of the same name is dropped); false then.
  bool AddBlock(Block&& block);
  /// Gives each block its output name (once, when all blocks are known).
  void NameBlocks(Report& report);
  [[nodiscard]] bool blocks_named() const { return blocks_named_; }
  /// The output name for a reference to `name` (the name itself when unknown).
  [[nodiscard]] std::string_view BlockOutput(std::string_view name) const;

 private:
  // Source names without regard to case: looked up without a folded copy.
  struct FoldedHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const;
  };
  struct FoldedEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };
  std::unordered_map<std::string, std::size_t, FoldedHash, FoldedEqual> block_index_;
  bool blocks_named_ = false;
};

}  // namespace orvin::prep
