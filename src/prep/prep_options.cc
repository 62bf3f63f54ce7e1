/*
 * Turns the command line into PrepOptions, or into one message that says what is wrong with it.
 * ParsePrepOptions() walks the arguments once, telling the input from the options; a value comes
 * from after "=" or from the next argument, and --shift has a parser of its own. Checks that need
 * the whole line, such as the one for a missing input, wait until the walk is over. Options may be
 * partly filled in when parsing fails, so a caller uses them only on success.
 */
#include "prep/prep_options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace orvin::prep {
namespace {

/// Splits "--name=value" into name and value; `has_value` tells whether "=" stood.
void SplitLong(std::string_view arg, std::string_view* name, std::string_view* value,
               bool* has_value) {
  // Only the first "=" splits: "--output=a=b" gives the value "a=b". Without one, eq is npos and
  // substr(0, npos) is the whole argument.
  const std::size_t eq = arg.find('=');
  *has_value = eq != std::string_view::npos;
  *name = arg.substr(0, eq);
  *value = *has_value ? arg.substr(eq + 1) : std::string_view();
}

/// One finite real that fills `text`.
bool ParseShiftValue(std::string_view text, double* out) {
  // from_chars accepts no leading plus sign, so "+5" is cut to "5".
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto result = std::from_chars(text.data(), text.data() + text.size(), *out);
  // from_chars stops at the first character it cannot use, so "12x" leaves a rest and is refused.
  // It also reads "inf" and "nan", which isfinite keeps out.
  return result.ec == std::errc() && result.ptr == text.data() + text.size() && std::isfinite(*out);
}

/// --shift=auto|none|X,Y.
bool ParseShift(std::string_view value, RuleOptions* rules, std::string* error) {
  if (value == "auto") {
    rules->shift = ShiftMode::kAuto;
    return true;
  }
  if (value == "none") {
    rules->shift = ShiftMode::kNone;
    return true;
  }
  // Splits at the first comma: "500000,-2e6" gives X 500000 and Y -2000000, while "1,2,3" fails
  // because "2,3" is not one number. The mode changes only when both parts are read.
  const std::size_t comma = value.find(',');
  if (comma != std::string_view::npos && ParseShiftValue(value.substr(0, comma), &rules->shift_x) &&
      ParseShiftValue(value.substr(comma + 1), &rules->shift_y)) {
    rules->shift = ShiftMode::kGiven;
    return true;
  }
  *error = "--shift takes auto, none or X,Y, not " + std::string(value);
  return false;
}

}  // namespace

// The options listed here are those that ParsePrepOptions() handles, so a new one needs a line
// here and a branch there. The text is a string literal, which the caller must not free.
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
         "      --crlf                 CR LF line ends\n"
         "      --help                 show this text\n"
         "      --version              show the version\n"
         "\n"
         "Exit status: 0 written, 1 input or output error, 2 usage error.\n";
}

// Starts at argv[0], so the caller passes the arguments without the program's name, which would be
// taken for the input. An option given twice keeps its last value; a second input is an error.
bool ParsePrepOptions(int argc, const char* const* argv, PrepOptions* options, std::string* error) {
  bool inputs_only = false;
  bool have_input = false;
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Moves `i` on, so the loop does not see the value again. The value is taken as it stands,
    // even with a leading dash: "-o --crlf" names the output "--crlf".
    auto next_value = [&](std::string_view what, std::string* out) {
      if (i + 1 >= argc) {
        *error = "option " + std::string(what) + " needs a value";
        return false;
      }
      *out = argv[++i];
      return true;
    };
    // A lone "-" and an empty argument are inputs too, and so is everything after "--", which lets
    // an input name start with a dash. The emptiness test also guards arg[0].
    if (inputs_only || arg == "-" || arg.empty() || arg[0] != '-') {
      // Tested by a flag, not by looking at options->input, since an empty name counts as given.
      if (have_input) {
        *error = "more than one input: " + std::string(arg);
        return false;
      }
      options->input = arg;
      have_input = true;
      continue;
    }
    if (arg == "--") {
      inputs_only = true;
      continue;
    }
    if (arg == "-o") {
      if (!next_value("-o", &options->output)) return false;
      continue;
    }
    if (arg.size() > 2 && arg[1] == 'o') {
      options->output = arg.substr(2);
      continue;
    }
    if (arg.substr(0, 2) != "--") {
      *error = "unknown option " + std::string(arg);
      return false;
    }
    std::string_view name;
    std::string_view value;
    bool has_value;
    SplitLong(arg, &name, &value, &has_value);
    // An "=" with nothing after it still gives a value, the empty one; only without "=" is the
    // next argument used.
    auto value_of = [&](std::string* out) {
      if (has_value) {
        *out = value;
        return true;
      }
      return next_value(name, out);
    };
    auto flag = [&](bool* out) {
      if (has_value) {
        *error = "option " + std::string(name) + " takes no value";
        return false;
      }
      *out = true;
      return true;
    };
    // When this turns false, the helper that failed has already set *error. The branches below
    // therefore test `ok` before they judge a value, or they would replace its message.
    bool ok = true;
    if (name == "--output") {
      ok = value_of(&options->output);
    } else if (name == "--response-template") {
      ok = value_of(&options->response_template);
    } else if (name == "--report") {
      // The value is optional, so the next argument is not taken for it: in "--report json",
      // "json" is the input.
      if (!has_value || value == "text") {
        options->report = ReportForm::kText;
      } else if (value == "json") {
        options->report = ReportForm::kJson;
      } else {
        *error = "--report takes text or json, not " + std::string(value);
        return false;
      }
    } else if (name == "--attribs") {
      std::string mode;
      ok = value_of(&mode);
      if (ok && mode == "text") {
        options->rules.attribs = AttribMode::kText;
      } else if (ok && mode == "note") {
        options->rules.attribs = AttribMode::kNote;
      } else if (ok && mode == "drop") {
        options->rules.attribs = AttribMode::kDrop;
      } else if (ok) {
        *error = "--attribs takes text, note or drop, not " + mode;
        return false;
      }
    } else if (name == "--chord-tolerance") {
      std::string number;
      ok = value_of(&number);
      char* end = nullptr;
      const double tolerance = ok ? std::strtod(number.c_str(), &end) : 0.0;
      // `end` is set only when a value was found, hence `ok` first. The number must fill the text,
      // so "0.5mm" is refused; so are zero, negative numbers, "inf" and "nan".
      if (ok && (number.empty() || *end != '\0' || !(tolerance > 0.0) || !std::isfinite(tolerance))) {
        *error = "--chord-tolerance takes a positive number, not " + number;
        return false;
      }
      if (ok) options->rules.chord_tolerance = tolerance;
    } else if (name == "--explode") {
      std::string mode;
      ok = value_of(&mode);
      if (ok && mode == "nonuniform") {
        options->rules.explode = ExplodeMode::kNonuniform;
      } else if (ok && mode == "never") {
        options->rules.explode = ExplodeMode::kNever;
      } else if (ok && mode == "always") {
        options->rules.explode = ExplodeMode::kAlways;
      } else if (ok) {
        *error = "--explode takes nonuniform, never or always, not " + mode;
        return false;
      }
    } else if (name == "--dimensions") {
      std::string mode;
      ok = value_of(&mode);
      if (ok && mode == "block") {
        options->rules.dimensions = DimensionMode::kBlock;
      } else if (ok && mode == "keep") {
        options->rules.dimensions = DimensionMode::kKeep;
      } else if (ok) {
        *error = "--dimensions takes block or keep, not " + mode;
        return false;
      }
    } else if (name == "--shift") {
      std::string shift;
      ok = value_of(&shift) && ParseShift(shift, &options->rules, error);
    } else if (name == "--explain") {
      ok = flag(&options->explain);
    } else if (name == "--layers") {
      ok = flag(&options->layers);
    } else if (name == "--keep-paper-space") {
      ok = flag(&options->rules.keep_paper_space);
    } else if (name == "--crlf") {
      ok = flag(&options->crlf);
    } else if (name == "--help") {
      ok = flag(&options->help);
    } else if (name == "--version") {
      ok = flag(&options->version);
    } else {
      *error = "unknown option " + std::string(name);
      return false;
    }
    if (!ok) return false;
  }
  // Help and version need no input, but the walk above is done first, so a wrong option beside
  // --help is still an error.
  if (options->help || options->version) return true;
  if (!have_input) {
    *error = "no input file";
    return false;
  }
  // Catches "--output=", whose value is empty.
  if (options->output.empty()) {
    *error = "empty output name";
    return false;
  }
  return true;
}

}  // namespace orvin::prep
