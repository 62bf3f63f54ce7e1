// The value texts of the subset: a real in the characters of the converter's
// real rule, an integer as decimal digits, a text in code page 1252 without the
// characters that would end or break its line, cut to fit the pair bound.
// A clean source real keeps its exact text, so the converter rounds the same
// decimal that the source wrote.
#pragma once

#include <string>
#include <string_view>

namespace orvin::prep {

/// True when `text` is a finite real written only in the characters of the
/// real pair rule: [sign] digits [. digits] [E [sign] digits].
[[nodiscard]] bool IsCleanReal(std::string_view text);

/// The value of a real text of the short form [sign] digits [. digits] with
/// at most 15 digits, exactly as ParseReal reads it; false for any other text.
[[nodiscard]] bool ShortReal(std::string_view text, double* value);

/// The value of a real text, as ParseReal reads it, quickly for the common
/// short forms; false when it is no finite number.
[[nodiscard]] bool QuickReal(std::string_view text, double* value);

/// A finite real in the plain C form ([-] digits [. digits] [e [sign] digits])
/// at the start of `*text`, which is advanced past it; false when there is none
/// or it overflows. The numbers of the command line and of the offset comment.
[[nodiscard]] bool TakeFiniteReal(std::string_view* text, double* value);

/// The real text to write for `text` into `out`: `text` itself when clean, else
/// the shortest form of its value; false (nothing written) when it is no finite number.
[[nodiscard]] bool RealText(std::string_view text, std::string* out);

/// The integer text to write for `text` into `out`; false when it is no integer.
[[nodiscard]] bool IntText(std::string_view text, std::string* out);

/// The UTF-8 `text` as code page 1252 bytes into `out`: NUL, CR, LF and
/// Ctrl-Z left out, characters outside the code page (with `ascii`, every
/// character past ASCII) as \U+XXXX, the result cut to at most `limit` bytes
/// without splitting an escape.
void SubsetText(std::string_view text, std::size_t limit, std::string* out, bool ascii = false);

/// True when code page 1252 `bytes` hold a well-formed UTF-8 sequence of two
/// or more bytes ("\xC3\xA9", written for "Ã©"). A reader of a file that
/// declares no code page takes a text that is UTF-8 throughout for UTF-8, so
/// such bytes may not read back as written; any cut of bytes without such a
/// sequence is free of one too.
[[nodiscard]] bool HoldsUtf8Sequence(std::string_view bytes);

}  // namespace orvin::prep

namespace orvin::prep {

/// Code page 1252 bytes back to UTF-8 (the inverse of SubsetText for the
/// bytes it writes).
void Cp1252ToUtf8(std::string_view bytes, std::string* out);

/// ASCII upper case of `text` into `*out`: DXF names compare without regard to case.
void FoldCase(std::string_view text, std::string* out);

}  // namespace orvin::prep
