// TextDecoder: code page names to converters, UTF-8 checking and repair, a
// table of our own for ANSI_1252 (the most common page, and the fallback for
// undeclared files) and glibc's iconv for every other page.
#include "prep/read/text_decoder.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvin::prep {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool AllAscii(std::string_view text) {
  const char* p = text.data();
  const char* e = p + text.size();
#if defined(__SSE2__)
  while (e - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if (_mm_movemask_epi8(v) != 0) return false;
    p += 16;
  }
#endif
  for (; p < e; ++p) {
    if (static_cast<unsigned char>(*p) >= 0x80) return false;
  }
  return true;
}

// The length of the well-formed UTF-8 sequence at text[i], or 0.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) return 1;
  std::size_t n = 0;
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    if (b0 == 0xE0) lo = 0xA0;  // overlong
    if (b0 == 0xED) hi = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    if (b0 == 0xF0) lo = 0x90;  // overlong
    if (b0 == 0xF4) hi = 0x8F;  // past U+10FFFF
  } else {
    return 0;
  }
  if (i + n > text.size()) return 0;
  if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < n; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return n;
}

std::string_view FromCp1252(std::string_view raw, std::string* out, bool* invalid) {
  out->clear();
  out->reserve(raw.size() * 3);
  for (char c : raw) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out->push_back(c);
    } else if (b >= 0xA0) {
      AppendUtf8(b, out);
    } else if (kCp1252High[b - 0x80] != 0) {
      AppendUtf8(kCp1252High[b - 0x80], out);
    } else {
      out->append(kReplacement);
      *invalid = true;
    }
  }
  return *out;
}

// Invalid bytes of a text that should be UTF-8 become U+FFFD, one each.
std::string_view RepairUtf8(std::string_view raw, std::string* out) {
  out->clear();
  out->reserve(raw.size() + 16);
  for (std::size_t i = 0; i < raw.size();) {
    const std::size_t n = Utf8SequenceAt(raw, i);
    if (n == 0) {
      out->append(kReplacement);
      ++i;
    } else {
      out->append(raw.substr(i, n));
      i += n;
    }
  }
  return *out;
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The iconv name of a $DWGCODEPAGE value: ANSI_n and DOSn are the Windows and
// DOS pages CPn, ISO8859-n is ISO-8859-n, KSC5601 is EUC-KR; other names
// (BIG5, GB2312, JOHAB, MACINTOSH) are iconv's own.
std::string IconvName(const std::string& page) {
  if (page.rfind("ANSI_", 0) == 0 && AllDigits(std::string_view(page).substr(5))) return "CP" + page.substr(5);
  if (page.rfind("DOS", 0) == 0 && AllDigits(std::string_view(page).substr(3))) return "CP" + page.substr(3);
  if (page.rfind("ISO8859-", 0) == 0) return "ISO-8859-" + page.substr(8);
  if (page == "KSC5601") return "EUC-KR";
  return page;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

void AppendUtf8(uint32_t code_point, std::string* out) {
  const auto byte = [](uint32_t bits) { return static_cast<char>(bits); };
  if (code_point < 0x80) {
    out->push_back(byte(code_point));
  } else if (code_point < 0x800) {
    out->push_back(byte(0xC0 | (code_point >> 6)));
    out->push_back(byte(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    out->push_back(byte(0xE0 | (code_point >> 12)));
    out->push_back(byte(0x80 | ((code_point >> 6) & 0x3F)));
    out->push_back(byte(0x80 | (code_point & 0x3F)));
  } else {
    out->push_back(byte(0xF0 | (code_point >> 18)));
    out->push_back(byte(0x80 | ((code_point >> 12) & 0x3F)));
    out->push_back(byte(0x80 | ((code_point >> 6) & 0x3F)));
    out->push_back(byte(0x80 | (code_point & 0x3F)));
  }
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = Utf8SequenceAt(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

TextDecoder::~TextDecoder() { CloseIconv(); }

void TextDecoder::CloseIconv() {
  if (iconv_ != nullptr) iconv_close(static_cast<iconv_t>(iconv_));
  iconv_ = nullptr;
}

// How the page is chosen (note [code page]): release 2007 and later ($ACADVER AC1021 and up) write
// UTF-8 whatever $DWGCODEPAGE says. Older files write the code page of
// $DWGCODEPAGE. A page name that iconv does not know, or no declaration at
// all (no header, as in ENTITIES-only files), is read as UTF-8 where the
// bytes are valid UTF-8 and as ANSI_1252 otherwise: writers without a header
// are mostly small programs writing UTF-8, and older ones wrote Windows
// Latin-1.
void TextDecoder::Configure(std::string_view acadver, std::string_view codepage) {
  CloseIconv();
  acadver = Trim(acadver);
  const std::string page = Upper(Trim(codepage));
  if (acadver.size() >= 6 && (acadver[0] == 'A' || acadver[0] == 'a') && (acadver[1] == 'C' || acadver[1] == 'c') &&
      AllDigits(acadver.substr(2, 4)) && acadver.substr(2, 4) >= "1021") {
    kind_ = Kind::kUtf8;
    name_ = "UTF-8";
    return;
  }
  if (page.empty()) {
    kind_ = Kind::kUndeclared;
    name_ = "undeclared (UTF-8, else ANSI_1252)";
    return;
  }
  if (page == "UTF8" || page == "UTF-8") {
    kind_ = Kind::kUtf8;
    name_ = "UTF-8";
    return;
  }
  if (page == "ANSI_1252") {
    kind_ = Kind::kCp1252;
    name_ = page;
    return;
  }
  const iconv_t cd = iconv_open("UTF-8", IconvName(page).c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    kind_ = Kind::kUndeclared;
    name_ = page + " (unknown: UTF-8, else ANSI_1252)";
    return;
  }
  iconv_ = cd;
  kind_ = Kind::kIconv;
  name_ = page;
}

std::string_view TextDecoder::Decode(std::string_view raw, std::string* out, bool* invalid) {
  *invalid = false;
  if (AllAscii(raw)) return raw;
  switch (kind_) {
    case Kind::kUtf8:
      if (IsValidUtf8(raw)) return raw;
      *invalid = true;
      return RepairUtf8(raw, out);
    case Kind::kUndeclared:
      if (IsValidUtf8(raw)) return raw;
      return FromCp1252(raw, out, invalid);
    case Kind::kCp1252:
      return FromCp1252(raw, out, invalid);
    case Kind::kIconv:
      return Iconv(raw, out, invalid);
  }
  return raw;
}

// A byte sequence that the page does not define, or that ends inside a
// multi-byte character, becomes U+FFFD for its first byte; the conversion
// goes on after it.
std::string_view TextDecoder::Iconv(std::string_view raw, std::string* out, bool* invalid) {
  const auto cd = static_cast<iconv_t>(iconv_);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  out->resize(raw.size() * 3 + 16);
  char* in = const_cast<char*>(raw.data());
  std::size_t in_left = raw.size();
  std::size_t used = 0;
  const auto room = [&](std::size_t need) {
    if (out->size() - used < need) out->resize(out->size() * 2 + need);
  };
  while (in_left > 0) {
    char* to = out->data() + used;
    std::size_t to_left = out->size() - used;
    const std::size_t got = iconv(cd, &in, &in_left, &to, &to_left);
    used = static_cast<std::size_t>(to - out->data());
    if (got != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      room(raw.size() + 16);
      continue;
    }
    room(kReplacement.size());
    std::memcpy(out->data() + used, kReplacement.data(), kReplacement.size());
    used += kReplacement.size();
    *invalid = true;
    ++in;
    --in_left;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  for (;;) {  // stateful pages: the shift back to the initial state
    room(16);
    char* to = out->data() + used;
    std::size_t to_left = out->size() - used;
    const std::size_t got = iconv(cd, nullptr, nullptr, &to, &to_left);
    used = static_cast<std::size_t>(to - out->data());
    if (got != static_cast<std::size_t>(-1) || errno != E2BIG) break;
  }
  out->resize(used);
  return *out;
}

}  // namespace orvin::prep
