/*
 * Finds tables by kind and blocks by name, and settles the name under which each block is written.
 * Blocks sit in a vector, while an index maps the source name, without regard to case, to a
 * position in it; the order of the vector must therefore not change. NameBlocks() has to run after
 * the last AddBlock(), because it works only once and a block added later would keep an empty
 * output name.
 */
#include "prep/document.h"

#include <algorithm>

#include "prep/section_pass.h"
#include "prep/unique_names.h"
#include "prep/value_text.h"
#include "scanner/keyword_tables.h"

namespace orvin::prep {
namespace {

/// Longest block name: the converter's symbol names hold 40 characters.
constexpr std::size_t kBlockNameLength = 40;

// The parameter is unsigned so that bytes from 0x80 up do not compare below 0x20; they are
// allowed, and so is a space.
bool IsForbiddenInBlockName(unsigned char c) {
  return c < 0x20 || c == 0x7F || std::string_view("*><|\"'/\\:;?=`").find(static_cast<char>(c)) !=
                                       std::string_view::npos;
}

/// SOLID.nnn and TRACE.nnn are the converter's own symbol files.
bool IsSymbolFileName(std::string_view folded) {
  // Compares byte for byte, so the name must come in upper case. SOLID.001 matches; SOLID. alone
  // and SOLID.1A do not.
  for (std::string_view prefix : {std::string_view("SOLID."), std::string_view("TRACE.")}) {
    if (folded.size() > prefix.size() && folded.substr(0, prefix.size()) == prefix &&
        std::all_of(folded.begin() + static_cast<long>(prefix.size()), folded.end(),
                    [](char c) { return c >= '0' && c <= '9'; })) {
      return true;
    }
  }
  return false;
}

}  // namespace

void Extents::Add(double x, double y) {
  // The first point sets both ends, so the initial zeros never count: (5, 7) alone gives 5 to 5
  // and 7 to 7.
  if (empty) {
    min_x = max_x = x;
    min_y = max_y = y;
    empty = false;
    return;
  }
  min_x = std::min(min_x, x);
  max_x = std::max(max_x, x);
  min_y = std::min(min_y, y);
  max_y = std::max(max_y, y);
}

Table& Document::TableOf(std::string_view kind, uint64_t line) {
  for (Table& table : tables) {
    if (table.kind == kind) return table;
  }
  // Growing the vector can invalidate references returned earlier. A table that already exists
  // keeps its first line number.
  tables.push_back(Table{std::string(kind), line, {}});
  return tables.back();
}

const Table* Document::FindTable(std::string_view kind) const {
  for (const Table& table : tables) {
    if (table.kind == kind) return &table;
  }
  return nullptr;
}

namespace {

// Folds ASCII letters only. Hash and comparison must share this function, or equal names could
// land in different buckets.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::size_t Document::FoldedHash::operator()(std::string_view text) const {
  uint64_t hash = 14695981039346656037u;  // FNV-1a of the upper-case bytes
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(Upper(c))) * 1099511628211u;
  return static_cast<std::size_t>(hash);
}

bool Document::FoldedEqual::operator()(std::string_view a, std::string_view b) const {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

const Block* Document::FindBlock(std::string_view name) const {
  const auto it = block_index_.find(name);
  return it == block_index_.end() ? nullptr : &blocks[it->second];
}

bool Document::AddBlock(Block&& block) {
  if (block_index_.find(block.name) != block_index_.end()) return false;
  // The size before push_back() is the position the block will get, and the name is copied before
  // the block is moved away.
  block_index_.emplace(block.name, blocks.size());
  blocks.push_back(std::move(block));
  return true;
}

void Document::NameBlocks(Report& report) {
  if (blocks_named_) return;
  blocks_named_ = true;
  UniqueNames names(kBlockNameLength);
  std::vector<std::string> shaped(blocks.size());
  std::string folded;
  // The first pass reserves the names that need no change, so that a block with a good name keeps
  // it even if an earlier block is shaped to the same one.
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    std::string& name = shaped[i];
    name = UniqueNames::Shape(blocks[i].name, IsForbiddenInBlockName);
    // "=Model_Space" shaped to "$Model_Space" would be dropped as a layout
    // block when the output is read again.
    if (IsLayoutBlock(name)) name.insert(0, "_");
    FoldCase(name, &folded);
    if (name == "." || name == ".." || FindKeyword(folded, kGroup2Names, kGroup2NameCount) >= 0 ||
        IsSymbolFileName(folded)) {
      // Cutting to 39 leaves room for the underscore within 40. SOLID.001 becomes SOLID.001_,
      // which is no longer a symbol file name.
      name = UniqueNames::Cut(name, kBlockNameLength - 1) + "_";
    }
    if (name == blocks[i].name && names.Free(name)) {
      names.Reserve(name);
      blocks[i].output = name;
    }
  }
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    // An empty output marks a block that the first pass did not settle.
    if (!blocks[i].output.empty()) continue;
    blocks[i].output = names.Assign(shaped[i]);
    report.Note(Rule::kNames, blocks[i].line, "block name " + blocks[i].name,
                "writes the block to a file of another name, or cannot tell it from another",
                "renames the block and every reference to it");
  }
}

// The result is a view of the block's own string or of the caller's argument, so it lives no
// longer than that. Before NameBlocks() a known block gives an empty name.
std::string_view Document::BlockOutput(std::string_view name) const {
  const Block* block = FindBlock(name);
  return block == nullptr ? name : std::string_view(block->output);
}

}  // namespace orvin::prep
