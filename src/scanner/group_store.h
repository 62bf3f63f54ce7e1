// The latest value of every group code, written only by the scanner.
//
// Actions read it at the moment of their reduction; a few start actions store
// defaults into it. It is never cleared during a run.
#pragma once

#include <cstdint>

#include "platform/cut_copy.h"

namespace orvin {

/// Text slots 0-9, real slots 10-59, integer slots 60-79, and `last_line`.
struct GroupStore {
  static constexpr int kTextSlotSize = 256;
  static constexpr int kLastLineSize = 128;

  char text[10][kTextSlotSize] = {};
  float real[50] = {};
  int16_t integer[20] = {};
  /// The text of the last pair that gave a token.
  char last_line[kLastLineSize] = {};

  [[nodiscard]] const char* Text(int code) const { return text[code]; }
  [[nodiscard]] float Real(int code) const { return real[code - 10]; }
  [[nodiscard]] int16_t Int(int code) const { return integer[code - 60]; }
  void SetReal(int code, float value) { real[code - 10] = value; }
  void SetInt(int code, int16_t value) { integer[code - 60] = value; }
  /// Stores a text into its slot, cut to 255 characters.
  void SetText(int code, const char* value) {
    CutCopy(text[code], value, kTextSlotSize - 1);
  }
};

}  // namespace orvin
