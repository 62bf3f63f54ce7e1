// What the parser needs of the scanner: one token per call, and the text of
// the last pair that gave one (shown in the syntax-error report).
#pragma once

#include <cstdint>

#include "scanner/tokens.h"

namespace orvin {

/// A stream of tokens; called once per token, never per character.
class TokenSource {
 public:
  virtual ~TokenSource() = default;
  /// The next token, 0 at the end of the input.
  virtual int16_t yylex() = 0;
  /// The text of the last pair that gave a token.
  [[nodiscard]] virtual const char* last_line() const = 0;
  /// Takes tokens while `loop`, indexed by TokenIndex(), holds for them and
  /// returns the first for which it does not: what calling yylex() until then
  /// does, in fewer calls.
  virtual int16_t yylexWhile(const bool* loop) {
    for (;;) {
      const int16_t token = yylex();
      if (!loop[TokenIndex(token)]) return token;
    }
  }
};

}  // namespace orvin
