/*
 * Turns the command line into a ViewOptions, or into a request for help, the version or a usage
 * error. A first pass looks only for the help and version flags; a second takes the options from
 * left to right and hands their values to the small readers above it. Those readers share one
 * scheme: ReadNumber takes a number off the front of the text and its caller checks what follows,
 * so leftover characters are noticed. Options may be half filled after a usage error, so they
 * count only with kRun.
 */
#include "view/view_options.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "view/records.h"

namespace orvin::view {
namespace {

// Moves text past the number only on success, so the caller sees the separator next. Infinities
// and NaN are refused here, which lets the range checks of the callers rely on ordinary
// comparisons.
bool ReadNumber(std::string_view& text, double& value) {
  const std::size_t taken = ParseNumber(text, value);
  if (taken == 0 || !std::isfinite(value)) return false;
  text.remove_prefix(taken);
  return true;
}

// "1,5,49"
bool ReadLayers(std::string_view text, std::vector<int>& layers) {
  // Clearing first makes a repeated --layers replace the earlier list rather than add to it.
  layers.clear();
  for (;;) {
    double value = 0.0;
    // Must precede the cast below, since converting a double outside int's range is undefined; 1e9
    // still fits 32 bits. A fraction such as 2.5 is refused, not rounded.
    if (!ReadNumber(text, value) || value != std::floor(value) || std::fabs(value) > 1e9) {
      return false;
    }
    layers.push_back(static_cast<int>(value));
    if (text.empty()) return true;
    if (text.front() != ',') return false;
    text.remove_prefix(1);
  }
}

// "800x600"
bool ReadSize(std::string_view text, int& width, int& height) {
  // Both numbers are read and checked as doubles before either output is set, so a refused size
  // leaves width and height as they were. For "800x600", w takes 800, the 'x' is dropped, h takes
  // 600 and nothing may remain.
  double w = 0.0;
  double h = 0.0;
  if (!ReadNumber(text, w) || text.empty() || (text.front() != 'x' && text.front() != 'X')) {
    return false;
  }
  text.remove_prefix(1);
  if (!ReadNumber(text, h) || !text.empty()) return false;
  if (w != std::floor(w) || h != std::floor(h) || w < 1 || h < 1 || w > 16384 || h > 16384) {
    return false;
  }
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

// "X0,Y0,X1,Y1"
bool ReadBox(std::string_view text, Box& box) {
  double v[4];
  for (int i = 0; i < 4; ++i) {
    if (!ReadNumber(text, v[i])) return false;
    if (i < 3) {
      if (text.empty() || text.front() != ',') return false;
      text.remove_prefix(1);
    }
  }
  if (!text.empty()) return false;
  // Opposite corners may come in either order: "10,20,0,5" becomes x from 0 to 10 and y from 5 to
  // 20. A box without width or height, such as "5,0,5,9", is then refused, though box has already
  // been overwritten.
  box = Box{std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])};
  return box.x1 > box.x0 && box.y1 > box.y0;
}

// Folds only the ASCII capitals of text, so tail must be given in lower case: "PLAN.PNG" ends with
// ".png".
bool EndsWith(const std::string& text, std::string_view tail) {
  if (text.size() < tail.size()) return false;
  for (std::size_t i = 0; i < tail.size(); ++i) {
    char c = text[text.size() - tail.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != tail[i]) return false;
  }
  return true;
}

}  // namespace

// The text is a literal, so the caller has nothing to free. It must be kept in step with
// ParseViewOptions by hand.
const char* ViewUsage() {
  return "Usage: orvin-view [options] MAIN [-o OUTPUT]\n"
         "Draws the drawing records of MAIN (a converted drawing) and the block and\n"
         "symbol files that its \"m\" records name, from MAIN's directory.\n"
         "\n"
         "  -o, --output OUTPUT   write the picture to OUTPUT (default: standard output)\n"
         "      --svg             SVG picture with a legend (the default)\n"
         "      --png             PNG picture (also when OUTPUT ends in .png)\n"
         "      --html            one HTML page: the picture with pan, zoom, layer check\n"
         "                        boxes and the legend (also when OUTPUT ends in .html)\n"
         "      --size WxH        picture size in pixels (default 1024 wide)\n"
         "      --bbox X0,Y0,X1,Y1\n"
         "                        show exactly this box of the drawing, in DXF units\n"
         "      --layers L1,L2,...\n"
         "                        draw only these layers\n"
         "      --text-factor F   the factor the text heights were written with (default 5)\n"
         "      --help            show this text\n"
         "      --version         show the version\n"
         "\n"
         "Exit status: 0 drawn, 1 MAIN unreadable or OUTPUT unwritable, 2 usage error.\n";
}

ParseOutcome ParseViewOptions(int argc, const char* const* argv, ViewOptions& options,
                              std::string& error) {
  bool format_given = false;
  bool main_given = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    // Looked for before anything else, so help is given even when another argument is wrong. The
    // first of these flags decides, wherever it stands, even in the place of another option's
    // value.
    if (argument == "--help" || argument == "-h") return ParseOutcome::kHelp;
    if (argument == "--version") return ParseOutcome::kVersion;
  }
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    std::string value;
    bool has_inline_value = false;
    // Only long options are split, at the first '=', so a value may itself contain '='. A bare
    // "--" is too short for this and ends up as an unknown option.
    if (argument.size() > 2 && argument.starts_with("--")) {
      const std::size_t equals = argument.find('=');
      if (equals != std::string::npos) {
        value = argument.substr(equals + 1);
        argument.resize(equals);
        has_inline_value = true;
      }
    }
    // Captures i by reference: taking the next argument as the value also makes the loop skip it.
    // That argument may begin with '-', so a box with a negative first corner needs no '=' form.
    auto take_value = [&](std::string& out) {
      if (has_inline_value) {
        out = value;
        return true;
      }
      if (i + 1 >= argc) {
        error = "option " + argument + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    // Repeating the same format is harmless; two different ones are an error, whatever their
    // order.
    auto set_format = [&](Format format) {
      if (format_given && options.format != format) {
        error = "give one of --svg, --png and --html";
        return false;
      }
      format_given = true;
      options.format = format;
      return true;
    };
    if (argument == "-o" || argument == "--output") {
      if (!take_value(options.output)) return ParseOutcome::kUsageError;
      if (options.output.empty()) {
        error = "empty output name";
        return ParseOutcome::kUsageError;
      }
    } else if (argument == "--svg" || argument == "--png" || argument == "--html") {
      if (has_inline_value) {
        error = "option " + argument + " takes no value";
        return ParseOutcome::kUsageError;
      }
      const Format format = argument == "--svg"   ? Format::kSvg
                            : argument == "--png" ? Format::kPng
                                                  : Format::kHtml;
      if (!set_format(format)) return ParseOutcome::kUsageError;
    } else if (argument == "--size") {
      std::string text;
      if (!take_value(text)) return ParseOutcome::kUsageError;
      if (!ReadSize(text, options.width, options.height)) {
        error = "--size wants WIDTHxHEIGHT in pixels (1 to 16384), not '" + text + "'";
        return ParseOutcome::kUsageError;
      }
    } else if (argument == "--bbox") {
      std::string text;
      if (!take_value(text)) return ParseOutcome::kUsageError;
      if (!ReadBox(text, options.bbox)) {
        error = "--bbox wants X0,Y0,X1,Y1 around a box of some size, not '" + text + "'";
        return ParseOutcome::kUsageError;
      }
      options.has_bbox = true;
    } else if (argument == "--layers") {
      std::string text;
      if (!take_value(text)) return ParseOutcome::kUsageError;
      if (!ReadLayers(text, options.layers)) {
        error = "--layers wants layer numbers separated by commas, not '" + text + "'";
        return ParseOutcome::kUsageError;
      }
    } else if (argument == "--text-factor") {
      std::string text;
      if (!take_value(text)) return ParseOutcome::kUsageError;
      std::string_view rest = text;
      if (!ReadNumber(rest, options.text_factor) || !rest.empty() || options.text_factor <= 0.0) {
        error = "--text-factor wants a number above 0, not '" + text + "'";
        return ParseOutcome::kUsageError;
      }
    } else if (argument.size() > 1 && argument[0] == '-') {
      error = "unknown option " + argument;
      return ParseOutcome::kUsageError;
    } else {
      if (main_given) {
        error = "more than one drawing: " + options.main + " and " + argument;
        return ParseOutcome::kUsageError;
      }
      options.main = argument;
      main_given = true;
    }
  }
  if (!main_given) {
    error = "no drawing given";
    return ParseOutcome::kUsageError;
  }
  // The ending of the output name counts only without a format option, so "--svg -o plan.png"
  // writes SVG. With no known ending the format stays as the caller set it, SVG by default.
  if (!format_given) {
    if (EndsWith(options.output, ".png")) {
      options.format = Format::kPng;
    } else if (EndsWith(options.output, ".html") || EndsWith(options.output, ".htm")) {
      options.format = Format::kHtml;
    }
  }
  return ParseOutcome::kRun;
}

}  // namespace orvin::view
