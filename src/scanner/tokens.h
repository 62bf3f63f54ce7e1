// Token numbers shared by the scanner, the grammar and the parse tables.
//
// 0 is the end of the input; keywords (K_, group-0 values), names (N_,
// group-2 values) and values (V_) are numbered 257 to 298.
#pragma once

#include <cstdint>

namespace orvin {

enum TokenValue : int16_t {
  kEndOfInput = 0,
  K_SECTION = 257,
  N_HEADER = 258,
  N_TABLES = 259,
  N_BLOCKS = 260,
  N_ENTITIES = 261,
  K_ENDSEC = 262,
  K_EOF = 263,
  K_TABLE = 264,
  N_LTYPE = 265,
  N_LAYER = 266,
  N_STYLE = 267,
  N_VIEW = 268,
  N_VPORT = 269,
  K_ENDTAB = 270,
  N_DWGMGR = 271,
  K_LAYER = 272,
  K_STYLE = 273,
  K_LTYPE = 274,
  K_VPORT = 275,
  N_UCS = 276,
  K_BLOCK = 277,
  K_ENDBLK = 278,
  K_LINE = 279,
  K_POINT = 280,
  K_CIRCLE = 281,
  K_ARC = 282,
  K_TRACE = 283,
  K_SOLID = 284,
  K_TEXT = 285,
  K_SHAPE = 286,
  K_INSERT = 287,
  K_POLYLINE = 288,
  K_VERTEX = 289,
  K_ATTDEF = 290,
  K_ATTRIB = 291,
  K_SEQEND = 292,
  V_REAL = 293,
  V_INT = 294,
  V_STRING = 295,
  K_3DLINE = 296,
  K_3DFACE = 297,
  K_DIMENSION = 298,
};

/// The first and last numbered token.
inline constexpr int kFirstToken = K_SECTION;
inline constexpr int kLastToken = K_DIMENSION;
/// Terminals of the grammar: the end of the input and the 42 numbered tokens.
inline constexpr int kTerminalCount = 1 + kLastToken - kFirstToken + 1;

/// The dense index 0..kTerminalCount-1 of a token that a scanner gives (the
/// end of the input 0, K_SECTION 1, ...). A value that is no token indexes 0
/// too: no token loop takes the end of the input, so a loop hands such a
/// value back to its caller rather than reading outside its table.
[[nodiscard]] constexpr int TokenIndex(int16_t token) {
  const unsigned offset = static_cast<unsigned>(token - kFirstToken);
  return offset <= static_cast<unsigned>(kLastToken - kFirstToken) ? static_cast<int>(offset) + 1 : 0;
}

}  // namespace orvin
