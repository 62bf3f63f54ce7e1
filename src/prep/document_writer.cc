/*
 * Writes the HEADER, TABLES and BLOCKS sections from the document through a SubsetWriter, and
 * notes in the Report what it drops or replaces. Entities inside blocks are not written directly:
 * their stored pairs are fed again through an EntityAssembler into the RuleContext.
 * ProcessBlockBodies() does the same without writing any block headers. Block names are taken from
 * Block::output, so Document::NameBlocks() must have run before WriteBlocksSection().
 */
#include "prep/document_writer.h"

#include <string>
#include <unordered_set>

#include "prep/sinks.h"
#include "prep/value_text.h"

namespace orvin::prep {
namespace {

enum class ValueKind : uint8_t { kNone, kText, kReal, kInt };

// For example, 40 is a real and 70 an integer, while 5 and 100 have no kind and are left out of
// header variables.
ValueKind KindOf(int code) {
  if (code >= 1 && code < 10 && code != 5) return ValueKind::kText;  // never a 0: a keyword
  if (code >= 10 && code < 60) return ValueKind::kReal;
  if (code >= 60 && code < 80) return ValueKind::kInt;
  return ValueKind::kNone;
}

void BeginSection(SubsetWriter& writer, std::string_view name) {
  writer.Keyword("SECTION");
  writer.StructureName(name);
}

/// Writes a variable with one fixed value.
void FixedVariable(SubsetWriter& writer, std::string_view name, int code, std::string_view value) {
  (void)writer.Pair(9, name);
  (void)writer.Pair(code, value);
}

/// Body entities of a block: the pairs between its header and its ENDBLK.
void FeedBody(const Block& block, RuleContext& context) {
  EntityAssembler assembler(context);
  const Entity& pairs = block.pairs;
  // NextPart(0) skips the BLOCK header up to the next 0 pair. Without such a pair it returns the
  // size, and nothing is fed.
  for (std::size_t i = pairs.NextPart(0); i < pairs.size(); ++i) {
    if (pairs.code(i) == 0 && pairs.text(i) == "ENDBLK") break;
    assembler.Feed(pairs.code(i), pairs.text(i), pairs.line(i));
  }
  // ENDBLK is not fed, so the end of the last entity has to be told here.
  assembler.Finish();
}

// A space, an empty text and any byte from 0x80 up fail, whether char is signed or not.
bool IsPrintableAscii(std::string_view text) {
  for (const char c : text) {
    if (c <= ' ' || c > '~') return false;
  }
  return !text.empty();
}

}  // namespace

void ProcessBlockBodies(Document& document, RuleContext& context) {
  // The flag is cleared afterwards, not restored, so this must not be called from within a block.
  context.in_block = true;
  for (const Block& block : document.blocks) FeedBody(block, context);
  context.in_block = false;
}

namespace {

/// The one kind of value a header variable keeps, and its first pair.
struct VariableValues {
  ValueKind kind = ValueKind::kNone;
  std::size_t first = 0;
  bool mixed = false;  // values of other kinds, or a second text
};

// Starts after the 9 pair. Codes 10, 20, 30 give reals from index 1, not mixed; 40 then 70 gives
// reals, mixed; two texts are mixed as well. A code without a kind marks the variable mixed but
// does not choose its kind, so 5 then 40 gives reals from index 2.
VariableValues ValuesOf(const Entity& variable) {
  VariableValues values;
  for (std::size_t i = 1; i < variable.size(); ++i) {
    const ValueKind k = KindOf(variable.code(i));
    if (k == ValueKind::kNone) {
      values.mixed = true;
      continue;
    }
    if (values.kind == ValueKind::kNone) {
      values.kind = k;
      values.first = i;
    } else if (k != values.kind || values.kind == ValueKind::kText) {
      values.mixed = true;
    }
  }
  return values;
}

/// Writes one variable under `name`: one kind of value, and one value when it is a text.
void WriteVariable(SubsetWriter& writer, Report& report, const Entity& variable, std::string_view name) {
  const VariableValues values = ValuesOf(variable);
  // Decided before the 9 pair is written, so that no name goes out without a value after it.
  if (values.kind == ValueKind::kNone) {
    report.Note(Rule::kHeader, variable.first_line(), "variable " + std::string(name) + " without a value the converter reads",
                "takes the next variable's name as its value, or stops", "drops it");
    return;
  }
  if (values.mixed) {
    report.Note(Rule::kHeader, variable.first_line(), "variable " + std::string(name) + " with values of several kinds",
                "stops with a syntax error", "keeps the values of its first kind");
  }
  (void)writer.Pair(9, name);
  for (std::size_t i = values.first; i < variable.size(); ++i) {
    if (KindOf(variable.code(i)) != values.kind) continue;
    // When the writer refuses a value, a 0 takes its place, so a point does not lose one of its
    // coordinates.
    if (!writer.Pair(variable.code(i), variable.text(i))) (void)writer.Pair(variable.code(i), "0");
    if (values.kind == ValueKind::kText) break;
  }
}

}  // namespace

void WriteHeaderSection(const Document& document, SubsetWriter& writer, Report& report) {
  BeginSection(writer, "HEADER");
  // The output is a release 12 file in code page 1252, without handles.
  FixedVariable(writer, "$ACADVER", 1, "AC1009");
  FixedVariable(writer, "$DWGCODEPAGE", 3, "ANSI_1252");
  // Both names are already written, so seeding the set sends the source's own copies to the branch
  // for repeats, where they are not written.
  std::unordered_set<std::string> seen{"$ACADVER", "$DWGCODEPAGE"};
  std::string folded;
  std::string written;
  for (const Entity& variable : document.header) {
    // A variable's name is printable ASCII; a name of other bytes is damage
    // that no reader can look up, and whose text the code-page rules would
    // rewrite differently from pass to pass.
    if (!IsPrintableAscii(variable.text(0))) {
      report.Note(Rule::kHeader, variable.first_line(), "variable with a name of other than printable ASCII",
                  "reads it under that name", "drops it");
      continue;
    }
    // Variables are told apart by the name as it is written.
    SubsetText(variable.text(0), SubsetWriter::ValueLimit(9), &written);
    // A view into a buffer that the next round overwrites; it must not be kept beyond this one.
    const std::string_view name = written;
    FoldCase(name, &folded);
    // Looks up and records in one step, ahead of the special names, so a repeated $HANDLING is
    // also dropped. Names differing only in case count as one.
    if (!seen.insert(folded).second) {
      // The source's own version is noted only when it is not AC1009, and a $DWGCODEPAGE is
      // replaced without a note.
      if (folded != "$ACADVER" && folded != "$DWGCODEPAGE") {
        report.Note(Rule::kHeader, variable.first_line(), "a second variable " + std::string(name),
                    "reads it again", "keeps the first");
      } else if (folded == "$ACADVER" && variable.TextOr(1, "") != "AC1009") {
        report.Note(Rule::kHeader, variable.first_line(), "$ACADVER " + std::string(variable.TextOr(1, "")),
                    "reads the file all the same", "writes AC1009, the release of the output");
      }
    } else if (folded == "$HANDSEED") {
      report.Note(Rule::kHeader, variable.first_line(), "$HANDSEED", "reads a text where it wants one",
                  "drops it: the output has no handles");
    } else if (folded == "$HANDLING") {
      // Written as 0 whatever the source says, in keeping with an output that has no handles.
      FixedVariable(writer, name, 70, "0");
    } else {
      WriteVariable(writer, report, variable, name);
    }
  }
  writer.Keyword("ENDSEC");
}

void WriteTablesSection(Document& document, SubsetWriter& writer, Report& report) {
  BeginSection(writer, "TABLES");
  for (const Table& table : document.tables) {
    writer.Keyword("TABLE");
    writer.StructureName(table.kind);
    // LAYER entries come from document.layers, not from table.entries, so that names and count
    // follow what the layers resolved.
    if (table.kind == "LAYER") {
      const auto layers = document.layers.Kept();
      writer.Pair(70, std::to_string(layers.size()));
      for (const LayerInfo* layer : layers) {
        writer.Keyword("LAYER");
        (void)writer.Pair(2, layer->output);
        // A layer without a table entry of its own gets fixed defaults.
        if (layer->entry == nullptr) {
          (void)writer.Pair(70, "0");
          (void)writer.Pair(62, "7");
          (void)writer.Pair(6, "CONTINUOUS");
          continue;
        }
        const Entity& entry = *layer->entry;
        bool named = false;
        for (std::size_t i = 1; i < entry.size(); ++i) {
          // The output name is already written, so the first 2 pair, which holds the source name,
          // is skipped. The loop starts at 1 because the keyword stands for the 0 pair.
          if (entry.code(i) == 2 && !named) {
            named = true;
            continue;
          }
          WritePairs(writer, document, entry, i, i + 1);
        }
        if (entry.Find(62) < 0) {
          report.Note(Rule::kDefaults, entry.first_line(), "LAYER entry without a colour",
                      "keeps the colour of the entry before", "writes colour 7");
          (void)writer.Pair(62, "7");
        }
      }
    } else {
      writer.Pair(70, std::to_string(table.entries.size()));
      for (const Entity& entry : table.entries) {
        // Every entry is its keyword, its name, then its values.
        writer.Keyword(table.kind);
        // The name is moved to the front: an entry with codes 0, 70, 2 is written as 0, 2, 70. If
        // it is missing, name is -1, an empty name is offered to the writer, and the loop below
        // skips nothing.
        const long name = entry.Find(2);
        (void)writer.Pair(2, name >= 0 ? entry.text(static_cast<std::size_t>(name)) : std::string_view());
        for (std::size_t i = 1; i < entry.size(); ++i) {
          if (static_cast<long>(i) == name) continue;
          WritePairs(writer, document, entry, i, i + 1);
        }
      }
    }
    writer.Keyword("ENDTAB");
  }
  writer.Keyword("ENDSEC");
}

void WriteBlocksSection(Document& document, SubsetWriter& writer, Report& report,
                        RuleContext& context) {
  BeginSection(writer, "BLOCKS");
  for (const Block& block : document.blocks) {
    const Entity& pairs = block.pairs;
    // Bounds each header lookup; without it, a header lacking a base point would take the 10 and
    // 20 of the first body entity.
    const std::size_t head_end = pairs.NextPart(0);
    // The converter's BLOCK header: texts and integers, then exactly 10 and 20.
    if (pairs.Find(30, 0, head_end) >= 0 || pairs.Find(1, 0, head_end) >= 0 ||
        pairs.Find(3, 0, head_end) >= 0 || pairs.Find(10, 0, head_end) < 0) {
      report.Note(Rule::kBlockHeaders, block.line, "BLOCK header of " + block.name,
                  "stops with a syntax error at a third real, or takes stale values",
                  "writes its layer, name, flags and base point x and y");
    }
    // A header without a layer counts as on layer 0. The same output name is used again for
    // ENDBLK.
    const std::string_view layer = document.layers.Output(pairs.TextOr(8, "0", 0, head_end));
    writer.Keyword("BLOCK");
    (void)writer.Pair(8, layer);
    (void)writer.Pair(2, block.output);
    // Two cases end in 0: TextOr() supplies it when the pair is missing, and the second call when
    // the writer refuses the text found. The base point below works alike.
    if (!writer.Pair(70, pairs.TextOr(70, "0", 0, head_end))) (void)writer.Pair(70, "0");
    if (!writer.Pair(10, pairs.TextOr(10, "0", 0, head_end))) (void)writer.Pair(10, "0");
    if (!writer.Pair(20, pairs.TextOr(20, "0", 0, head_end))) (void)writer.Pair(20, "0");
    // Set for the body alone, so that the rules can tell block entities from others.
    context.in_block = true;
    FeedBody(block, context);
    context.in_block = false;
    // FeedBody() stops before the source's ENDBLK, so a new one is written and the source's pairs
    // after it are not carried over.
    writer.Keyword("ENDBLK");
    (void)writer.Pair(8, layer);
  }
  writer.Keyword("ENDSEC");
}

}  // namespace orvin::prep
