// What the rules did: one counter per rule (printed by --report, one line per
// rule that acted, or as one JSON object), and, when --explain asks for them,
// notes that tie each construct of the input to its source line, what the
// converter would do with it and what this program does instead.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvin::prep {

/// The rules, in the order of the report. A new rule adds one line here and
/// one name in report.cc.
enum class Rule : int {
  kReading,          // junk lines, data after EOF, supplied EOF, decimal commas
  kSections,         // sections dropped, ordered or merged
  kTables,           // tables dropped or merged, headers rewritten
  kGroupCodes,       // pairs of codes the scanner does not know, handles
  kHeader,           // header variables changed or dropped
  kBlockHeaders,     // BLOCK headers rewritten
  kNames,            // block names changed, keyword names
  kSeqend,           // SEQEND pairs fixed or dropped
  kUnknownEntities,  // entities of kinds the converter does not know
  kDefaults,         // values made explicit
  kLwpolylines,      // LWPOLYLINEs written as POLYLINEs
  kAttribs,          // ATTRIBs written as TEXT, or dropped
  kDroppedKinds,     // entities of kinds with no finite 2D meaning
  kPaperSpace,       // paper-space entities dropped
  kInvisible,        // invisible entities dropped
  kNotNumbers,       // entities with a coordinate that is no number
  kUndefinedBlocks,  // INSERTs of blocks that are not defined
  kLayers,           // layers added, renamed, respelled or pruned
  kBulges,           // bulged polyline segments made into chords
  kTapers,           // tapered polyline segments cut into steps
  kMeshes,           // polyface and M x N meshes written as their edges
  kSplineFrames,     // spline-fit polylines without their frame vertices
  kFaceEdges,        // 3DFACEs with invisible edges written as lines
  kExtrusions,       // entities brought from their object coordinates
  kEllipses,         // ELLIPSEs as circles, arcs or polylines
  kSplines,          // SPLINEs as polylines
  kTextPlacement,    // TEXTs resolved to the start of their baseline, unmirrored
  kMtext,            // MTEXTs as TEXT lines
  kHatches,          // HATCH boundaries as closed polylines
  kHatchOutlines,    // HATCH fills and patterns left as their outlines
  kLeaders,          // LEADERs as a polyline and an arrowhead
  kMultileaders,     // MULTILEADERs as polylines and arrowheads with their text or block
  kImageFrames,      // IMAGEs and WIPEOUTs as their frames
  kInserts,          // MINSERT grids, half turns, inserts expanded into their entities
  kDimensions,       // DIMENSIONs written as INSERTs of their blocks
  kFarOut,           // far-out coordinates shifted by an offset
  kCount
};


/// One construct of the input that the converter would refuse or misread.
struct ExplainNote {
  uint64_t line;
  std::string construct;
  const char* converter_does;
  const char* prep_does;
};

/// Counters and notes of one run.
class Report {
 public:
  /// Counts `n` actions of `rule` (when counting is on).
  void Count(Rule rule, uint64_t n = 1) {
    if (counting_) counts_[static_cast<int>(rule)] += n;
  }
  /// Counts one action and, when explaining, keeps the note.
  void Note(Rule rule, uint64_t line, std::string_view construct, const char* converter_does,
            const char* prep_does, uint64_t n = 1);
  /// The same, where `construct()` makes the construct's text: only called
  /// when explaining, so the entities that stream past build no strings.
  template <typename Construct>
  void NoteWith(Rule rule, uint64_t line, Construct&& construct, const char* converter_does,
                const char* prep_does, uint64_t n = 1) {
    if (!counting_) return;
    if (explaining_) {
      Note(rule, line, construct(), converter_does, prep_does, n);
    } else {
      Count(rule, n);
      NoteLine(rule, line);
    }
  }
  [[nodiscard]] bool explaining() const { return explaining_; }

  /// Forgets every count and note (the flags stay).
  void Reset() {
    for (uint64_t& count : counts_) count = 0;
    for (uint64_t& line : first_lines_) line = 0;
    notes_.clear();
    offset_.clear();
  }
  void set_counting(bool on) { counting_ = on; }
  /// The offset subtracted from the main drawing's coordinates, "X Y"
  /// (empty when there is none); both report forms name it.
  void set_offset(std::string text) { offset_ = std::move(text); }
  [[nodiscard]] const std::string& offset() const { return offset_; }
  void set_explaining(bool on) { explaining_ = on; }
  [[nodiscard]] bool counting() const { return counting_; }
  [[nodiscard]] uint64_t count(Rule rule) const { return counts_[static_cast<int>(rule)]; }
  /// The lowest source line of a note of `rule` (0 when none named a line).
  [[nodiscard]] uint64_t first_line(Rule rule) const { return first_lines_[static_cast<int>(rule)]; }

  /// "rule: count" lines for every rule that acted.
  [[nodiscard]] std::string Text() const;
  /// One JSON object of every rule's count.
  [[nodiscard]] std::string Json() const;
  /// The notes by line, then the count line.
  [[nodiscard]] std::string Explanation();

 private:
  void NoteLine(Rule rule, uint64_t line) {
    uint64_t& first = first_lines_[static_cast<int>(rule)];
    if (line != 0 && (first == 0 || line < first)) first = line;
  }

  uint64_t counts_[static_cast<int>(Rule::kCount)] = {};
  uint64_t first_lines_[static_cast<int>(Rule::kCount)] = {};
  std::vector<ExplainNote> notes_;
  std::string offset_;
  bool counting_ = true;
  bool explaining_ = false;
};

}  // namespace orvin::prep
