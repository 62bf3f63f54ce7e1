#include "convert/inserts.h"

#include "convert/symbol_names.h"
#include "convert/record_writer.h"

namespace orvin {

// The defaults go into the slots themselves, before the entity's pairs are
// read, so an INSERT without 41 or 50 never shows an earlier entity's values.
void Inserts::Start() {
  context_.store.SetReal(50, 0.0f);
  context_.store.SetReal(41, 1.0f);
}

void Inserts::End() {
  const GroupStore& store = context_.store;
  SymbolNameText name;
  CutSymbolName(name, store.Text(2));
  const int16_t layer = context_.options.literal_mode != 0 ? context_.LookupLayer() : 0;
  WriteSymbolRecord(*context_.streams.current_output, layer,
                    OutputCoord(store.Real(10), origin_.x), OutputCoord(store.Real(20), origin_.y),
                    static_cast<double>(store.Real(41)), static_cast<double>(store.Real(50)),
                    name);
}

}  // namespace orvin
