/*
 * Walks a drawing's pairs once, acting on each by the section it stands in. Run feeds the pairs up
 * to EOF to Pair, which keeps its place in section_: a 0/SECTION opens, the 2 pair after it gives
 * Begin the name, and End closes at ENDSEC, at the next SECTION or where the input stops. Header
 * variables, table entries and blocks collect in the shared document, while entity pairs go on to
 * the assembler. An entities pass makes none of the notes on sections, tables and blocks.
 */
#include "prep/section_pass.h"

#include <string>

#include "prep/far_out_shift.h"
#include "prep/subset_writer.h"
#include "prep/value_text.h"

namespace orvin::prep {
namespace {

/// The place of a section in the converter's order, 0 for the dropped ones.
int SectionOrder(std::string_view name) {
  // The numbers index seen_ and kSections in Begin, so they must run from 1 to 4 without gaps; the
  // name has to come in folded to upper case.
  if (name == "HEADER") return 1;
  if (name == "TABLES") return 2;
  if (name == "BLOCKS") return 3;
  if (name == "ENTITIES") return 4;
  return 0;
}

}  // namespace

// Only the start of the folded name is compared, so *Paper_Space0 and *Paper_Space12 both match,
// while *Paper does not, being shorter than the prefix.
bool IsLayoutBlock(std::string_view name) {
  std::string folded;
  FoldCase(name, &folded);
  for (std::string_view prefix : {"*MODEL_SPACE", "*PAPER_SPACE", "$MODEL_SPACE", "$PAPER_SPACE"}) {
    if (folded.compare(0, prefix.size(), prefix) == 0) return true;
  }
  return false;
}

bool IsKeptTable(std::string_view kind) {
  for (std::string_view kept : {"LTYPE", "LAYER", "STYLE", "VPORT", "VIEW", "UCS", "DWGMGR"}) {
    if (kind == kept) return true;
  }
  return false;
}

bool SectionPass::Run(Kind kind) {
  kind_ = kind;
  SourcePair pair;
  while (reader_.Next(&pair)) {
    if (pair.code == 0 && pair.text == "EOF") break;
    facts_ = pair.facts;
    Pair(pair.code, pair.text, pair.line);
  }
  // Closes whatever is still open at EOF or where the input ends, so that a last entity or block
  // without its ENDSEC is not lost.
  End();
  return !reader_.failed();
}

void SectionPass::Pair(int code, std::string_view text, uint64_t line) {
  if (code == 0 && text == "SECTION") {
    End();
    section_ = Section::kName;
    section_line_ = line;
    return;
  }
  if (code == 0 && text == "ENDSEC") {
    End();
    return;
  }
  switch (section_) {
    case Section::kName:
      if (code == 2) {
        Begin(text, section_line_);
      } else {
        section_ = Section::kOther;
      }
      return;
    case Section::kHeader:
      if (kind_ != Kind::kEntities) HeaderPair(code, text, line);
      return;
    case Section::kTables:
      if (kind_ != Kind::kEntities) TablePair(code, text, line);
      return;
    case Section::kBlocks:
      if (kind_ != Kind::kEntities) BlockPair(code, text, line);
      return;
    case Section::kEntities:
      if (kind_ == Kind::kStructureOnly) return;
      if (code == 999 && ParseOffsetComment(text, &document_.far_out.source_x,
                                            &document_.far_out.source_y)) {
        document_.far_out.from_source = true;  // written anew, first in the section
        return;
      }
      assembler_.Feed(code, text, line, facts_);
      return;
    case Section::kNone:
      if (kind_ != Kind::kEntities && code == 0) {
        report_.Note(Rule::kSections, line, "0/" + std::string(text) + " outside any section",
                     "stops with a syntax error", "drops it");
      }
      return;
    case Section::kOther:
      return;
  }
}

void SectionPass::Begin(std::string_view name, uint64_t line) {
  std::string folded;
  FoldCase(name, &folded);
  const int order = SectionOrder(folded);
  section_line_ = line;
  if (order == 0) {
    section_ = Section::kOther;
    if (kind_ != Kind::kEntities) {
      report_.Note(Rule::kSections, line, "section " + std::string(name), "stops with a syntax error",
                   "drops the section");
    }
    return;
  }
  if (kind_ != Kind::kEntities) {
    // For HEADER, ENTITIES, TABLES the orders are 1, 4, 2: at TABLES, 2 is below 4, so the order
    // is noted, and only this once. A repeated section gets the other note instead.
    if (seen_[order]) {
      report_.Note(Rule::kSections, line, "a second " + folded + " section", "stops with a syntax error",
                   "merges it into the first");
    } else if (order < last_order_ && !order_noted_) {
      order_noted_ = true;
      report_.Note(Rule::kSections, line, "section " + folded + " out of order",
                   "stops with a syntax error", "writes the sections in order");
    }
    if (order == 3 && seen_[4]) entities_before_blocks_ = true;
    if (order != 4) document_.full_form = true;
    seen_[order] = true;
    last_order_ = order;
  }
  static constexpr Section kSections[] = {Section::kOther, Section::kHeader, Section::kTables,
                                          Section::kBlocks, Section::kEntities};
  section_ = kSections[order];
  if (section_ == Section::kEntities) {
    had_entities_ = true;
    // References to blocks take the blocks' output names from here on (a
    // BLOCKS section after this one makes the run start again).
    if (kind_ == Kind::kStructure) document_.NameBlocks(report_);
  }
}

void SectionPass::End() {
  if (section_ == Section::kEntities) assembler_.Finish();
  // An open block may already have its ENDBLK: it stays open to take the pairs that follow ENDBLK,
  // and is finished only here or at the next 0 pair.
  if (section_ == Section::kBlocks && block_open_) FinishBlock();
  table_ = -1;
  in_entry_ = false;
  awaiting_kind_ = false;
  section_ = Section::kNone;
}

void SectionPass::HeaderPair(int code, std::string_view text, uint64_t line) {
  if (code == 9) {
    document_.header.emplace_back();
    document_.header.back().Add(code, text, line);
    return;
  }
  if (document_.header.empty()) return;
  document_.header.back().Add(code, text, line);
}

void SectionPass::BeginTable(std::string_view name, uint64_t line) {
  std::string kind;
  FoldCase(name, &kind);
  // For a dropped kind table_ keeps the -1 set at TABLE, so TablePair ignores the table's entries.
  if (!IsKeptTable(kind)) {
    report_.Note(Rule::kTables, line, "table " + std::string(name), "stops with a syntax error",
                 "drops the table");
    return;
  }
  const bool second = document_.FindTable(kind) != nullptr;
  if (second) {
    report_.Note(Rule::kTables, line, "a second " + kind + " table",
                 kind == "LAYER" ? "asks for its layers a second time" : "reads it again",
                 "merges it into the first");
  }
  Table& table = document_.TableOf(kind, line);
  // An index stays right when document_.tables grows and moves its elements, where a pointer would
  // dangle.
  table_ = static_cast<long>(&table - document_.tables.data());
}

void SectionPass::TablePair(int code, std::string_view text, uint64_t line) {
  if (code == 0 && text == "TABLE") {
    awaiting_kind_ = true;
    table_ = -1;
    in_entry_ = false;
    return;
  }
  if (code == 0 && text == "ENDTAB") {
    awaiting_kind_ = false;
    table_ = -1;
    in_entry_ = false;
    return;
  }
  if (awaiting_kind_ && code == 2) {
    awaiting_kind_ = false;
    BeginTable(text, line);
    return;
  }
  if (table_ < 0) return;
  Table& table = document_.tables[static_cast<std::size_t>(table_)];
  if (code == 0) {
    awaiting_kind_ = false;
    // An entry carries its table's kind: 0/LAYER opens one in the LAYER table, while 0/STYLE there
    // is dropped with all its pairs.
    in_entry_ = text == table.kind;
    in_group_ = false;
    if (!in_entry_) {
      report_.Note(Rule::kTables, line, "entry " + std::string(text) + " in the " + table.kind + " table",
                   "stops with a syntax error", "drops the entry");
      return;
    }
    table.entries.emplace_back();
    table.entries.back().Add(code, text, line);
    return;
  }
  // The table's own pairs ahead of its first entry, such as an entry count, end here.
  if (!in_entry_) return;
  // A 102 whose text starts with { opens a group and any other 102 closes it; neither the marks
  // nor what lies between them is kept. The next 0 pair resets the flag, so an unclosed group
  // costs at most the rest of one entry.
  if (code == 102) {
    in_group_ = !text.empty() && text[0] == '{';
    return;
  }
  if (in_group_ || code >= 1000) return;
  table.entries.back().Add(code, text, line);
}

void SectionPass::BlockPair(int code, std::string_view text, uint64_t line) {
  if (code == 0) {
    in_group_ = false;
    in_mtext_ = text == "MTEXT";
    if (text == "BLOCK") {
      if (block_open_) FinishBlock();
      block_open_ = true;
      block_ended_ = false;
      block_.pairs.Clear();
      block_.line = line;
    } else if (block_ended_ || !block_open_) {
      if (block_open_) FinishBlock();
      report_.Note(Rule::kSections, line, "0/" + std::string(text) + " outside a block",
                   "stops with a syntax error", "drops it");
      return;
    } else if (text == "ENDBLK") {
      block_ended_ = true;
    }
    block_.pairs.Add(code, text, line);
    return;
  }
  if (!block_open_) return;
  if (code == 102) {
    in_group_ = !text.empty() && text[0] == '{';
    return;
  }
  // Codes from 1000 up, the extended data, are left out except in an MTEXT.
  if (in_group_ || (code >= 1000 && !in_mtext_)) return;
  block_.pairs.Add(code, text, line);
}

void SectionPass::FinishBlock() {
  block_open_ = false;
  // Limits the search to the block's header, so that the 2 of an INSERT inside the block is not
  // taken for its name.
  const std::size_t head_end = block_.pairs.NextPart(0);
  const std::string_view name = block_.pairs.TextOr(2, "", 0, head_end);
  // Judged by the name as it would be written (the characters that cannot
  // stand in a pair left out), as a second pass will see it.
  std::string written;
  SubsetText(name, SubsetWriter::ValueLimit(2), &written);
  if (written.empty()) {
    report_.Note(Rule::kNames, block_.line, "block without a name", "cannot name its file",
                 "drops the block");
    return;
  }
  if (IsLayoutBlock(written)) {
    report_.Note(Rule::kBlockHeaders, block_.line, "layout block " + std::string(name),
                 "writes a block file of model or paper space", "drops the block");
    return;
  }
  if (!block_ended_) {
    report_.Note(Rule::kBlockHeaders, block_.line, "block " + std::string(name) + " without ENDBLK",
                 "stops with a syntax error", "supplies the ENDBLK");
  }
  Block block;
  block.name.assign(name);
  block.line = block_.line;
  // Copied rather than moved: name is a view into block_.pairs and is still read by the note
  // below.
  block.pairs = block_.pairs;
  if (!document_.AddBlock(std::move(block))) {
    report_.Note(Rule::kNames, block_.line, "a second block " + std::string(name),
                 "writes the block file again", "keeps the first definition");
  }
}

}  // namespace orvin::prep
