// Prints the pairs that the lenient reader reads from a file, for the tests
// that compare them with another DXF reader: one line of statistics
// ("# binary=B width=W code_page=NAME"), then a line "CODE<TAB>TEXT" per pair.
//   prep_read_dump FILE
#include <cstdio>
#include <string>

#include "prep/read/lenient_reader.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: prep_read_dump FILE\n");
    return 2;
  }
  orvin::prep::LenientReader reader;
  std::string error;
  if (!reader.Open(argv[1], &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const orvin::prep::ReadStats& stats = reader.stats();
  std::printf("# binary=%d width=%d code_page=%s\n", stats.binary ? 1 : 0, stats.code_width, stats.code_page);
  orvin::prep::SourcePair pair{};
  while (reader.Next(&pair)) {
    std::printf("%d\t%.*s\n", pair.code, static_cast<int>(pair.text.size()), pair.text.data());
  }
  if (reader.failed()) {
    std::fprintf(stderr, "%s\n", reader.error().c_str());
    return 1;
  }
  return 0;
}
