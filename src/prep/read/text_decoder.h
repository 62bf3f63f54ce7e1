// Texts of a drawing to UTF-8, from the encoding its header declares: UTF-8
// for release 2007 and later ($ACADVER AC1021 and up), the code page of
// $DWGCODEPAGE for older files, and for a file that declares neither, UTF-8
// where the bytes are valid UTF-8 and ANSI_1252 otherwise. Escapes such as
// \U+00E9 are plain ASCII and pass unchanged. See note [code page].
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvin::prep {

class TextDecoder {
 public:
  TextDecoder() = default;
  ~TextDecoder();
  TextDecoder(const TextDecoder&) = delete;
  TextDecoder& operator=(const TextDecoder&) = delete;

  /// Chooses the encoding from the header values (empty when absent).
  void Configure(std::string_view acadver, std::string_view codepage);
  /// `raw` in UTF-8: `raw` itself when it needs no change, else the text in `*out`.
  /// Sets `*invalid` when bytes invalid in the encoding were replaced by U+FFFD.
  std::string_view Decode(std::string_view raw, std::string* out, bool* invalid);
  /// The encoding chosen, for the reader's statistics.
  const std::string& name() const { return name_; }

 private:
  enum class Kind { kUtf8, kUndeclared, kCp1252, kIconv };
  void CloseIconv();
  std::string_view Iconv(std::string_view raw, std::string* out, bool* invalid);

  Kind kind_ = Kind::kUndeclared;
  void* iconv_ = nullptr;  // iconv_t to UTF-8 for kIconv
  std::string name_ = "undeclared (UTF-8, else ANSI_1252)";
};

/// Code page 1252 bytes 0x80-0x9F by code point; 0 where the page defines no
/// character. The bytes 0xA0-0xFF are the Latin-1 code points of the same number.
inline constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

/// Appends the UTF-8 form of `code_point` (up to U+10FFFF) to `*out`.
void AppendUtf8(uint32_t code_point, std::string* out);

/// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool IsValidUtf8(std::string_view text);

}  // namespace orvin::prep
