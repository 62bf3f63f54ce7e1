// Prints the pairs that the lenient reader reads from a file, for the tests
// that compare them with another DXF reader: one line of statistics
// ("# binary=B width=W code_page=NAME"), then a line "CODE<TAB>TEXT" per pair.
// With --count, only the number of pairs and of value bytes: the reader's
// own time on a large drawing.
//   prep_read_dump [--count] FILE
#include <cstdio>
#include <string>
#include <string_view>

#include "prep/read/lenient_reader.h"

int main(int argc, char** argv) {
  const bool count = argc == 3 && std::string_view(argv[1]) == "--count";
  if (argc != 2 && !count) {
    std::fprintf(stderr, "usage: prep_read_dump [--count] FILE\n");
    return 2;
  }
  orvin::prep::LenientReader reader;
  std::string error;
  if (!reader.Open(argv[argc - 1], &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const orvin::prep::ReadStats& stats = reader.stats();
  std::printf("# binary=%d width=%d code_page=%s\n", stats.binary ? 1 : 0, stats.code_width, stats.code_page);
  orvin::prep::SourcePair pair{};
  if (count) {
    unsigned long long pairs = 0;
    unsigned long long bytes = 0;
    while (reader.Next(&pair)) {
      ++pairs;
      bytes += pair.text.size();
    }
    std::printf("%llu pairs, %llu value bytes\n", pairs, bytes);
    return reader.failed() ? 1 : 0;
  }
  while (reader.Next(&pair)) {
    std::printf("%d\t%.*s\n", pair.code, static_cast<int>(pair.text.size()), pair.text.data());
  }
  if (reader.failed()) {
    std::fprintf(stderr, "%s\n", reader.error().c_str());
    return 1;
  }
  return 0;
}
