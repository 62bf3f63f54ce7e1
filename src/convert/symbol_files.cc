#include "convert/symbol_files.h"

#include <cassert>
#include <limits>

#include "convert/block_files.h"
#include "convert/record_writer.h"
#include "platform/file_system.h"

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

}  // namespace

bool SymbolFiles::Trace() {
  return WriteSymbol(SymbolKind::kTrace, next_trace_number_, kTraceEdges);
}

bool SymbolFiles::Solid() {
  return WriteSymbol(SymbolKind::kSolid, next_solid_number_,
                     is_3dface_ ? k3dFaceEdges : kSolidEdges);
}

bool SymbolFiles::CreateSymbolFile(SymbolKind kind, int32_t& counter, SymbolNameText& name) {
  // note [free symbol numbers]: the first free numbers are found once at the
  // start, but a block file of this run or another run in the same directory
  // may take a name later; each file is created exclusively, and a taken
  // name moves on to the next number. A directory there is an error.
  for (;;) {
    assert(counter >= 0 && counter < std::numeric_limits<int32_t>::max());
    const int32_t number = counter;
    ++counter;
    FormatSymbolName(name, kind, number);
    if (!MayWriteNamed(context_, name)) return false;
    const DosTextWriter::CreateResult created = symbol_file_.CreateNewFile(name);
    if (created == DosTextWriter::CreateResult::kCreated) {
      written_.Add(kind, number);
      return true;
    }
    if (created == DosTextWriter::CreateResult::kFailed || IsDirectory(name) ||
        counter == std::numeric_limits<int32_t>::max()) {
      DosTextWriter& errors = context_.streams.standard_error;
      errors.Write("Error: couldn't open ");
      errors.Write(name);
      errors.Write(" for write.\n");
      return false;
    }
  }
}

bool SymbolFiles::WriteSymbol(SymbolKind kind, int32_t& counter, const Edge (&edges)[4]) {
  const GroupStore& store = context_.store;
  SymbolNameText name;
  if (!CreateSymbolFile(kind, counter, name)) return false;

  // The outline is drawn relative to corner 1, its own origin, rounded as
  // every Origin is (note [origin rounding]).
  const Origin corner_1{static_cast<float>(static_cast<double>(store.Real(10)) * COORD_SCALE),
                        static_cast<float>(static_cast<double>(store.Real(20)) * COORD_SCALE)};
  const int16_t layer = context_.LookupLayer();
  const bool corners_3_4_equal = store.Real(12) == store.Real(13) && store.Real(22) == store.Real(23);

  WriteNoteRecord(symbol_file_, name);
  for (const Edge& edge : edges) {
    if (edge.skip_if_3_is_4 && corners_3_4_equal) continue;
    WriteSegmentRecord(symbol_file_, 'l', layer,
                       OutputCoord(store.Real(10 + edge.from), corner_1.x),
                       OutputCoord(store.Real(20 + edge.from), corner_1.y),
                       OutputCoord(store.Real(10 + edge.to), corner_1.x),
                       OutputCoord(store.Real(20 + edge.to), corner_1.y), 0.0);
  }
  WriteFillRecord(symbol_file_, layer);
  if (!symbol_file_.Close()) {
    WriteLostOutputMessage(context_.streams.standard_error, name);
    return false;
  }

  const int16_t placed_layer = context_.options.literal_mode != 0 ? layer : 0;
  WriteSymbolRecord(*context_.streams.current_output, placed_layer,
                    OutputCoord(store.Real(10), origin_.x), OutputCoord(store.Real(20), origin_.y),
                    1.0, 0.0, name);
  return true;
}

}  // namespace orvin
