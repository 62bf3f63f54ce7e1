// The one seam between the parser and the conversion: the engine calls
// OnReduce() right after it reduces a rule that has an action.
#pragma once

#include "parser/actions.h"

namespace orvin {

/// Receives the actions of reduced rules.
class ActionSink {
 public:
  virtual ~ActionSink() = default;
  /// Runs `action`, that of the reduced `rule` (never Action::kNone); the rule
  /// number is for traces and tests. False stops the run: the action has
  /// already written its message, and the parse ends with result 1.
  [[nodiscard]] virtual bool OnReduce(grammar::Action action, int rule) = 0;
};

}  // namespace orvin
