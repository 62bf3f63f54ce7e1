// Whether a drawing that stopped the parse with a syntax error is of a later
// release than the converter reads: its HEADER gives $ACADVER a value from
// AC1012 on, or the pair where the parse stopped names a section, table or
// entity that only later releases write. Such a drawing gets one more line
// after the error's message, leading to orvin-prep.
//
// note [release after the error]: the question is asked only after a syntax
// error, so the parse's token path carries nothing for it; the HEADER is
// scanned again from the input file, with the converter's own scanner, up to
// its ENDSEC (nothing more when the file does not begin with a HEADER).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvin {

/// What the tokens from a drawing's start show of its release.
class ReleaseSeen {
 public:
  /// Takes the next token and the text of its pair.
  void Take(int16_t token, const char* pair_text);
  /// False once the HEADER is over, or when the drawing has none.
  [[nodiscard]] bool watching() const { return watching_; }
  /// True when the HEADER gave $ACADVER a value from AC1012 on.
  [[nodiscard]] bool later_version() const { return later_version_; }

 private:
  int tokens_ = 0;
  bool watching_ = true;
  /// The pair before was the name $ACADVER; this one may be its value.
  bool version_next_ = false;
  bool later_version_ = false;
};

/// True when the pair text (code line, newline, value) has as its value the
/// name of a section, table or entity that only later releases write.
[[nodiscard]] bool NamesLaterRelease(const char* pair_text);

/// True when the HEADER of the plain file `path` gives $ACADVER a value from
/// AC1012 on.
[[nodiscard]] bool HeaderOfLaterRelease(const std::string& path);

/// The line written after the message of a syntax error in a drawing of a
/// later release.
inline constexpr std::string_view kLaterReleaseHint =
    "orvin reads the DXF of release 12 and earlier; orvin-prep rewrites any DXF drawing into "
    "it: orvin-prep INPUT -o OUTPUT\n";

}  // namespace orvin
