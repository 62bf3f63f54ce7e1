// The converter: the ActionSink that the parser calls once per reduced rule
// with an action. It dispatches by the action's name to the entity families,
// which share one ConvertContext.
#pragma once

#include "convert/block_files.h"
#include "convert/convert_context.h"
#include "convert/inserts.h"
#include "convert/layer_dialogue.h"
#include "convert/polyline.h"
#include "convert/simple_entities.h"
#include "convert/symbol_files.h"
#include "parser/action_sink.h"

namespace orvin {

/// All conversion actions of one run.
class Converter final : public ActionSink {
 public:
  explicit Converter(ConvertContext& context);

  [[nodiscard]] bool OnReduce(grammar::Action action, int rule) override;
  /// The first SOLID.nnn and TRACE.nnn numbers, found free at the start.
  void SetFirstSymbolNumbers(int32_t solid, int32_t trace) { symbols_.SetFirstNumbers(solid, trace); }
  /// Closes a block file that a stopped parse left open; false when its output was lost.
  [[nodiscard]] bool Finish();
  /// True once an action stopped the run (its message written), so that the
  /// parse ended for the conversion's reason, not at a syntax error.
  [[nodiscard]] bool stopped() const { return stopped_; }

 private:
  /// Runs one action; false stops the run.
  [[nodiscard]] bool Act(grammar::Action action);

  ConvertContext& context_;
  bool stopped_ = false;
  /// Written by the symbol files, read by the block files.
  WrittenSymbols written_symbols_;
  LayerDialogue dialogue_;
  /// Owns the Origin, which the entity families below read.
  BlockFiles blocks_;
  SimpleEntities entities_;
  Polyline polyline_;
  Inserts inserts_;
  SymbolFiles symbols_;
};

}  // namespace orvin
