#include "convert/record_writer.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/deferred_output.h"
#include "scanner/exact_powers.h"

namespace orvin {
namespace {

/// The two digit characters of 0 to 99, the first in the lower byte.
constexpr auto kDigitPairWords = [] {
  std::array<uint16_t, 100> words{};
  for (int i = 0; i < 100; ++i) words[i] = static_cast<uint16_t>((0x30 + i / 10) | (0x30 + i % 10) << 8);
  return words;
}();

/// "0.000000", the first character in the lowest byte.
constexpr uint64_t kFixedFractionPrefix = 0x303030303030'2e30;

/// Stores the characters of a word, the lowest byte first.
inline void StoreWord(char* out, uint64_t word) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &word, sizeof word);
  } else {
    for (int i = 0; i < 8; ++i) out[i] = static_cast<char>(word >> (8 * i));
  }
}

inline void StorePair(char* out, uint16_t pair) {
  out[0] = static_cast<char>(pair & 0xff);
  out[1] = static_cast<char>(pair >> 8);
}

/// 10^k for k = kFirstPower .. kFirstPower + 50, the nearest doubles (exact
/// from 10^0 up); used only to find the decimal exponent.
constexpr int kFirstPower = -20;
constexpr double kPowers[] = {
    1e-20, 1e-19, 1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10,
    1e-9,  1e-8,  1e-7,  1e-6,  1e-5,  1e-4,  1e-3,  1e-2,  1e-1,  1e0,   1e1,
    1e2,   1e3,   1e4,   1e5,   1e6,   1e7,   1e8,   1e9,   1e10,  1e11,  1e12,
    1e13,  1e14,  1e15,  1e16,  1e17,  1e18,  1e19,  1e20,  1e21,  1e22,  1e23,
    1e24,  1e25,  1e26,  1e27,  1e28,  1e29,  1e30};

/// The magnitudes that the short path takes: every power it scales by is one
/// of kExactPowers.
constexpr double kShortLow = 1e-16;
constexpr double kShortHigh = 1e27;

[[gnu::noinline]] char* FormatRealByLibrary(double value, char* out) {
  return std::to_chars(out, out + kRealTextLength, value, std::chars_format::general, 6).ptr;
}

/// "e-20" to "e+30", the exponent texts of the scientific form, the first
/// character in the lowest byte.
constexpr auto kExponentWords = [] {
  std::array<uint32_t, 51> words{};
  for (int e = kFirstPower; e < kFirstPower + 51; ++e) {
    const int shown = e < 0 ? -e : e;
    words[e - kFirstPower] = 'e' | (e < 0 ? '-' : '+') << 8 | (0x30 + shown / 10) << 16 |
                             static_cast<uint32_t>(0x30 + shown % 10) << 24;
  }
  return words;
}();

inline void StoreExponent(char* out, uint32_t word) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &word, sizeof word);
  } else {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(word >> (8 * i));
  }
}

/// Writes six rounded digits (a result of 10^6 is a carry into the next
/// decade) of decimal exponent `exponent` as "%g" lays them out.
inline char* LayOut(double value, uint32_t digits, int exponent, char* out) {
  if (digits >= 1000000) {
    if (digits != 1000000) return FormatRealByLibrary(value, out);
    digits = 100000;
    ++exponent;
  } else if (digits < 100000) {
    return FormatRealByLibrary(value, out);
  }
  // The six digit characters, the first in the lowest byte.
  const uint32_t low = digits % 10000;
  const uint64_t text = kDigitPairWords[digits / 10000] |
                        uint64_t{kDigitPairWords[low / 100]} << 16 |
                        uint64_t{kDigitPairWords[low % 100]} << 32;
  // The last digit that is not a trailing zero; the first digit is not zero.
  const int last = (63 - std::countl_zero(text ^ 0x303030303030)) / 8;

  *out = '-';
  out += std::signbit(value);
  if (exponent >= 0 && exponent < 6) {
    const int point = 8 * (exponent + 1);
    const uint64_t integer = text & ((uint64_t{1} << point) - 1);
    StoreWord(out, integer | uint64_t{'.'} << point | (text >> point) << (point + 8));
    return out + (last > exponent ? last + 2 : exponent + 1);
  }
  if (exponent < 0 && exponent >= -4) {
    StoreWord(out, kFixedFractionPrefix);
    out += 1 - exponent;
    StoreWord(out, text);
    return out + last + 1;
  }
  StoreWord(out, (text & 0xff) | uint64_t{'.'} << 8 | (text >> 8) << 16);
  out += last > 0 ? last + 2 : 1;
  StoreExponent(out, kExponentWords[exponent - kFirstPower]);
  return out + 4;
}

/// FormatReal() for a scaled value that lies exactly halfway between
/// `digits` and the next integer (see the note below).
[[gnu::noinline]] char* FormatHalfway(double value, double power, double scaled, bool multiply,
                                      uint32_t digits, int exponent, char* out) {
  // The exact product's error or the division's remainder: its sign tells on
  // which side of the halfway point the exact value lies.
  const double magnitude = std::fabs(value);
  const double residual =
      multiply ? std::fma(magnitude, power, -scaled) : std::fma(-scaled, power, magnitude);
  if (residual > 0.0 || (residual == 0.0 && (digits & 1) != 0)) ++digits;
  return LayOut(value, digits, exponent, out);
}

}  // namespace

// note [six-digit reals]: for a magnitude a between 1e-16 and 1e27, E is the
// decimal exponent of a, and s = a * 10^(5-E) (or a / 10^(E-5)) is computed
// with an exact power of ten in one correctly rounded operation. Every
// n + 1/2 below 2^20 is a double, and rounding is monotonic, so s cannot pass
// a halfway point that the exact value has not reached: when the fraction of
// s is not exactly 1/2, rounding s to an integer gives the six digits that
// rounding the exact value gives. When it is exactly 1/2, a fused
// multiply-add yields the exact error of the product (or the remainder of
// the division), whose sign says which way the exact value lies; zero is a
// true tie, which goes to the even digit. A result of 10^6 means the
// rounding carried into the next decade. An exponent misjudged at a power of
// ten (the negative powers are not exact doubles) shows as a result outside
// [10^5, 10^6] and goes to the library. The digits are then laid out in the
// fixed form for -4 <= E < 6, else in the scientific form, without trailing
// fraction zeros. The text is laid out a word at a time, so up to eight
// characters past its end may be overwritten (within kRealTextLength).
char* FormatReal(double value, char* out) {
  const double magnitude = std::fabs(value);
  if (!(magnitude >= kShortLow && magnitude < kShortHigh)) {
    if (magnitude != 0.0) return FormatRealByLibrary(value, out);
    *out = '-';
    out += std::signbit(value);
    *out = '0';
    return out + 1;
  }
  const int binary_exponent =
      static_cast<int>((std::bit_cast<uint64_t>(magnitude) >> 52)) - 1023;
  // floor(binary_exponent * log10(2)): E itself or one below it.
  int exponent = (binary_exponent * 78913) >> 18;
  if (magnitude >= kPowers[exponent + 1 - kFirstPower]) ++exponent;
  const bool multiply = exponent <= 5;
  const double power = kExactPowers[multiply ? 5 - exponent : exponent - 5];
  const double scaled = multiply ? magnitude * power : magnitude / power;
  uint32_t digits = static_cast<uint32_t>(scaled);
  const double fraction = scaled - static_cast<double>(digits);
  if (fraction == 0.5) return FormatHalfway(value, power, scaled, multiply, digits, exponent, out);
  if (fraction > 0.5) ++digits;
  return LayOut(value, digits, exponent, out);
}

void WriteReal(DosTextWriter& out, double value) {
  if (DeferCall<&WriteReal>(out, value)) return;
  out.Commit(FormatReal(value, out.Reserve(kRealTextLength)));
}

namespace {

/// The most characters of an integer field: "-9223372036854775808".
constexpr std::size_t kIntegerTextLength = 20;

char* FormatInteger(long value, char* out) {
  unsigned long magnitude = static_cast<unsigned long>(value);
  if (value < 0) {
    *out++ = '-';
    magnitude = 0ul - magnitude;
  }
  if (magnitude < 10) {
    *out = static_cast<char>('0' + magnitude);
    return out + 1;
  }
  if (magnitude < 100) {
    StorePair(out, kDigitPairWords[magnitude]);
    return out + 2;
  }
  return std::to_chars(out, out + kIntegerTextLength, magnitude).ptr;
}

/// Room for the formatted part of any record: its kind, the layer, up to six
/// reals with their blanks, the constant fields and the line end.
constexpr std::size_t kRecordRoom = 2 + kIntegerTextLength + 6 * (1 + kRealTextLength) + 16;

/// The start of a record, "k %d", at the reserved room.
char* Begin(char* p, char kind, int16_t layer) {
  p[0] = kind;
  p[1] = ' ';
  return FormatInteger(layer, p + 2);
}

char* Field(char* p, double value) {
  *p++ = ' ';
  return FormatReal(value, p);
}

/// Copies the characters of a constant field text (no line feed in it).
template <std::size_t kSize>
char* Constant(char* p, const char (&text)[kSize]) {
  std::memcpy(p, text, kSize - 1);
  return p + kSize - 1;
}

}  // namespace

void WriteInteger(DosTextWriter& out, long value) {
  if (DeferCall<&WriteInteger>(out, value)) return;
  out.Commit(FormatInteger(value, out.Reserve(1 + kIntegerTextLength)));
}

namespace {

// The records with reals: each is formatted into the room of a Reserve()
// by its Format...() function, so that on a stream of an output thread the
// formatting can run ahead on another thread and only the text is placed.

char* FormatSegment(char* p, char kind, int16_t layer, double x1, double y1, double x2, double y2,
                    double width) {
  p = Begin(p, kind, layer);
  p = Field(p, x1);
  p = Field(p, y1);
  p = Field(p, x2);
  p = Field(p, y2);
  p = Constant(p, " 0");
  p = Field(p, width);
  return Constant(p, "\r\n");
}

char* FormatPoint(char* p, int16_t layer, double x, double y) {
  p = Begin(p, 'p', layer);
  p = Field(p, x);
  p = Field(p, y);
  return Constant(p, " 0. 0. 0 0\r\n");
}

char* FormatCircle(char* p, int16_t layer, double cx, double cy, double px, double py) {
  p = Begin(p, 'c', layer);
  p = Field(p, cx);
  p = Field(p, cy);
  p = Field(p, px);
  p = Field(p, py);
  return Constant(p, "\r\n");
}

char* FormatArc(char* p, int16_t layer, double cx, double cy, double sx, double sy, double ex,
                double ey) {
  p = Begin(p, 'a', layer);
  p = Field(p, cx);
  p = Field(p, cy);
  p = Field(p, sx);
  p = Field(p, sy);
  p = Field(p, ex);
  p = Field(p, ey);
  return Constant(p, "\r\n");
}

char* FormatTextRecord(char* p, int16_t layer, double x, double y, double height, double rotation) {
  p = Begin(p, 't', layer);
  p = Field(p, x);
  p = Field(p, y);
  p = Field(p, height);
  p = Field(p, rotation);
  return Constant(p, " 0 1\r\n");
}

/// The part of an "m" record before its name.
char* FormatSymbolStart(char* p, int16_t layer, double x, double y, double scale, double rotation,
                        std::string_view) {
  p = Begin(p, 'm', layer);
  p = Field(p, x);
  p = Field(p, y);
  p = Field(p, scale);
  p = Field(p, rotation);
  return Constant(p, " 0 ");
}

char* FormatFill(char* p, int16_t layer) { return Constant(Begin(p, 'f', layer), "\r\n"); }

/// Puts formatted text where its Reserve() would have put it.
void PlaceText(DosTextWriter& out, std::string_view text) {
  char* const p = out.Reserve(kRecordRoom);
  std::memcpy(p, text.data(), text.size());
  out.Commit(p + text.size());
}

template <typename... Args>
void Place(DosTextWriter& out, std::string_view text, Args...) {
  PlaceText(out, text);
}

/// Writes the record Format makes of `args`: queued for a formatting thread
/// when `out` takes deferred records, else formatted in place.
template <auto Format, typename... Args>
void WriteFormatted(DosTextWriter& out, Args... args) {
  if (DeferRecord<Format, &Place<Args...>, kRecordRoom>(out, args...)) return;
  out.Commit(Format(out.Reserve(kRecordRoom), args...));
}

void WriteSymbolEnd(DosTextWriter& out, std::string_view name) {
  out.Write(name);
  out.WriteRaw(" 0 0 0. 0\r\n");
}

void PlaceSymbol(DosTextWriter& out, std::string_view text, int16_t, double, double, double, double,
                 std::string_view name) {
  PlaceText(out, text);
  WriteSymbolEnd(out, name);
}

}  // namespace

void WriteSegmentRecord(DosTextWriter& out, char kind, int16_t layer, double x1, double y1,
                        double x2, double y2, double width) {
  WriteFormatted<&FormatSegment>(out, kind, layer, x1, y1, x2, y2, width);
}

void WritePointRecord(DosTextWriter& out, int16_t layer, double x, double y) {
  WriteFormatted<&FormatPoint>(out, layer, x, y);
}

void WriteCircleRecord(DosTextWriter& out, int16_t layer, double cx, double cy, double px,
                       double py) {
  WriteFormatted<&FormatCircle>(out, layer, cx, cy, px, py);
}

void WriteArcRecord(DosTextWriter& out, int16_t layer, double cx, double cy, double sx,
                    double sy, double ex, double ey) {
  WriteFormatted<&FormatArc>(out, layer, cx, cy, sx, sy, ex, ey);
}

void WriteTextRecord(DosTextWriter& out, int16_t layer, double x, double y, double height,
                     double rotation) {
  WriteFormatted<&FormatTextRecord>(out, layer, x, y, height, rotation);
}

void WriteTextChunkRecord(DosTextWriter& out, int more, std::string_view chunk) {
  out.WriteRaw(more ? "s 1 1 0 #" : "s 1 0 0 #");
  out.Write(chunk);
  out.Put('\n');
}

void WriteSymbolRecord(DosTextWriter& out, int16_t layer, double x, double y, double scale,
                       double rotation, std::string_view name) {
  if (DeferRecord<&FormatSymbolStart, &PlaceSymbol, kRecordRoom>(out, layer, x, y, scale, rotation, name)) {
    return;
  }
  out.Commit(FormatSymbolStart(out.Reserve(kRecordRoom), layer, x, y, scale, rotation, name));
  WriteSymbolEnd(out, name);
}

void WriteFillRecord(DosTextWriter& out, int16_t layer) { WriteFormatted<&FormatFill>(out, layer); }

void WriteNoteRecord(DosTextWriter& out, std::string_view text) {
  out.WriteRaw("# ");
  out.Write(text);
  out.Put('\n');
}

}  // namespace orvin
