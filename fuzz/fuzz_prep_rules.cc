// Fuzz target: orvin-prep's entity rules alone, without the reader and the
// passes of a whole run, so that many inputs a second reach them. The input
// is read as pairs, a code line and a value line each. When its first pair
// is a 0 pair it names the kinds itself: its entities go through the
// assembler to ProcessEntity. Otherwise its pairs are the body of one
// entity, given to the rule of every kind in turn. Each input runs under
// one of a few option sets, picked by its length so that no bytes of the
// entity go to choosing it, through the analysis, measuring and writing
// passes with the state shared as in a run, against a small drawing of its own
// (blocks to insert, one inserting itself, a dimension block, $DIMASZ).
// What the rules emit goes through the writer; the output must stay in
// proportion to the input and every real it holds must be a finite number.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "prep/document.h"
#include "prep/entity.h"
#include "prep/report.h"
#include "prep/rule_engine.h"
#include "prep/sinks.h"
#include "prep/subset_writer.h"

namespace {

using orvin::prep::Entity;

[[noreturn]] void Fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "fuzz_prep_rules: %s\n%.*s\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

struct Pair {
  int code;
  std::string_view text;
  uint64_t line;
};

/// Pairs read from one input at most: a whole drawing among the seeds
/// gives its first entities, within the target's time.
constexpr std::size_t kMaxPairs = 1024;
/// The pairs of a body given to every kind: each kind runs it three times.
constexpr std::size_t kMaxBodyPairs = 128;
/// Bytes written for a body given to every kind after which the kinds still
/// to come are left out: a polyline of giant bulges writes dozens of
/// vertices a segment, and the instrumented writer takes tens of
/// microseconds a vertex.
constexpr std::size_t kWrittenBudget = std::size_t{1} << 20;

/// The input's pairs, up to the first code line that is no integer; of a
/// drawing with an ENTITIES section, the pairs of that section.
std::vector<Pair> ReadPairs(std::string_view input) {
  std::vector<Pair> pairs;
  uint64_t line = 0;
  const auto next_line = [&](std::string_view* out) {
    if (input.empty()) return false;
    const std::size_t end = input.find('\n');
    std::string_view text = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    *out = text;
    ++line;
    return true;
  };
  std::string_view code_line;
  std::string_view value;
  bool in_section = false;
  while (pairs.size() < kMaxPairs && next_line(&code_line) && next_line(&value)) {
    while (!code_line.empty() && code_line.front() == ' ') code_line.remove_prefix(1);
    while (!code_line.empty() && code_line.back() == ' ') code_line.remove_suffix(1);
    if (code_line.empty() || code_line.size() > 6) break;
    const std::string digits(code_line);
    char* end = nullptr;
    const long code = std::strtol(digits.c_str(), &end, 10);
    if (*end != '\0' || code < 0 || code > 1071) break;
    if (code == 2 && value == "ENTITIES" && !pairs.empty() && pairs.back().code == 0 &&
        pairs.back().text == "SECTION") {
      pairs.clear();
      in_section = true;
      continue;
    }
    if (in_section && code == 0 && value == "ENDSEC") break;
    pairs.push_back({static_cast<int>(code), value, line - 1});
  }
  return pairs;
}

/// Pairs written as "code value|code value|..." (the drawing's blocks).
Entity Pairs(std::string_view text) {
  Entity entity;
  while (!text.empty()) {
    const std::size_t bar = text.find('|');
    const std::string_view pair = text.substr(0, bar);
    const std::size_t space = pair.find(' ');
    entity.Add(std::atoi(std::string(pair.substr(0, space)).c_str()), pair.substr(space + 1));
    text = bar == std::string_view::npos ? std::string_view() : text.substr(bar + 1);
  }
  return entity;
}

orvin::prep::Block MakeBlock(const char* name, const char* pairs) {
  orvin::prep::Block block;
  block.name = name;
  block.pairs = Pairs(pairs);
  return block;
}

/// The drawing the rules see: B a LINE, N a mirrored INSERT of B with an
/// ARC and a CIRCLE, S a mirrored INSERT of itself, *D1 a dimension's LINE.
const orvin::prep::Document& Drawing() {
  static const orvin::prep::Document drawing = [] {
    orvin::prep::Document document;
    document.header.push_back(Pairs("9 $DIMASZ|40 6"));
    (void)document.AddBlock(
        MakeBlock("B", "0 BLOCK|8 0|2 B|70 0|10 0|20 0|0 LINE|8 0|10 0|20 0|11 1|21 0|0 ENDBLK|8 0"));
    (void)document.AddBlock(MakeBlock(
        "N", "0 BLOCK|8 0|2 N|70 0|10 1|20 1|0 INSERT|8 0|2 B|10 2|20 0|41 -1|0 ARC|8 0|10 0|20 0|40 2|"
             "50 10|51 200|0 CIRCLE|8 0|10 3|20 3|40 1|0 ENDBLK|8 0"));
    (void)document.AddBlock(MakeBlock(
        "S", "0 BLOCK|8 0|2 S|70 0|10 0|20 0|0 INSERT|8 0|2 S|10 1|20 0|42 -0.5|0 ENDBLK|8 0"));
    (void)document.AddBlock(
        MakeBlock("*D1", "0 BLOCK|8 0|2 *D1|70 1|10 0|20 0|0 LINE|8 0|10 0|20 0|11 2|21 0|0 ENDBLK|8 0"));
    orvin::prep::Report report;
    document.NameBlocks(report);
    document.extents.Add(-10, -10);
    document.extents.Add(100, 50);
    return document;
  }();
  return drawing;
}

/// The option sets: each one's hatch budgets small, so that a pattern or a
/// fill at its bound stays within the target's time.
std::vector<orvin::prep::RuleOptions> OptionSets() {
  using namespace orvin::prep;
  std::vector<RuleOptions> sets(3);
  for (RuleOptions& options : sets) {
    options.fill_pieces = 200;
    options.pattern_lines = 2000;
  }
  sets[1].attribs = AttribMode::kNote;
  sets[1].keep_paper_space = true;
  sets[1].explode = ExplodeMode::kAlways;
  sets[1].dimensions = DimensionMode::kKeep;
  sets[1].hatch_outline = false;
  sets[1].chord_tolerance = 0.01;
  sets[2].attribs = AttribMode::kDrop;
  sets[2].explode = ExplodeMode::kNever;
  sets[2].chord_tolerance = 5.0;
  return sets;
}

/// A code the converter reads as a real.
bool IsRealCode(int code) { return code >= 10 && code <= 59; }

/// Every real in the written pairs is a finite number.
void CheckWritten(std::string_view out) {
  std::string value;
  while (!out.empty()) {
    const std::size_t code_end = out.find('\n');
    if (code_end == std::string_view::npos) Fail("a code line without its value", out);
    const int code = std::atoi(std::string(out.substr(0, code_end)).c_str());
    out.remove_prefix(code_end + 1);
    const std::size_t value_end = out.find('\n');
    if (value_end == std::string_view::npos) Fail("a value without its line end", out);
    if (IsRealCode(code)) {
      value.assign(out.substr(0, value_end));
      char* end = nullptr;
      const double number = std::strtod(value.c_str(), &end);
      if (value.empty() || *end != '\0' || !std::isfinite(number)) {
        Fail("a real written that is no finite number", value);
      }
    }
    out.remove_prefix(value_end + 1);
  }
}

/// note [grid cells]: the grid of an INSERT or MINSERT is cut at the bound
/// of expanded entities only after a quarter of a million cells, seconds in
/// the instrumented build; the target keeps its rows and columns at 16 at
/// most and leaves the bound to the unit tests.
void Feed(orvin::prep::EntityAssembler& assembler, const std::vector<Pair>& pairs, std::string_view kind) {
  const auto is_grid = [](std::string_view name) { return name == "MINSERT" || name == "INSERT"; };
  bool grid = is_grid(kind);
  for (const Pair& pair : pairs) {
    if (pair.code == 0) grid = is_grid(pair.text);
    if (grid && (pair.code == 70 || pair.code == 71)) {
      const long count = std::strtol(std::string(pair.text).c_str(), nullptr, 10);
      if (count > 16 || count < -16) {
        assembler.Feed(pair.code, "16", pair.line);
        continue;
      }
    }
    assembler.Feed(pair.code, pair.text, pair.line);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  (void)orvin::prep::AllRules();
  (void)Drawing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace orvin::prep;
  static const std::vector<RuleOptions> option_sets = OptionSets();
  static const std::vector<std::string> kinds = AllRules().Kinds();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<Pair> pairs = ReadPairs(input);
  const bool named = !pairs.empty() && pairs.front().code == 0;
  if (!named) {
    // One entity's body: up to its first 0 pair.
    std::size_t end = 0;
    while (end < pairs.size() && end < kMaxBodyPairs && pairs[end].code != 0) ++end;
    pairs.resize(end);
  }

  Document document = Drawing();
  Report report;
  // One writer for every input: its block of a megabyte costs more to
  // allocate under the sanitizers than the rules of a small entity take.
  static std::string written;
  static SubsetWriter writer;
  writer.AttachString(&written);
  written.clear();
  WriterSink sink(writer, document);
  // Entities emitted by one option set's passes: bounded by the input's
  // size, with room for what one small entity may become (a spline's 4096
  // points, a hatch pattern's budget of lines).
  const std::size_t bound = 256 * size + (std::size_t{1} << 20);
  std::size_t total = 0;
  const auto run = [&](const RuleOptions& options, std::string_view kind) {
    RuleState state;
    for (int pass = 0; pass < kPassCount; ++pass) {
      report.set_counting(pass == 0);
      RuleContext context(options, report, document, sink, AllRules(), state, static_cast<Pass>(pass));
      // The second option set reads the entities as a block body's.
      context.in_block = &options == &option_sets[1];
      EntityAssembler assembler(context);
      if (!named) assembler.Feed(0, kind, 0);
      Feed(assembler, pairs, kind);
      assembler.Finish();
      if (!writer.Flush()) Fail("the writer failed", kind);
      if (written.size() > bound) {
        Fail("the output is out of proportion to the input", written.substr(0, 4096));
      }
    }
    CheckWritten(written);
    total += written.size();
    written.clear();
  };
  const RuleOptions& options = option_sets[size % option_sets.size()];
  if (named) {
    run(options, pairs.front().text);
  } else {
    for (const std::string& kind : kinds) {
      if (total <= kWrittenBudget) run(options, kind);
    }
  }
  (void)report.Json();
  return 0;
}
