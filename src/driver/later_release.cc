#include "driver/later_release.h"

#include "platform/run_streams.h"
#include "platform/text_reader.h"
#include "scanner/group_store.h"
#include "scanner/scanner.h"
#include "scanner/tokens.h"

namespace orvin {
namespace {

/// Sections, tables and entities that the releases after 12 write and the
/// converter's grammar has no place for.
constexpr std::string_view kLaterNames[] = {
    "CLASSES", "OBJECTS", "ACDSDATA", "THUMBNAILIMAGE", "BLOCK_RECORD", "LWPOLYLINE", "MTEXT",
    "HATCH",   "ELLIPSE", "SPLINE",   "LEADER",         "MLINE",        "IMAGE",      "WIPEOUT",
    "XLINE",   "RAY",     "REGION",   "3DSOLID",        "BODY",         "TOLERANCE",  "MESH",
};

/// A pair's text (code line, newline, value) taken apart; blanks around the
/// value dropped; code -1 when the code line holds no digits.
struct PairText {
  int code = -1;
  std::string_view value;
};

PairText SplitPair(const char* text) {
  const std::string_view pair(text);
  PairText split;
  const std::size_t newline = pair.find('\n');
  if (newline == std::string_view::npos) return split;
  std::size_t at = pair.find_first_not_of(' ');
  int code = 0;
  int digits = 0;
  for (; at < newline && pair[at] >= '0' && pair[at] <= '9' && digits < 6; ++at, ++digits) {
    code = code * 10 + (pair[at] - '0');
  }
  if (digits > 0) split.code = code;
  std::string_view value = pair.substr(newline + 1);
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
  split.value = value;
  return split;
}

/// True for "AC" and a number from 1012 on: the releases from 13 on.
bool IsLaterVersion(std::string_view value) {
  if (value.size() < 3 || value.size() > 8 || value.substr(0, 2) != "AC") return false;
  int number = 0;
  for (const char c : value.substr(2)) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  return number >= 1012;
}

}  // namespace

void ReleaseSeen::Take(int16_t token, const char* pair_text) {
  const int index = tokens_++;
  // The HEADER comes first or not at all; it ends at its ENDSEC.
  if ((index == 0 && token != K_SECTION) || (index == 1 && token != N_HEADER) ||
      token == K_ENDSEC || token == 0) {
    watching_ = false;
    return;
  }
  if (token != V_STRING) {
    version_next_ = false;
    return;
  }
  const PairText pair = SplitPair(pair_text);
  if (version_next_ && pair.code == 1) later_version_ = IsLaterVersion(pair.value);
  version_next_ = pair.code == 9 && pair.value == "$ACADVER";
}

bool NamesLaterRelease(const char* pair_text) {
  const std::string_view value = SplitPair(pair_text).value;
  for (const std::string_view name : kLaterNames) {
    if (value == name) return true;
  }
  return false;
}

bool HeaderOfLaterRelease(const std::string& path) {
  DosTextReader input;
  if (!input.OpenFile(path)) return false;
  // Records and copied lines of this scan go nowhere: its writers stay closed.
  RunStreams nowhere;
  GroupStore store;
  Scanner scanner(input, store, nowhere);
  ReleaseSeen seen;
  while (seen.watching()) seen.Take(scanner.yylex(), scanner.last_line());
  return seen.later_version();
}

}  // namespace orvin
