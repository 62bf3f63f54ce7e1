#include "parser/parser.h"

namespace orvin {

Parser::Parser(TokenSource& tokens, ActionSink& actions, DosTextWriter& trace,
               DosTextWriter& errors, bool parser_trace)
    : tokens_(tokens), actions_(actions), trace_(trace), errors_(errors),
      parser_trace_(parser_trace) {}

int16_t Parser::Parse() { return 1; }

void Parser::ReportError(const char*) {}

}  // namespace orvin
