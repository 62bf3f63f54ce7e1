#include "prep/prep_options.h"

#include <getopt.h>

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "prep/value_text.h"

namespace orvin::prep {
namespace {

using platform::ParseOutcome;

/// One word of an enumerated option and the value it stands for.
template <typename Value>
struct Choice {
  std::string_view word;
  Value value;
};

constexpr Choice<ReportForm> kReportChoices[] = {{"text", ReportForm::kText},
                                                 {"json", ReportForm::kJson}};
constexpr Choice<AttribMode> kAttribChoices[] = {
    {"text", AttribMode::kText}, {"note", AttribMode::kNote}, {"drop", AttribMode::kDrop}};
constexpr Choice<ExplodeMode> kExplodeChoices[] = {{"nonuniform", ExplodeMode::kNonuniform},
                                                   {"never", ExplodeMode::kNever},
                                                   {"always", ExplodeMode::kAlways}};
constexpr Choice<DimensionMode> kDimensionChoices[] = {{"block", DimensionMode::kBlock},
                                                       {"keep", DimensionMode::kKeep}};
constexpr Choice<TemplateNumbers> kTemplateNumberChoices[] = {
    {"zero", TemplateNumbers::kZero}, {"order", TemplateNumbers::kOrder}, {"colour", TemplateNumbers::kColour}};
constexpr Choice<ShiftMode> kShiftChoices[] = {{"auto", ShiftMode::kAuto}, {"none", ShiftMode::kNone}};

/// "a, b or c": the words of `choices`, then `last` when given.
template <typename Value>
std::string ChoiceList(std::span<const Choice<Value>> choices, std::string_view last = {}) {
  std::vector<std::string_view> words;
  for (const Choice<Value>& choice : choices) words.push_back(choice.word);
  if (!last.empty()) words.push_back(last);
  std::string list;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) list += i + 1 == words.size() ? " or " : ", ";
    list += words[i];
  }
  return list;
}

/// Sets `*out` to the value of the word `value` of `choices`; false when it
/// names none.
template <typename Value>
bool FindChoice(std::span<const Choice<Value>> choices, std::string_view value, Value* out) {
  for (const Choice<Value>& choice : choices) {
    if (choice.word == value) {
      *out = choice.value;
      return true;
    }
  }
  return false;
}

/// An enumerated option: `value` one of the words of `choices`.
template <typename Value, std::size_t kSize>
bool Choose(const Choice<Value> (&choices)[kSize], std::string_view option, std::string_view value,
            Value* out, std::string* error) {
  if (FindChoice(std::span<const Choice<Value>>(choices), value, out)) return true;
  *error = "--" + std::string(option) + " takes " + ChoiceList(std::span<const Choice<Value>>(choices)) +
           ", not " + std::string(value);
  return false;
}

/// One finite real that fills `text`, a sign allowed.
bool WholeReal(std::string_view text, double* out) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  return TakeFiniteReal(&text, out) && text.empty();
}

/// --shift=auto|none|X,Y.
bool ParseShift(std::string_view value, RuleOptions* rules, std::string* error) {
  if (FindChoice(std::span<const Choice<ShiftMode>>(kShiftChoices), value, &rules->shift)) return true;
  const std::size_t comma = value.find(',');
  if (comma != std::string_view::npos && WholeReal(value.substr(0, comma), &rules->shift_x) &&
      WholeReal(value.substr(comma + 1), &rules->shift_y)) {
    rules->shift = ShiftMode::kGiven;
    return true;
  }
  *error = "--shift takes " + ChoiceList(std::span<const Choice<ShiftMode>>(kShiftChoices), "X,Y") +
           ", not " + std::string(value);
  return false;
}

/// --chord-tolerance=D, a positive number.
bool ParseTolerance(std::string_view value, RuleOptions* rules, std::string* error) {
  double tolerance = 0.0;
  if (WholeReal(value, &tolerance) && tolerance > 0.0) {
    rules->chord_tolerance = tolerance;
    return true;
  }
  *error = "--chord-tolerance takes a positive number, not " + std::string(value);
  return false;
}

/// --fill-pieces=N and --pattern-lines=N: a whole number from 1 on.
bool ParseCount(std::string_view option, std::string_view value, std::size_t* out,
                std::string* error) {
  std::size_t n = 0;
  bool ok = !value.empty() && value.size() <= 9;
  for (const char c : value) {
    ok = ok && c >= '0' && c <= '9';
    if (ok) n = 10 * n + static_cast<std::size_t>(c - '0');
  }
  if (ok && n > 0) {
    *out = n;
    return true;
  }
  *error = "--" + std::string(option) + " takes a whole number from 1 to 999999999, not " +
           std::string(value);
  return false;
}

/// --threads=N: a whole number from 1 to 1024, as the converter takes it.
bool ParseThreads(std::string_view value, int* out, std::string* error) {
  int n = 0;
  bool ok = !value.empty() && value.size() <= 4;
  for (const char c : value) {
    ok = ok && c >= '0' && c <= '9';
    if (ok) n = 10 * n + (c - '0');
  }
  if (ok && n >= 1 && n <= 1024) {
    *out = n;
    return true;
  }
  *error = "--threads takes a whole number from 1 to 1024, not " + std::string(value);
  return false;
}

constexpr Choice<bool> kOutlineChoices[] = {{"keep", true}, {"drop", false}};

/// What one option does with its value (nullptr when none was given);
/// false with `*error` set when the value is not one it takes.
using OptionAction = bool (*)(const char* value, PrepOptions* options, std::string* error);

/// One long option: its name, whether it takes a value (no_argument,
/// required_argument, optional_argument) and what it does.
struct OptionRule {
  const char* name;
  int takes;
  OptionAction action;
};

// note [option table]: every option is one row here, in the order of
// --help; getopt_long's table is made from it, each option's value its row
// number past the byte range, and "-o" is the one short form (of --output).
// --help and --version only note that they were asked for: after every
// other word has been read, --help goes before --version and both before
// the checks of the input and output.
constexpr OptionRule kOptionRules[] = {
    {"output", required_argument,
     [](const char* v, PrepOptions* o, std::string*) { o->output = v; return true; }},
    {"report", optional_argument,
     [](const char* v, PrepOptions* o, std::string* e) {
       return Choose(kReportChoices, "report", v == nullptr ? "text" : v, &o->report, e);
     }},
    {"explain", no_argument, [](const char*, PrepOptions* o, std::string*) { return o->explain = true; }},
    {"layers", no_argument, [](const char*, PrepOptions* o, std::string*) { return o->layers = true; }},
    {"response-template", required_argument,
     [](const char* v, PrepOptions* o, std::string*) { o->response_template = v; return true; }},
    {"template-numbers", required_argument,
     [](const char* v, PrepOptions* o, std::string* e) {
       return Choose(kTemplateNumberChoices, "template-numbers", v, &o->template_numbers, e);
     }},
    {"attribs", required_argument,
     [](const char* v, PrepOptions* o, std::string* e) {
       return Choose(kAttribChoices, "attribs", v, &o->rules.attribs, e);
     }},
    {"explode", required_argument,
     [](const char* v, PrepOptions* o, std::string* e) {
       return Choose(kExplodeChoices, "explode", v, &o->rules.explode, e);
     }},
    {"dimensions", required_argument,
     [](const char* v, PrepOptions* o, std::string* e) {
       return Choose(kDimensionChoices, "dimensions", v, &o->rules.dimensions, e);
     }},
    {"shift", required_argument,
     [](const char* v, PrepOptions* o, std::string* e) { return ParseShift(v, &o->rules, e); }},
    {"keep-paper-space", no_argument,
     [](const char*, PrepOptions* o, std::string*) { return o->rules.keep_paper_space = true; }},
    {"chord-tolerance", required_argument,
     [](const char* v, PrepOptions* o, std::string* e) { return ParseTolerance(v, &o->rules, e); }},
    {"strict", no_argument, [](const char*, PrepOptions* o, std::string*) { return o->strict = true; }},
    {"fill-pieces", required_argument,
     [](const char* v, PrepOptions* o, std::string* e) {
       return ParseCount("fill-pieces", v, &o->rules.fill_pieces, e);
     }},
    {"pattern-lines", required_argument,
     [](const char* v, PrepOptions* o, std::string* e) {
       return ParseCount("pattern-lines", v, &o->rules.pattern_lines, e);
     }},
    {"hatch-outline", required_argument,
     [](const char* v, PrepOptions* o, std::string* e) {
       return Choose(kOutlineChoices, "hatch-outline", v, &o->rules.hatch_outline, e);
     }},
    {"crlf", no_argument, [](const char*, PrepOptions* o, std::string*) { return o->crlf = true; }},
    {"threads", required_argument,
     [](const char* v, PrepOptions* o, std::string* e) { return ParseThreads(v, &o->threads, e); }},
    {"help", no_argument, [](const char*, PrepOptions* o, std::string*) { return o->help = true; }},
    {"version", no_argument, [](const char*, PrepOptions* o, std::string*) { return o->version = true; }},
};
constexpr std::size_t kOptionCount = std::size(kOptionRules);
constexpr int kFirstLongValue = 256;

/// getopt_long's table of the rows of kOptionRules, ending in a zero row.
std::array<option, kOptionCount + 1> LongOptions() {
  std::array<option, kOptionCount + 1> table{};
  for (std::size_t i = 0; i < kOptionCount; ++i) {
    table[i] = {kOptionRules[i].name, kOptionRules[i].takes, nullptr, kFirstLongValue + static_cast<int>(i)};
  }
  return table;
}

/// The row of the value getopt_long returned, or nullptr.
const OptionRule* RuleOf(int value) {
  if (value == 'o') return &kOptionRules[0];
  const int row = value - kFirstLongValue;
  return row >= 0 && row < static_cast<int>(kOptionCount) ? &kOptionRules[row] : nullptr;
}

/// The message for what getopt_long refused (':' a missing value, '?' an
/// unknown option or a value given to an option that takes none): `word` is
/// the word it last read, `found` the option it recognised (optopt; 0 for an
/// unknown long option).
std::string Refusal(int result, std::string_view word, int found) {
  if (result == ':') return "option " + std::string(found == 'o' ? "-o" : word) + " needs a value";
  if (found >= kFirstLongValue) return "option --" + std::string(RuleOf(found)->name) + " takes no value";
  if (found != 0) return "unknown option -" + std::string(1, static_cast<char>(found));
  return "unknown option " + std::string(word.substr(0, word.find('=')));
}

}  // namespace

const char* PrepUsage() {
  return "Usage: orvin-prep [options] INPUT [-o OUTPUT]\n"
         "Rewrites any DXF drawing into one that orvin accepts.\n"
         "INPUT or OUTPUT \"-\" is standard input or output; OUTPUT is standard output\n"
         "when not given.\n"
         "\n"
         "  -o, --output=FILE          write the drawing to FILE (never the input file)\n"
         "      --report[=text|json]   tell on standard error what each rule did\n"
         "      --explain              list what orvin would refuse or misread, and\n"
         "                             what orvin-prep does instead; writes nothing\n"
         "      --layers               list the output's layers (name, colour,\n"
         "                             entities); writes nothing\n"
         "      --response-template=FILE\n"
         "                             write a response file for orvin -r, one line\n"
         "                             per layer of the output\n"
         "      --template-numbers=zero|order|colour\n"
         "                             the template's answers: 0 on every line, to\n"
         "                             edit (default), 1 to n in table order, or each\n"
         "                             layer's DXF colour number\n"
         "      --attribs=text|note|drop\n"
         "                             visible ATTRIBs as TEXT (default), kept as\n"
         "                             ATTRIB, or dropped\n"
         "      --explode=nonuniform|never|always\n"
         "                             put a block's entities in place of the INSERTs\n"
         "                             that orvin cannot place (mirrored, two scales,\n"
         "                             tilted; default), of none, or of every one\n"
         "      --dimensions=block|keep\n"
         "                             a DIMENSION as an INSERT of its block (default),\n"
         "                             or kept as it is\n"
         "      --shift=auto|none|X,Y  subtract an offset from far-out coordinates when\n"
         "                             orvin's six digits cannot resolve the drawing\n"
         "                             (default), never, or make the offset X,Y\n"
         "      --keep-paper-space     keep paper-space entities\n"
         "      --chord-tolerance=D    how far a chord may lie from the curve it\n"
         "                             replaces (default 1/5000 of the drawing's extent;\n"
         "                             never below 1/5000 of the curve's own size)\n"
         "      --strict               write nothing (status 1) when the input needed\n"
         "                             a repair that may lose content (it ends early,\n"
         "                             lines fit no pair, a coordinate is no number);\n"
         "                             each repair is told on standard error anyway\n"
         "      --fill-pieces=N        most SOLIDs for one solid-filled HATCH (default\n"
         "                             2000); a fill that needs more keeps its outline\n"
         "      --pattern-lines=N      most LINEs and POINTs for one HATCH pattern\n"
         "                             (default 100000); a denser one keeps its outline\n"
         "      --hatch-outline=keep|drop\n"
         "                             write a filled or patterned HATCH's boundary\n"
         "                             too (default), or its fill or pattern alone\n"
         "      --crlf                 CR LF line ends\n"
         "      --threads=N            threads to run on (default: the machine's cores);\n"
         "                             1 reads the drawing on the one that writes it\n"
         "      --help                 show this text\n"
         "      --version              show the version\n"
         "\n"
         "Exit status: 0 written, 1 input or output error (or a repair under --strict),\n"
         "2 usage error.\n";
}

ParseOutcome ParsePrepOptions(int argc, const char* const* argv, PrepOptions* options, std::string* error) {
  // getopt_long reads main()'s argv: a copy after a program name of its
  // own. The leading '-' returns each input in its place (as 1), whatever
  // POSIXLY_CORRECT says; the ':' reports a missing value apart.
  std::vector<char*> words{const_cast<char*>("orvin-prep")};
  for (int i = 0; i < argc; ++i) words.push_back(const_cast<char*>(argv[i]));
  words.push_back(nullptr);
  const std::array<option, kOptionCount + 1> long_options = LongOptions();
  const int count = argc + 1;
  const char* input = nullptr;
  auto take_input = [&](const char* word) {
    if (input != nullptr) {
      *error = "more than one input: " + std::string(word);
      return false;
    }
    input = word;
    return true;
  };
  opterr = 0;
  optind = 0;  // glibc: start afresh, as for a new command line
  for (int c; (c = getopt_long(count, words.data(), "-:o:", long_options.data(), nullptr)) != -1;) {
    if (c == 1) {
      if (!take_input(optarg)) return ParseOutcome::kUsageError;
      continue;
    }
    const OptionRule* rule = RuleOf(c);
    if (rule == nullptr) {
      *error = Refusal(c, words[static_cast<std::size_t>(optind) - 1], optopt);
      return ParseOutcome::kUsageError;
    }
    if (!rule->action(optarg, options, error)) return ParseOutcome::kUsageError;
  }
  for (int i = optind; i < count; ++i) {  // the words after "--"
    if (!take_input(words[static_cast<std::size_t>(i)])) return ParseOutcome::kUsageError;
  }
  if (options->help) return ParseOutcome::kHelp;
  if (options->version) return ParseOutcome::kVersion;
  if (input == nullptr) {
    *error = "no input file";
    return ParseOutcome::kUsageError;
  }
  options->input = input;
  if (options->output.empty()) {
    *error = "empty output name";
    return ParseOutcome::kUsageError;
  }
  return ParseOutcome::kRun;
}

}  // namespace orvin::prep
