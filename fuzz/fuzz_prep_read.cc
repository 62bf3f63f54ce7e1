// Fuzz target: orvin-prep's lenient reader over any bytes, ASCII or binary.
// Each pass must end, with at most two pairs per input byte plus the supplied
// 0/EOF, and with 0/EOF last; a second pass (Rewind) must give the same
// pairs; the same bytes read from a file must give the same pairs as from
// memory; the pairs read ahead on a thread, in batches of a pair or a few,
// and after a pass stopped early, must be the same again; and every value
// text goes through ParseReal and ParseInt.

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "prep/read/lenient_reader.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_prep_read: %s\n", what);
  std::abort();
}

// The pairs of one pass folded into a number (FNV-1a over code, text and line).
uint64_t Pass(orvin::prep::LenientReader& reader, std::size_t size) {
  uint64_t hash = 1469598103934665603ULL;
  const auto mix = [&hash](uint64_t value) {
    for (int i = 0; i < 8; ++i) {
      hash = (hash ^ ((value >> (8 * i)) & 0xFF)) * 1099511628211ULL;
    }
  };
  orvin::prep::SourcePair pair{};
  uint64_t pairs = 0;
  bool last_was_eof = false;
  while (reader.Next(&pair)) {
    if (++pairs > 2 * size + 2) Fail("more than two pairs per input byte");
    mix(static_cast<uint64_t>(pair.code));
    mix(pair.line);
    mix(pair.text.size());
    for (char c : pair.text) mix(static_cast<unsigned char>(c));
    double real = 0;
    long integer = 0;
    if (orvin::prep::ParseReal(pair.text, &real)) mix(std::isnan(real) ? 1 : 2);
    if (orvin::prep::ParseInt(pair.text, &integer)) mix(static_cast<uint64_t>(integer));
    last_was_eof = pair.code == 0 && pair.text == "EOF";
  }
  if (reader.failed()) Fail("reading memory failed");
  if (!last_was_eof) Fail("the last pair is not 0/EOF");
  if (reader.Next(&pair)) Fail("a pair after the end");
  mix(reader.looks_like_dxf() ? 1 : 0);
  mix(reader.stats().junk_lines);
  return hash;
}

orvin::prep::LenientReader* file_reader = nullptr;  // one block buffer for every input
int file_fd = -1;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  file_reader = new orvin::prep::LenientReader;
  file_fd = memfd_create("fuzz_prep_read", MFD_CLOEXEC);
  if (file_fd < 0) Fail("cannot create a memory file");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  uint64_t first = 0;
  {
    orvin::prep::LenientReader reader;
    if (!reader.OpenMemory(bytes, "fuzz.dxf", &error)) Fail("opening memory failed");
    first = Pass(reader, size);
    if (!reader.Rewind()) Fail("rewind failed");
    if (Pass(reader, size) != first) Fail("a second pass gave other pairs");
  }
  {
    orvin::prep::LenientReader ahead;
    ahead.set_read_ahead(true, 1 + size % 3);
    if (!ahead.OpenMemory(bytes, "fuzz.dxf", &error)) Fail("opening memory failed");
    if (Pass(ahead, size) != first) Fail("the pairs read ahead differ");
    orvin::prep::SourcePair pair{};
    if (!ahead.Rewind()) Fail("rewind failed");
    for (std::size_t i = 0; i < size % 7; ++i) (void)ahead.Next(&pair);
    if (!ahead.Rewind()) Fail("rewind failed");
    if (Pass(ahead, size) != first) Fail("the pairs read ahead after a pass stopped early differ");
  }

  if (ftruncate(file_fd, 0) != 0) Fail("cannot truncate the memory file");
  for (std::size_t done = 0; done < size;) {
    const ssize_t put = pwrite(file_fd, data + done, size - done, static_cast<off_t>(done));
    if (put <= 0) Fail("cannot write the memory file");
    done += static_cast<std::size_t>(put);
  }
  const std::string path = "/proc/self/fd/" + std::to_string(file_fd);
  if (!file_reader->Open(path.c_str(), &error)) Fail("opening the file failed");
  if (Pass(*file_reader, size) != first) Fail("the file gave other pairs than memory");
  return 0;
}
