// The actions of a conversion whose output is written on a thread of its
// own: the layer dialogue is a barrier, so everything written before it
// reaches its stream before the first question, and its questions and
// answers keep their order against standard error; after any action that
// needed a stream itself (and so paused the output thread) the streams go
// back to that thread.
#pragma once

#include "parser/action_sink.h"
#include "platform/deferred_output.h"

namespace orvin {

/// An ActionSink in front of the converter's.
class OrderedActions final : public ActionSink {
 public:
  OrderedActions(ActionSink& actions, DeferredOutput& output) : actions_(actions), output_(output) {}

  [[nodiscard]] bool OnReduce(grammar::Action action, int rule) override {
    if (action == grammar::Action::kLayerTable) output_.Pause();
    const bool go_on = actions_.OnReduce(action, rule);
    if (output_.paused()) output_.Resume();
    return go_on;
  }

 private:
  ActionSink& actions_;
  DeferredOutput& output_;
};

}  // namespace orvin
