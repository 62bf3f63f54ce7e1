#include "convert/symbol_files.h"

#include <cassert>
#include <charconv>
#include <cstring>
#include <limits>

#include "convert/block_files.h"
#include "convert/record_writer.h"

namespace orvin {
namespace {

// note [outline edges]
// SOLID and TRACE store their corners in the order in which the area is
// swept, so their boundary runs 1, 2, 4, 3; a 3DFACE's runs 1, 2, 3, 4. A
// SOLID or 3DFACE whose corners 3 and 4 coincide is a triangle and loses the
// edge between them; a TRACE always keeps four edges.
constexpr SymbolFiles::Edge kTraceEdges[4] = {{0, 1, false}, {1, 3, false}, {2, 3, false},
                                              {2, 0, false}};
constexpr SymbolFiles::Edge kSolidEdges[4] = {{0, 1, false}, {1, 3, false}, {2, 3, true},
                                              {2, 0, false}};
constexpr SymbolFiles::Edge k3dFaceEdges[4] = {{0, 1, false}, {1, 2, false}, {2, 3, true},
                                               {3, 0, false}};

/// `prefix` and the number with at least three digits, zero-filled.
void FormatSymbolName(char (&name)[41], const char* prefix, int32_t number) {
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof(digits), number);
  const std::size_t length = static_cast<std::size_t>(result.ptr - digits);
  char* out = name;
  for (const char* p = prefix; *p != '\0'; ++p) *out++ = *p;
  for (std::size_t pad = length; pad < 3; ++pad) *out++ = '0';
  std::memcpy(out, digits, length);
  out[length] = '\0';
}

}  // namespace

bool SymbolFiles::Trace() {
  return WriteSymbol("TRACE.", context_.next_trace_number, kTraceEdges);
}

bool SymbolFiles::Solid() {
  return WriteSymbol("SOLID.", context_.next_solid_number,
                     is_3dface_ ? k3dFaceEdges : kSolidEdges);
}

bool SymbolFiles::WriteSymbol(const char* prefix, int32_t& counter, const Edge (&edges)[4]) {
  const GroupStore& store = context_.store;
  assert(counter >= 0 && counter < std::numeric_limits<int32_t>::max());
  const int32_t number = counter;
  ++counter;
  FormatSymbolName(context_.symbol_name, prefix, number);
  if (!OpenNamedOutput(context_, symbol_file_)) return false;

  const Origin saved = context_.origin;
  // note [origin rounding]: corner 1 times 1000, rounded once to 32 bits.
  context_.origin.x = static_cast<float>(static_cast<double>(store.Real(10)) * COORD_SCALE);
  context_.origin.y = static_cast<float>(static_cast<double>(store.Real(20)) * COORD_SCALE);
  const Origin& origin = context_.origin;
  const int16_t layer = context_.LookupLayer();
  const bool corners_3_4_equal = store.Real(12) == store.Real(13) && store.Real(22) == store.Real(23);

  WriteNoteRecord(symbol_file_, context_.symbol_name);
  for (const Edge& edge : edges) {
    if (edge.skip_if_3_is_4 && corners_3_4_equal) continue;
    WriteSegmentRecord(symbol_file_, 'l', layer, OutputCoord(store.Real(10 + edge.from), origin.x),
                       OutputCoord(store.Real(20 + edge.from), origin.y),
                       OutputCoord(store.Real(10 + edge.to), origin.x),
                       OutputCoord(store.Real(20 + edge.to), origin.y), 0.0);
  }
  WriteFillRecord(symbol_file_, layer);
  const bool written = symbol_file_.Close();
  context_.origin = saved;
  if (!written) {
    DosTextWriter& errors = context_.streams.standard_error;
    errors.Write("Error: couldn't write ");
    errors.Write(context_.symbol_name);
    errors.Write(".\n");
    return false;
  }

  const int16_t placed_layer = context_.options.literal_mode != 0 ? layer : 0;
  WriteSymbolRecord(*context_.streams.current_output, placed_layer,
                    OutputCoord(store.Real(10), context_.origin.x),
                    OutputCoord(store.Real(20), context_.origin.y), 1.0, 0.0,
                    context_.symbol_name);
  return true;
}

}  // namespace orvin
