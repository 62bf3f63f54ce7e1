#include "scanner/scanner.h"

namespace orvin {

Scanner::Scanner(DosTextReader& input, GroupStore& store, RunStreams& streams)
    : input_(input), store_(store), streams_(streams) {}

int16_t Scanner::yylex() {
  input_ended_ = true;
  return 0;
}

}  // namespace orvin
