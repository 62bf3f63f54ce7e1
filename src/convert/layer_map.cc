#include "convert/layer_map.h"

#include <cstdio>
#include <cstring>

#include "platform/cut_copy.h"
#include "platform/message_text.h"

namespace orvin {

void LayerMap::RecordLayer(const GroupStore& store, DosTextWriter& errors) {
  char name[kNameLength + 1];
  CutCopy(name, store.Text(2), kNameLength);
  if (count_ == kCapacity) {
    // note [full layer map]: the entry is dropped, not the run; entities on
    // its layer find no entry and get layer 0.
    char message[64];
    std::snprintf(message, sizeof message, "Warning: only %d layers can be mapped; layer ",
                  kCapacity);
    errors.Write(message);
    WriteEscaped(errors, name);
    errors.Write(" gets layer 0.\n");
    return;
  }
  std::memcpy(names_[count_], name, sizeof name);
  numbers_[count_] = store.Int(62);
  ++count_;
  last_valid_ = false;
}

namespace {

/// Whether two names are equal in their first `kLength` characters, as
/// strncmp(a, b, kLength) == 0 tells.
template <int kLength>
bool SameName(const char* a, const char* b) {
  for (int i = 0; i < kLength; ++i) {
    if (a[i] != b[i]) return false;
    if (a[i] == '\0') return true;
  }
  return true;
}

}  // namespace

int LayerMap::FirstMatch(const char* layer) const {
  for (int i = 0; i < count_; ++i) {
    if (names_[i][0] == layer[0] && SameName<kNameLength>(layer, names_[i])) return i;
  }
  return -1;
}

int16_t LayerMap::LookupLayer(const GroupStore& store) const {
  // note [long layer names]: the stored names are cut to 20 characters, so
  // only the first 20 characters of the entity's layer name are compared; a
  // shorter name is compared whole, terminator included.
  // note [layer cache]: names equal in their first 20 characters find the same
  // first entry, so the entry found for the last name serves again while no
  // entry is added; its number is read afresh, as the dialogue may change it.
  const char* layer = store.Text(8);
  if (!last_valid_ || !SameName<kNameLength>(layer, last_layer_)) {
    CutCopy(last_layer_, layer, kNameLength);
    last_match_ = FirstMatch(layer);
    last_valid_ = true;
  }
  return last_match_ < 0 ? int16_t{0} : numbers_[last_match_];
}

}  // namespace orvin
