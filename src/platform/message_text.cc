/*
 * Copies text byte by byte and puts visible escapes in place of control characters; the public
 * functions share EscapedText and differ in its utf8 flag.
 */
#include "platform/message_text.h"

namespace orvin {
namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

void AppendHex(std::string& out, const char* prefix, unsigned char byte) {
  out += prefix;
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0xF];
}

std::string EscapedText(std::string_view text, bool utf8) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A plain char may be negative, and bytes from 0x80 up would then pass the test for below
    // 0x20.
    const auto byte = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
    if (byte < 0x20 || byte == 0x7F) {
      AppendHex(out, "\\x", byte);
    } else if (utf8 && byte == 0xC2 && next >= 0x80 && next < 0xA0) {
      AppendHex(out, "\\u00", static_cast<unsigned char>(next));
      ++i;
    } else {
      out += static_cast<char>(byte);
    }
  }
  return out;
}

}  // namespace

void WriteEscaped(DosTextWriter& out, std::string_view text) { out.WriteRaw(Escaped(text)); }

std::string Escaped(std::string_view text) { return EscapedText(text, false); }

std::string EscapedUtf8(std::string_view text) { return EscapedText(text, true); }

}  // namespace orvin
