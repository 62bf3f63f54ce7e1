#include "convert/layer_map.h"

#include <cstdio>
#include <cstring>

#include "platform/cut_copy.h"

namespace orvin {

void LayerMap::RecordLayer(const GroupStore& store, DosTextWriter& errors) {
  char name[kNameLength + 1];
  CutCopy(name, store.Text(2), kNameLength);
  if (count_ == kCapacity) {
    // note [full layer map]: the entry is dropped, not the run; entities on
    // its layer find no entry and get layer 0.
    char message[128];
    std::snprintf(message, sizeof message,
                  "Warning: only %d layers can be mapped; layer %s gets layer 0.\n", kCapacity,
                  name);
    errors.Write(message);
    return;
  }
  std::memcpy(names_[count_], name, sizeof name);
  numbers_[count_] = store.Int(62);
  ++count_;
}

int16_t LayerMap::LookupLayer(const GroupStore& store) const {
  // note [long layer names]: the stored names are cut to 20 characters, so
  // only the first 20 characters of the entity's layer name are compared; a
  // shorter name is compared whole, terminator included.
  const char* layer = store.Text(8);
  for (int i = 0; i < count_; ++i) {
    if (std::strncmp(layer, names_[i], kNameLength) == 0) return numbers_[i];
  }
  return 0;
}

}  // namespace orvin
