#include "prep/report.h"

#include <algorithm>

namespace orvin::prep {
namespace {

constexpr const char* kRuleNames[] = {
    "reading",          "sections",  "tables",      "group codes",     "header",
    "block headers",    "names",     "seqend",      "unknown entities", "explicit defaults",
    "lwpolylines",      "attribs",   "dropped kinds", "paper space",    "invisible",
    "not numbers",      "undefined blocks", "layers",
    "bulges",           "tapered segments", "meshes",    "spline frames",  "3dface edges",
    "extrusions",       "ellipses",  "splines",     "mtext",           "hatches",
    "leaders",          "multileaders", "image frames",
    "inserts",          "dimensions", "far-out coordinates",
};
static_assert(std::size(kRuleNames) == static_cast<std::size_t>(Rule::kCount));

}  // namespace

const char* RuleName(Rule rule) { return kRuleNames[static_cast<int>(rule)]; }

void Report::Note(Rule rule, uint64_t line, std::string_view construct, const char* converter_does,
                  const char* prep_does, uint64_t n) {
  if (!counting_) return;
  Count(rule, n);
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
    pair.replace(pair.find(' '), 1, ", ");
    out += ", \"offset\": [" + pair + "]";
  }
  out += "}\n";
  return out;
}

std::string Report::Explanation() {
  std::stable_sort(notes_.begin(), notes_.end(),
                   [](const ExplainNote& a, const ExplainNote& b) { return a.line < b.line; });
  std::string out;
  for (const ExplainNote& note : notes_) {
    if (note.line != 0) {
      out += "line ";
      out += std::to_string(note.line);
    } else {
      out += "input";
    }
    out += ": ";
    out += note.construct;
    out += ": orvin ";
    out += note.converter_does;
    out += "; orvin-prep ";
    out += note.prep_does;
    out += '\n';
  }
  out += std::to_string(notes_.size());
  out += notes_.size() == 1 ? " construct" : " constructs";
  out += " that orvin would refuse or misread\n";
  return out;
}

}  // namespace orvin::prep
