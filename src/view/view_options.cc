/*
 * Turns the command line into ViewOptions with getopt_long and tables: one maps an option's word
 * to an id, another maps the id to the function that reads its value and to the message for a bad
 * one. A Reading goes through the whole line and keeps the first error and the first request for
 * help or version, which wins over errors. What depends on the line as a whole, a missing drawing
 * or a format taken from the output's name, is settled after the scan. The options may be partly
 * filled when parsing fails, so they are meant for use only after kRun.
 */
#include "view/view_options.h"

#include <getopt.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

#include "view/records.h"

namespace orvin::view {
namespace {

using platform::ParseOutcome;

// Takes one finite number off the front of the text and leaves the rest, so the caller has to
// check what follows it. On failure the text is not advanced.
bool ReadNumber(std::string_view& text, double& value) {
  const std::size_t taken = ParseNumber(text, value);
  if (taken == 0 || !std::isfinite(value)) return false;
  text.remove_prefix(taken);
  return true;
}

// "1,5,49"
bool ReadLayers(std::string_view text, ViewOptions& options) {
  // A repeated --layers replaces the earlier list instead of adding to it.
  options.layers.clear();
  for (;;) {
    double value = 0.0;
    // The bound of 1e9 keeps the cast below within a 32-bit int. A trailing comma, as in "1,5,",
    // fails here because a number has to follow each comma.
    if (!ReadNumber(text, value) || value != std::floor(value) || std::fabs(value) > 1e9) {
      return false;
    }
    options.layers.push_back(static_cast<int>(value));
    if (text.empty()) return true;
    if (text.front() != ',') return false;
    text.remove_prefix(1);
  }
}

// "800x600"
bool ReadSize(std::string_view text, ViewOptions& options) {
  double w = 0.0;
  double h = 0.0;
  if (!ReadNumber(text, w) || text.empty() || (text.front() != 'x' && text.front() != 'X')) {
    return false;
  }
  text.remove_prefix(1);
  if (!ReadNumber(text, h) || !text.empty()) return false;
  // The range is checked while the values are still doubles, so the casts cannot overflow, and
  // nothing is stored unless both sides are good.
  if (w != std::floor(w) || h != std::floor(h) || w < 1 || h < 1 || w > 16384 || h > 16384) {
    return false;
  }
  options.width = static_cast<int>(w);
  options.height = static_cast<int>(h);
  return true;
}

// "X0,Y0,X1,Y1"
bool ReadBox(std::string_view text, ViewOptions& options) {
  double v[4];
  for (int i = 0; i < 4; ++i) {
    if (!ReadNumber(text, v[i])) return false;
    if (i < 3) {
      if (text.empty() || text.front() != ',') return false;
      text.remove_prefix(1);
    }
  }
  if (!text.empty()) return false;
  // Any two opposite corners will do: "10,20,0,5" gives x from 0 to 10 and y from 5 to 20. A box
  // without width or height is refused next.
  const Box box{std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]),
                std::max(v[1], v[3])};
  if (!(box.x1 > box.x0 && box.y1 > box.y0)) return false;
  options.bbox = box;
  options.has_bbox = true;
  return true;
}

bool ReadTextFactor(std::string_view text, ViewOptions& options) {
  // The factor is stored before it is checked, so a refused one such as -2 stays in the options;
  // the error then ends the parse.
  return ReadNumber(text, options.text_factor) && text.empty() && options.text_factor > 0.0;
}

bool ReadMaxRecords(std::string_view text, ViewOptions& options) {
  double value = 0.0;
  // Whole numbers up to 1e15 are exact in a double, which holds them up to 2^53 (about 9e15), so
  // the cast loses nothing.
  if (!ReadNumber(text, value) || !text.empty() || value != std::floor(value) || value < 1 ||
      value > 1e15) {
    return false;
  }
  options.max_records = static_cast<std::uint64_t>(value);
  return true;
}

bool ReadThreads(std::string_view text, ViewOptions& options) {
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    // Checked after each digit, so the value is at most 1024 before the next step and at most
    // 10249 after it; a long row of digits cannot overflow the int.
    if (value > 1024) return false;
  }
  options.threads = value;
  // An empty text skips the loop and is refused here, as is "0".
  return !text.empty() && value >= 1;
}

bool ReadNames(std::string_view text, ViewOptions& options) {
  options.names = text;
  return !text.empty();
}

bool ReadOutput(std::string_view text, ViewOptions& options) {
  options.output = text;
  return !text.empty();
}

// What getopt_long returns for each option.
enum OptionId : int {
  // The options with a short form use its letter as their id, so -h and --help arrive alike. The
  // others start at 256, clear of the letters and of the 1, ':' and '?' that getopt_long returns
  // for its own purposes.
  kHelpId = 'h',
  kOutputId = 'o',
  kVersionId = 256,
  kSvgId,
  kPngId,
  kHtmlId,
  kSizeId,
  kBboxId,
  kLayersId,
  kTextFactorId,
  kMaxRecordsId,
  kNamesId,
  kThreadsId,
};

// The null flag makes getopt_long return the id in the last column, and the entry of zeros ends
// the table. An option with a value needs a row in kValueOptions too, or its value is dropped
// silently.
constexpr option kLongOptions[] = {
    {"output", required_argument, nullptr, kOutputId},
    {"svg", no_argument, nullptr, kSvgId},
    {"png", no_argument, nullptr, kPngId},
    {"html", no_argument, nullptr, kHtmlId},
    {"size", required_argument, nullptr, kSizeId},
    {"bbox", required_argument, nullptr, kBboxId},
    {"layers", required_argument, nullptr, kLayersId},
    {"text-factor", required_argument, nullptr, kTextFactorId},
    {"max-records", required_argument, nullptr, kMaxRecordsId},
    {"names", required_argument, nullptr, kNamesId},
    {"threads", required_argument, nullptr, kThreadsId},
    {"help", no_argument, nullptr, kHelpId},
    {"version", no_argument, nullptr, kVersionId},
    {nullptr, 0, nullptr, 0},
};
// Leading '-': the drawing's name comes back in its place (POSIXLY_CORRECT
// or not); ':' a missing value comes back as ':', and getopt says nothing.
constexpr const char* kShortOptions = "-:ho:";

// The options with a value: how it is read, and what a wrong one gets.
struct ValueOption {
  int id;
  bool (*read)(std::string_view text, ViewOptions& options);
  // Ends with an opening quote, which Reading::Option closes after the value. Null stands for the
  // message about an empty output name.
  const char* wants;  // the message, followed by the value given
};
constexpr ValueOption kValueOptions[] = {
    {kOutputId, ReadOutput, nullptr},
    {kSizeId, ReadSize, "--size wants WIDTHxHEIGHT in pixels (1 to 16384), not '"},
    {kBboxId, ReadBox, "--bbox wants X0,Y0,X1,Y1 around a box of some size, not '"},
    {kLayersId, ReadLayers, "--layers wants layer numbers separated by commas, not '"},
    {kTextFactorId, ReadTextFactor, "--text-factor wants a number above 0, not '"},
    {kMaxRecordsId, ReadMaxRecords, "--max-records wants a whole number above 0, not '"},
    {kNamesId, ReadNames, "--names wants a file name, not '"},
    {kThreadsId, ReadThreads, "--threads wants a whole number from 1 to 1024, not '"},
};

// The picture formats, chosen by an option or by the output's name.
struct FormatChoice {
  int id;
  Format format;
};
constexpr FormatChoice kFormatOptions[] = {
    {kSvgId, Format::kSvg}, {kPngId, Format::kPng}, {kHtmlId, Format::kHtml}};
struct FormatByName {
  std::string_view ending;
  Format format;
};
constexpr FormatByName kFormatEndings[] = {{".svg", Format::kSvg},
                                           {".png", Format::kPng},
                                           {".html", Format::kHtml},
                                           {".htm", Format::kHtml}};
constexpr const char* kKnownEndings = ".svg, .png, .html and .htm";

// Only the text is folded to lower case, and only its ASCII letters, so the tail has to be given
// in lower case: "Plan.SVG" ends with ".svg".
bool EndsWith(const std::string& text, std::string_view tail) {
  if (text.size() < tail.size()) return false;
  for (std::size_t i = 0; i < tail.size(); ++i) {
    char c = text[text.size() - tail.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != tail[i]) return false;
  }
  return true;
}

// The format that the output's name ends in, when no option chose one; false
// with `*error` set for an ending that is none of the known ones. A name
// without an ending (no dot in its last part, or only a leading one) is SVG.
bool FormatOfName(ViewOptions& options, std::string* error) {
  // The known endings are tried before leading dots are considered, so an output named just ".png"
  // is a PNG.
  for (const FormatByName& by_name : kFormatEndings) {
    if (EndsWith(options.output, by_name.ending)) {
      options.format = by_name.format;
      return true;
    }
  }
  const std::size_t slash = options.output.rfind('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = options.output.rfind('.');
  // For "out.d/picture" the last part starts at 6 and the dot is at 3, so the dot belongs to the
  // directory and the format stays as it was. A dot exactly at the start of the last part is a
  // leading one. An empty output name has no dot and passes as well.
  if (dot == std::string::npos || dot <= base) return true;
  *error = "-o " + options.output + ": the picture's format follows the name's ending, one of " +
           kKnownEndings + " (or give --svg, --png or --html)";
  return false;
}

// One command line read: what was met, and the first error.
struct Reading {
  ViewOptions* options = nullptr;
  std::string error;
  ParseOutcome stop = ParseOutcome::kRun;  // kHelp or kVersion once one is met
  bool format_given = false;
  bool main_given = false;

  // Later errors are dropped, so the message is about the first thing wrong on the line.
  void Fail(std::string message) {
    if (error.empty()) error = std::move(message);
  }
  void Positional(const char* argument);
  void Option(int id, const char* value);
  void Unknown(const char* typed);
};

void Reading::Positional(const char* argument) {
  if (main_given) {
    Fail("more than one drawing: " + options->main + " and " + argument);
    return;
  }
  options->main = argument;
  main_given = true;
}

void Reading::Option(int id, const char* value) {
  if (id == kHelpId || id == kVersionId) {
    // The first of --help and --version stays; the scan goes on, but a later one changes nothing.
    if (stop == ParseOutcome::kRun) stop = id == kHelpId ? ParseOutcome::kHelp : ParseOutcome::kVersion;
    return;
  }
  for (const FormatChoice& choice : kFormatOptions) {
    if (choice.id != id) continue;
    // Repeating the same format is accepted; only two different ones clash.
    if (format_given && options->format != choice.format) Fail("give one of --svg, --png and --html");
    format_given = true;
    options->format = choice.format;
    return;
  }
  for (const ValueOption& option : kValueOptions) {
    // The id is compared first, so only the matching reader runs. A good value needs no more work,
    // and a repeated option overwrites what the earlier one stored.
    if (option.id != id || option.read(value, *options)) continue;
    Fail(option.wants == nullptr ? std::string("empty output name")
                                 : option.wants + std::string(value) + "'");
  }
}

// The option as typed, without a value given after '='.
std::string Typed(const char* argument) {
  std::string typed = argument;
  const std::size_t equals = typed.find('=');
  if (typed.starts_with("--") && equals != std::string::npos) typed.resize(equals);
  return typed;
}

// getopt_long's '?': an option it does not know, or a long one that takes no
// value given one after '=' (then optopt is that option's id).
void Reading::Unknown(const char* typed) {
  const std::string_view text = typed;
  // For an unknown short option optopt is its letter. The test for "--" is needed because --help=x
  // also leaves a letter there, 'h', and belongs to the next case. An unknown long option leaves
  // 0, so --foo=1 is reported as unknown, without its value.
  if (!text.starts_with("--") && optopt > 0 && optopt < 128) {
    Fail(std::string("unknown option -") + static_cast<char>(optopt));
  } else if (optopt != 0 && text.find('=') != std::string_view::npos) {
    Fail("option " + Typed(typed) + " takes no value");
  } else {
    Fail("unknown option " + Typed(typed));
  }
}

}  // namespace

const char* ViewUsage() {
  // The defaults and limits are written out here as text, so a change to the tables or readers
  // above has to be repeated by hand.
  return "Usage: orvin-view [options] MAIN [-o OUTPUT]\n"
         "Draws the drawing records of MAIN (a converted drawing) and the block and\n"
         "symbol files that its \"m\" records name, from MAIN's directory.\n"
         "\n"
         "  -o, --output OUTPUT   write the picture to OUTPUT (default: standard output)\n"
         "      --svg             SVG picture with a legend (the default)\n"
         "      --png             PNG picture (also when OUTPUT ends in .png)\n"
         "      --html            one HTML page: the picture with pan, zoom, layer check\n"
         "                        boxes and the legend (also when OUTPUT ends in .html\n"
         "                        or .htm)\n"
         "      --size WxH        picture size in pixels (default 1024 wide)\n"
         "      --bbox X0,Y0,X1,Y1\n"
         "                        show exactly this box of the drawing, in DXF units\n"
         "      --layers L1,L2,...\n"
         "                        draw only these layers\n"
         "      --text-factor F   the factor the text heights were written with (default 5)\n"
         "      --names FILE      name the layers in the legend after FILE, a response\n"
         "                        file or template (\"N = NAME (COLOUR)\" lines), and draw\n"
         "                        each layer in its DXF colour\n"
         "      --max-records N   draw at most N records, placed ones counted at each\n"
         "                        placement (default 20000000; for a PNG 200000000)\n"
         "      --threads=N       draw on N threads (default: the cores the process may\n"
         "                        run on); the picture is the same on any number\n"
         "      --help            show this text\n"
         "      --version         show the version\n"
         "\n"
         "Exit status: 0 drawn, 1 MAIN unreadable, holding no records, or OUTPUT\n"
         "unwritable or a file that the drawing reads, 2 usage error.\n";
}

ParseOutcome ParseViewOptions(int argc, const char* const* argv, ViewOptions* options,
                              std::string* error) {
  // getopt_long reorders the pointers, never the strings: it gets a copy.
  std::vector<char*> words;
  for (int i = 0; i < argc; ++i) words.push_back(const_cast<char*>(argv[i]));
  words.push_back(nullptr);
  Reading reading;
  reading.options = options;
  // Zero rather than 1 makes glibc start over completely and read the leading '-' of the short
  // options again. This state is global to the process, so two parses must not run at the same
  // time.
  optind = 0;  // a fresh scan of a new command line
  opterr = 0;
  for (;;) {
    const int id = getopt_long(argc, words.data(), kShortOptions, kLongOptions, nullptr);
    if (id == -1) break;
    // When a long option is refused, optind is already one past its word, so the word before it is
    // the option as typed.
    const char* typed = words[static_cast<std::size_t>(optind - 1)];
    if (id == 1) {
      reading.Positional(optarg);
    } else if (id == ':') {
      reading.Fail("option " + Typed(typed) + " needs a value");
    } else if (id == '?') {
      reading.Unknown(typed);
    } else {
      reading.Option(id, optarg);
    }
  }
  // The scan stops early at "--"; what follows counts as a drawing's name even with a leading '-',
  // so "-- -plan" names the drawing "-plan".
  for (int i = optind; i < argc; ++i) reading.Positional(argv[i]);
  // This comes before the error checks, so "--size x --help" still gives the help and needs no
  // drawing.
  if (reading.stop != ParseOutcome::kRun) return reading.stop;
  if (reading.error.empty() && !reading.main_given) reading.Fail("no drawing given");
  if (!reading.error.empty()) {
    *error = reading.error;
    return ParseOutcome::kUsageError;
  }
  // A format option overrides the ending: "-o picture.txt --svg" passes, while without --svg the
  // ending is an error, which FormatOfName has already described.
  if (!reading.format_given && !FormatOfName(*options, error)) return ParseOutcome::kUsageError;
  return ParseOutcome::kRun;
}

}  // namespace orvin::view
