/*
 * Turns the tallies left by a run into the warning text for its repairs. RepairWarnings tests each
 * tally in a fixed order, collects one phrase for each that is not zero, then puts the same prefix
 * and input name before every phrase. The tallies come from ReadStats, save for the dropped
 * entities, which come from the Report's kNotNumbers counter, so both must be complete before the
 * call.
 */
#include "prep/repairs.h"

#include <cstdint>
#include <vector>

#include "platform/message_text.h"

namespace orvin::prep {
namespace {

/// "1 line" or "3 lines".
std::string Count(uint64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

/// " (at line 7)" for one, " (the first at line 7)" for more.
std::string Where(uint64_t n, const char* unit, uint64_t line) {
  return std::string(n == 1 ? " (at " : " (the first at ") + unit + " " + std::to_string(line) + ")";
}

/// Where an input without 0/EOF ended, and what was supplied.
std::string EndOfInput(const ReadStats& stats, const char* unit) {
  std::string text = "the input ends at " + std::string(unit) + " " + std::to_string(stats.end_line);
  if (stats.dangling_code) text += ", a group code without its value,";
  if (!stats.ended_in_section) return text + " without 0/EOF; supplied 0/EOF";
  text += " inside ";
  if (stats.open_entity[0] != '\0') {
    text += "the " + EscapedUtf8(stats.open_entity) + " of " + unit + " " +
            std::to_string(stats.open_entity_line) + " in ";
  }
  text += stats.open_section[0] != '\0' ? "the " + EscapedUtf8(stats.open_section) + " section"
                                        : std::string("a section without a name");
  return text + "; supplied 0/ENDSEC and 0/EOF";
}

}  // namespace

std::string RepairWarnings(std::string_view input_name, const ReadStats& stats, const Report& report) {
  const char* unit = stats.binary ? "pair" : "line";
  std::vector<std::string> repairs;
  if (stats.supplied_eof) repairs.push_back(EndOfInput(stats, unit));
  if (stats.unended_sections != 0) {
    repairs.push_back("supplied 0/ENDSEC for " + Count(stats.unended_sections, "section", "sections") +
                      " ended by the next 0/SECTION or 0/EOF" +
                      Where(stats.unended_sections, unit, stats.first_unended_line));
  }
  if (stats.junk_lines != 0) {
    // The verb agrees with the count, so it travels with the noun: "1 line that fits no pair", "3
    // lines that fit no pair".
    repairs.push_back("skipped " + Count(stats.junk_lines, "line that fits", "lines that fit") + " no pair" +
                      Where(stats.junk_lines, "line", stats.first_junk_line));
  }
  if (stats.cut_lines != 0) {
    repairs.push_back("cut " + Count(stats.cut_lines, "value", "values") + " longer than the reader's buffer" +
                      Where(stats.cut_lines, unit, stats.first_cut_line));
  }
  // ProcessEntity notes such an entity once, however many of its coordinates are bad.
  const uint64_t not_numbers = report.count(Rule::kNotNumbers);
  if (not_numbers != 0) {
    repairs.push_back("dropped " + Count(not_numbers, "entity", "entities") +
                      " with a coordinate that is no number" +
                      Where(not_numbers, unit, report.first_line(Rule::kNotNumbers)));
  }
  std::string out;
  for (const std::string& repair : repairs) {
    out += "orvin-prep: warning: " + EscapedUtf8(input_name) + ": " + repair + "\n";
  }
  return out;
}

}  // namespace orvin::prep
