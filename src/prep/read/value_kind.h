// The value type of each DXF group code: how a binary file stores the value
// and how the lenient reader shapes the ASCII text (texts decoded, numbers
// trimmed, reals with a decimal point). Codes outside the known ranges are
// texts, as DXF readers take them.
#pragma once

namespace orvin::prep {

enum class ValueKind {
  kText,    ///< NUL-terminated in binary; decoded to UTF-8
  kReal,    ///< 8-byte little-endian double in binary
  kInt8,    ///< one byte in binary (booleans 290-299)
  kInt16,   ///< 16-bit little-endian in binary
  kInt32,   ///< 32-bit little-endian in binary
  kInt64,   ///< 64-bit little-endian in binary
  kBinary,  ///< chunk of bytes: a length byte and the bytes in binary, hex digits in ASCII
};

/// The value kind of group code `code`.
constexpr ValueKind KindOfCode(int code) {
  if (code < 0) return ValueKind::kText;
  if (code < 10) return ValueKind::kText;
  if (code < 60) return ValueKind::kReal;
  if (code < 80) return ValueKind::kInt16;
  if (code < 90) return ValueKind::kText;
  if (code < 100) return ValueKind::kInt32;
  if (code < 110) return ValueKind::kText;
  if (code < 150) return ValueKind::kReal;
  if (code < 160) return ValueKind::kText;
  if (code < 170) return ValueKind::kInt64;
  if (code < 180) return ValueKind::kInt16;
  if (code < 210) return ValueKind::kText;
  if (code < 240) return ValueKind::kReal;
  if (code < 270) return ValueKind::kText;
  if (code < 290) return ValueKind::kInt16;
  if (code < 300) return ValueKind::kInt8;
  if (code < 310) return ValueKind::kText;
  if (code < 320) return ValueKind::kBinary;
  if (code < 370) return ValueKind::kText;
  if (code < 390) return ValueKind::kInt16;
  if (code < 400) return ValueKind::kText;
  if (code < 410) return ValueKind::kInt16;
  if (code < 420) return ValueKind::kText;
  if (code < 430) return ValueKind::kInt32;
  if (code < 440) return ValueKind::kText;
  if (code < 460) return ValueKind::kInt32;
  if (code < 470) return ValueKind::kReal;
  if (code < 1004) return ValueKind::kText;
  if (code == 1004) return ValueKind::kBinary;
  if (code < 1010) return ValueKind::kText;
  if (code < 1060) return ValueKind::kReal;
  if (code < 1071) return ValueKind::kInt16;
  if (code == 1071) return ValueKind::kInt32;
  return ValueKind::kText;
}

/// True for the kinds whose ASCII text is a number.
constexpr bool IsNumeric(ValueKind kind) {
  return kind != ValueKind::kText && kind != ValueKind::kBinary;
}

}  // namespace orvin::prep
