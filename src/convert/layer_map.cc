#include "convert/layer_map.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "platform/cut_copy.h"
#include "platform/message_text.h"

namespace orvin {
namespace {

/// The slot where the probes for `key`'s words start.
inline int HashSlot(const uint64_t (&word)[3], int slots) {
  const uint64_t hash = (word[0] * 0x9e3779b97f4a7c15u) ^ (word[1] * 0xc2b2ae3d27d4eb4fu) ^
                        (word[2] * 0x165667b19e3779f9u);
  return static_cast<int>((hash >> 40) & static_cast<uint64_t>(slots - 1));
}

}  // namespace

LayerMap::LayerMap() {
  static_assert(kSlots > 2 * kCapacity && kCapacity <= 127);
  std::memset(first_entry_, -1, sizeof first_entry_);
}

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
  char padded[24] = {};
  std::memcpy(padded, name, sizeof name);
  keys_[count_] = KeyOf(padded);
  // A name equal to an earlier entry's keeps that entry as the one found.
  if (FirstMatch(keys_[count_]) < 0) {
    int slot = HashSlot(keys_[count_].word, kSlots);
    while (first_entry_[slot] >= 0) slot = (slot + 1) & (kSlots - 1);
    first_entry_[slot] = static_cast<int8_t>(count_);
  }
  ++count_;
  last_valid_ = false;
}

LayerMap::Key LayerMap::KeyOf(const char* name) {
  static_assert(kNameLength == 20);
  Key key;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(key.word, name, sizeof key.word);
    key.word[2] &= 0xffffffffu;  // bytes 20 to 23
    // The first zero byte, at 20 at the latest: the lowest flag of the
    // classic test for a zero byte is exact.
    constexpr uint64_t kOnes = 0x0101010101010101u;
    constexpr uint64_t kHighs = 0x8080808080808080u;
    int length = kNameLength;
    for (int i = 0; i < 3; ++i) {
      const uint64_t zeros = (key.word[i] - kOnes) & ~key.word[i] & kHighs;
      if (zeros != 0) {
        length = std::min(kNameLength, 8 * i + std::countr_zero(zeros) / 8);
        break;
      }
    }
    for (int i = 0; i < 3; ++i) {
      const int kept = std::clamp(length - 8 * i, 0, 8);
      key.word[i] &= kept == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * kept)) - 1;
    }
  } else {
    char bytes[sizeof key.word] = {};
    for (int i = 0; i < kNameLength && name[i] != '\0'; ++i) bytes[i] = name[i];
    std::memcpy(key.word, bytes, sizeof key.word);
  }
  return key;
}

int LayerMap::FirstMatch(const Key& key) const {
  for (int slot = HashSlot(key.word, kSlots);; slot = (slot + 1) & (kSlots - 1)) {
    const int entry = first_entry_[slot];
    if (entry < 0) return -1;
    if (keys_[entry] == key) return entry;
  }
}

int16_t LayerMap::LookupLayer(const GroupStore& store) const {
  // note [long layer names]: the stored names are cut to 20 characters, so
  // only the first 20 characters of the entity's layer name are compared; a
  // shorter name is compared whole, terminator included.
  // note [layer cache]: names equal in their first 20 characters find the same
  // first entry, so the entry found for the last name serves again while no
  // entry is added; its number is read afresh, as the dialogue may change it.
  static_assert(GroupStore::kTextSlotSize >= 24);
  const Key key = KeyOf(store.Text(8));
  if (!last_valid_ || !(key == last_key_)) {
    last_key_ = key;
    last_match_ = FirstMatch(key);
    last_valid_ = true;
  }
  return last_match_ < 0 ? int16_t{0} : numbers_[last_match_];
}

}  // namespace orvin
