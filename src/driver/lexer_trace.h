// Lexer-trace mode: one line per call of yylex, with the call's number, the
// token and the text of the last pair that gave a token; nothing is parsed.
#pragma once

#include "platform/text_writer.h"
#include "scanner/group_store.h"
#include "scanner/scanner.h"

namespace orvin {

/// Calls yylex until the input has ended, listing each call on `listing`.
/// Newlines in `last_line` are replaced by '_' in the store itself.
void RunLexerTrace(Scanner& scanner, GroupStore& store, DosTextWriter& listing);

}  // namespace orvin
