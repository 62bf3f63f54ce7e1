// Texts of a drawing to UTF-8, from the encoding its header declares: UTF-8
// for release 2007 and later ($ACADVER AC1021 and up), the code page of
// $DWGCODEPAGE for older files, and for a file that declares neither, UTF-8
// where the bytes are valid UTF-8 and ANSI_1252 otherwise. Escapes such as
// \U+00E9 are plain ASCII and pass unchanged. See note [code page].
#pragma once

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

/// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool IsValidUtf8(std::string_view text);

}  // namespace orvin::prep
