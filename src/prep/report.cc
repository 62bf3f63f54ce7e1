/*
 * Records what the rules did and prints it in three forms. Note raises a rule's counter and, when
 * explaining, stores a note as well. Text and Json read the counters and the offset, while
 * Explanation reads the notes alone and sorts them in place.
 */
#include "prep/report.h"

#include <algorithm>
#include <unordered_map>

#include "platform/message_text.h"

namespace orvin::prep {
namespace {

// Indexed by the Rule value, so the order must match the enum; the assertion below checks the
// number of names, not their order. Json writes them unescaped, so they must hold no quotes or
// backslashes.
constexpr const char* kRuleNames[] = {
    "reading",          "sections",  "tables",      "group codes",     "header",
    "block headers",    "names",     "seqend",      "unknown entities", "explicit defaults",
    "lwpolylines",      "attribs",   "dropped kinds", "paper space",    "invisible",
    "not numbers",      "undefined blocks", "layers",
    "bulges",           "tapered segments", "meshes",    "spline frames",  "3dface edges",
    "extrusions",       "ellipses",  "splines",     "text placement", "mtext",     "hatches",
    "hatch outlines",   "leaders",          "multileaders", "image frames",
    "inserts",          "dimensions", "far-out coordinates",
};
static_assert(std::size(kRuleNames) == static_cast<std::size_t>(Rule::kCount));

}  // namespace

void Report::Note(Rule rule, uint64_t line, std::string_view construct, const char* converter_does,
                  const char* prep_does, uint64_t n) {
  if (!counting_) return;
  Count(rule, n);
  NoteLine(rule, line);
  // The construct is copied, but the two phrases stay pointers and must outlive the report, as
  // string literals do. One note is stored whatever n is, so the number of notes can differ from
  // the counters.
  if (explaining_) notes_.push_back(ExplainNote{line, std::string(construct), converter_does, prep_does});
}

std::string Report::Text() const {
  std::string out;
  for (int i = 0; i < static_cast<int>(Rule::kCount); ++i) {
    if (counts_[i] == 0) continue;
    out += kRuleNames[i];
    out += ": ";
    out += std::to_string(counts_[i]);
    out += '\n';
  }
  if (!offset_.empty()) out += "offset: " + offset_ + "\n";
  return out;
}

std::string Report::Json() const {
  std::string out = "{";
  for (int i = 0; i < static_cast<int>(Rule::kCount); ++i) {
    if (i != 0) out += ", ";
    out += '"';
    out += kRuleNames[i];
    out += "\": ";
    out += std::to_string(counts_[i]);
  }
  if (!offset_.empty()) {
    std::string pair = offset_;
    // The offset needs its space, since replace throws when find returns npos: "500 -20" becomes
    // [500, -20].
    pair.replace(pair.find(' '), 1, ", ");
    out += ", \"offset\": [" + pair + "]";
  }
  out += "}\n";
  return out;
}

// note [explanation lines]: the notes by line, each line of text once: a
// note that a line gave again with the same words (the cells of one
// MINSERT, say) is counted in the first, "(3 times)". The count at the end
// is of every note.
std::string Report::Explanation() {
  std::stable_sort(notes_.begin(), notes_.end(),
                   [](const ExplainNote& a, const ExplainNote& b) { return a.line < b.line; });
  std::vector<std::string> lines;
  std::vector<uint64_t> repeats;
  std::unordered_map<std::string, std::size_t> seen;  // the text of a line -> its index
  for (std::size_t i = 0; i < notes_.size(); ++i) {
    const ExplainNote& note = notes_[i];
    // The text starts with the line number, so notes of different lines cannot match; clearing
    // just keeps the map small.
    if (i > 0 && note.line != notes_[i - 1].line) seen.clear();
    std::string text = note.line != 0 ? "line " + std::to_string(note.line) : std::string("input");
    text += ": " + EscapedUtf8(note.construct) + ": orvin " + note.converter_does + "; orvin-prep " +
            note.prep_does;
    const auto [at, added] = seen.emplace(text, lines.size());
    if (added) {
      lines.push_back(std::move(text));
      repeats.push_back(1);
    } else {
      ++repeats[at->second];
    }
  }
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out += lines[i];
    if (repeats[i] > 1) out += " (" + std::to_string(repeats[i]) + " times)";
    out += '\n';
  }
  out += std::to_string(notes_.size());
  out += notes_.size() == 1 ? " construct" : " constructs";
  out += " that orvin would refuse or misread\n";
  return out;
}

}  // namespace orvin::prep
