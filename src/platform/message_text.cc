#include "platform/message_text.h"

namespace orvin {

void WriteEscaped(DosTextWriter& out, std::string_view text) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != 0x7F) continue;
    out.WriteRaw(text.substr(plain, i - plain));
    const char escape[4] = {'\\', 'x', kDigits[c >> 4], kDigits[c & 0xF]};
    out.WriteRaw(std::string_view(escape, sizeof escape));
    plain = i + 1;
  }
  out.WriteRaw(text.substr(plain));
}

std::string Escaped(std::string_view text) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      out += c;
    } else {
      const char escape[4] = {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0xF]};
      out.append(escape, sizeof escape);
    }
  }
  return out;
}

}  // namespace orvin
