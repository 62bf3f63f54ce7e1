#include "driver/lexer_trace.h"

#include <charconv>

namespace orvin {
namespace {

void PutDecimal(DosTextWriter& out, int value) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.WriteRaw(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

}  // namespace

void RunLexerTrace(Scanner& scanner, GroupStore& store, DosTextWriter& listing) {
  // note [trace ends on the end-of-input call]: the scanner marks the end
  // during the call that meets it, so the last line listed is that call's,
  // with token 0 and the last pair's text still in last_line.
  int call = 0;
  while (!scanner.input_ended()) {
    const int token = scanner.yylex();
    for (char* c = store.last_line; *c != '\0'; ++c) {
      if (*c == '\n') *c = '_';
    }
    listing.Write("line pair # = ");
    PutDecimal(listing, call);
    listing.Write(", yylex() = ");
    PutDecimal(listing, token);
    listing.Write(", last_line = _");
    listing.Write(store.last_line);
    listing.Put('\n');
    ++call;
  }
}

}  // namespace orvin
