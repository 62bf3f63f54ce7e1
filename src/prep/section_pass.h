// One pass over the source's sections. The structure pass keeps the header
// variables, the tables of the kinds the converter reads and the blocks in
// the document, and sends the ENTITIES section's entities through the rules;
// an entities pass (the second pass, which writes) skips everything but the
// entities. Missing ENDSEC, ENDTAB and ENDBLK pairs are supplied.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "prep/document.h"
#include "prep/read/lenient_reader.h"
#include "prep/report.h"
#include "prep/rule_engine.h"

namespace orvin::prep {

/// Layout blocks hold model and paper space, which the drawing already has:
/// `*Model_Space`, `*Paper_Space0` and the like, or with `$` for the `*`.
[[nodiscard]] bool IsLayoutBlock(std::string_view name);

/// Reads the pairs of one pass.
class SectionPass {
 public:
  /// kStructure reads everything; kStructureOnly leaves the entities out;
  /// kEntities reads only the entities.
  enum class Kind : uint8_t { kStructure, kStructureOnly, kEntities };

  SectionPass(LenientReader& reader, Document& document, Report& report, RuleContext& entities)
      : reader_(reader), document_(document), report_(report), assembler_(entities) {}

  /// Reads the whole input; false when reading failed.
  [[nodiscard]] bool Run(Kind kind);
  /// An ENTITIES section came before the BLOCKS section (INSERTs were judged
  /// before their blocks were known).
  [[nodiscard]] bool entities_before_blocks() const { return entities_before_blocks_; }
  /// The source had an ENTITIES section.
  [[nodiscard]] bool had_entities() const { return had_entities_; }

 private:
  enum class Section : uint8_t { kNone, kName, kHeader, kTables, kBlocks, kEntities, kOther };

  void Pair(int code, std::string_view text, uint64_t line);
  void Begin(std::string_view name, uint64_t line);
  void End();
  void HeaderPair(int code, std::string_view text, uint64_t line);
  void TablePair(int code, std::string_view text, uint64_t line);
  /// The 2 pair after a TABLE: a kept kind becomes the current table.
  void BeginTable(std::string_view name, uint64_t line);
  void BlockPair(int code, std::string_view text, uint64_t line);
  void FinishBlock();

  LenientReader& reader_;
  Document& document_;
  Report& report_;
  EntityAssembler assembler_;
  const PairFacts* facts_ = nullptr;  // the current pair's, when the reader made them ready
  Kind kind_ = Kind::kStructure;
  Section section_ = Section::kNone;
  uint64_t section_line_ = 0;
  int last_order_ = 0;          // order of the last section kind seen (1-4)
  bool order_noted_ = false;
  bool seen_[5] = {};
  bool entities_before_blocks_ = false;
  bool had_entities_ = false;
  // Tables.
  bool awaiting_kind_ = false;
  long table_ = -1;             // index of the current kept table
  bool in_entry_ = false;
  // Blocks.
  bool block_open_ = false;
  bool block_ended_ = false;
  Block block_;
  bool in_group_ = false;       // inside a 102 {...} group
  bool in_mtext_ = false;       // the block's entity is an MTEXT (note [mtext xdata])
};

/// True for the tables the converter reads.
[[nodiscard]] bool IsKeptTable(std::string_view kind);

}  // namespace orvin::prep
