// INSERT: one "m" record that places a block, at the insertion point, with
// the x scale and rotation, under the name as the INSERT gives it (cut to 40
// characters, forbidden characters kept).
#pragma once

#include "convert/convert_context.h"

namespace orvin {

/// The INSERT start and end actions.
class Inserts {
 public:
  /// `origin` is the Origin of the current output.
  Inserts(ConvertContext& context, const Origin& origin) : context_(context), origin_(origin) {}

  /// Group 50 := 0.0, group 41 := 1.0.
  void Start();
  /// Writes the "m" record to the current output.
  void End();

 private:
  ConvertContext& context_;
  const Origin& origin_;
};

}  // namespace orvin
