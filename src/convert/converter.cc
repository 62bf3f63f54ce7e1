#include "convert/converter.h"

namespace orvin {

Converter::Converter(ConvertContext& context)
    : context_(context),
      dialogue_(context),
      entities_(context),
      polyline_(context),
      blocks_(context),
      inserts_(context),
      symbols_(context) {}

// Rule numbers are those of the grammar table (src/parser/grammar.cc).
bool Converter::OnReduce(int rule) {
  switch (rule) {
    case 23: return dialogue_.Run();
    case 39: context_.layers.RecordLayer(context_.store, context_.streams.standard_error); return true;
    case 43: return blocks_.Begin();
    case 44: return blocks_.End();
    case 45: polyline_.Start(); return true;
    case 46: polyline_.Header(); return true;
    case 47: polyline_.End(); return true;
    case 49: polyline_.Vertex(); return true;
    case 52: symbols_.NoteKeyword(false); return true;
    case 53: symbols_.NoteKeyword(true); return true;
    case 58: entities_.Line(); return true;
    case 59: entities_.DimensionStart(); return true;
    case 60: entities_.Dimension(); return true;
    case 61: entities_.Point(); return true;
    case 62: entities_.Circle(); return true;
    case 63: entities_.Arc(); return true;
    case 64: entities_.TextStart(); return true;
    case 65: entities_.Text(); return true;
    case 66: return symbols_.Trace();
    case 67: return symbols_.Solid();
    case 68: entities_.TextStart(); return true;
    case 69: entities_.Shape(); return true;
    case 70: inserts_.Start(); return true;
    case 71: inserts_.End(); return true;
    case 72: entities_.Attdef(); return true;
    case 73: entities_.Attrib(); return true;
    default: return true;
  }
}

bool Converter::Finish() { return blocks_.CloseAtExit(); }

}  // namespace orvin
