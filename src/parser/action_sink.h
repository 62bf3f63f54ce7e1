// The one seam between the parser and the conversion: the engine calls
// OnReduce() right after it reduces a rule that has an action.
#pragma once

namespace orvin {

/// Receives the actions of reduced rules, by rule number.
class ActionSink {
 public:
  virtual ~ActionSink() = default;
  /// Runs the action of `rule`. False stops the run: the action has already
  /// written its message, and the parse ends with result 1.
  [[nodiscard]] virtual bool OnReduce(int rule) = 0;
};

}  // namespace orvin
