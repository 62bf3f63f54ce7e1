// INSERT: one "m" record that places a block.
#pragma once

#include "convert/convert_context.h"

namespace orvin {

/// The INSERT start and end actions.
class Inserts {
 public:
  explicit Inserts(ConvertContext& context) : context_(context) {}

  /// Group 50 := 0.0, group 41 := 1.0.
  void Start();
  void End();

 private:
  ConvertContext& context_;
};

}  // namespace orvin
