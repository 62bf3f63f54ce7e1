/*
 * Hands the parser's actions to the objects that carry them out. OnReduce passes an action to Act,
 * whose switch picks the call; a false result sets the stopped flag and goes back to the parser.
 * The members work on one shared ConvertContext, and the entity families are given the Origin that
 * the block files keep, so entities between a block's begin and end come out relative to its base
 * point.
 */
#include "convert/converter.h"

namespace orvin {

// blocks_ must stay declared before the four members that take its Origin by reference: members
// are initialised in declaration order, not in the order of this list.
Converter::Converter(ConvertContext& context)
    : context_(context),
      dialogue_(context),
      blocks_(context, written_symbols_),
      entities_(context, blocks_.origin()),
      polyline_(context, blocks_.origin()),
      inserts_(context, blocks_.origin()),
      symbols_(context, blocks_.origin(), written_symbols_) {}

bool Converter::OnReduce(grammar::Action action, int /*rule*/) {
  if (Act(action)) return true;
  stopped_ = true;
  return false;
}

// One case per action and no default: an action without its case stops the
// build in every configuration.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"
bool Converter::Act(grammar::Action action) {
  using enum grammar::Action;
  switch (action) {
    case kNone: return true;
    case kLayerTable: return dialogue_.Run();
    // A full map costs the entry and a warning, not the run, hence true.
    case kLayerEntry: context_.layers.RecordLayer(context_.store, context_.streams.standard_error); return true;
    case kBlockBegin: return blocks_.Begin();
    case kBlockEnd: return blocks_.End();
    case kPolylineBegin: polyline_.Start(); return true;
    case kVerticesBegin: polyline_.Header(); return true;
    case kPolylineEnd: polyline_.End(); return true;
    case kVertex: polyline_.Vertex(); return true;
    case kSolidKeyword: symbols_.NoteKeyword(false); return true;
    case kFaceKeyword: symbols_.NoteKeyword(true); return true;
    case kLine: entities_.Line(); return true;
    case kDimensionBegin: entities_.DimensionStart(); return true;
    case kDimension: entities_.Dimension(); return true;
    case kPoint: entities_.Point(); return true;
    case kCircle: entities_.Circle(); return true;
    case kArc: entities_.Arc(); return true;
    case kTextBegin: entities_.TextStart(); return true;
    case kText: entities_.Text(); return true;
    case kTrace: return symbols_.Trace();
    case kSolid: return symbols_.Solid();
    case kShape: entities_.Shape(); return true;
    case kInsertBegin: inserts_.Start(); return true;
    case kInsert: inserts_.End(); return true;
    case kAttdef: entities_.Attdef(); return true;
    case kAttrib: entities_.Attrib(); return true;
  }
  __builtin_unreachable();  // the actions come from the generated rule table
}
#pragma GCC diagnostic pop

// Needed after a parse that ended inside a block, where kBlockEnd never came; otherwise it does
// nothing and gives true.
bool Converter::Finish() { return blocks_.CloseAtExit(); }

}  // namespace orvin
