// The map from DXF layer names to Orvelle layer numbers: filled from the LAYER
// table, its numbers replaced by the dialogue's answers, and asked for the
// layer of each record.
#pragma once

#include <cstdint>

#include "platform/text_writer.h"
#include "scanner/group_store.h"

namespace orvin {

/// At most 65 names of up to 20 characters, in LAYER table order.
class LayerMap {
 public:
  static constexpr int kCapacity = 65;
  static constexpr int kNameLength = 20;

  /// Appends the entry of the LAYER table just read (group 2 and group 62);
  /// warns on `errors` and stores nothing when the map is full.
  void RecordLayer(const GroupStore& store, DosTextWriter& errors);
  /// The number of the first entry equal to the first 20 characters of the
  /// group-8 text of the moment; 0 when there is none.
  [[nodiscard]] int16_t LookupLayer(const GroupStore& store) const;

  LayerMap();

  [[nodiscard]] int count() const { return count_; }
  [[nodiscard]] const char* name(int i) const { return names_[i]; }
  [[nodiscard]] int16_t number(int i) const { return numbers_[i]; }
  void set_number(int i, int16_t value) { numbers_[i] = value; }

 private:
  /// A name's first 20 characters up to its terminator, the rest zero, as
  /// three words: names equal in their first 20 characters have equal keys.
  struct Key {
    uint64_t word[3];
    bool operator==(const Key&) const = default;
  };
  /// The key of `name`, from which 24 bytes can be read.
  [[nodiscard]] static Key KeyOf(const char* name);
  /// The index of the first entry with `key`, -1 for none.
  [[nodiscard]] int FirstMatch(const Key& key) const;

  /// Slots of the hash of the names: a power of two, more than twice the
  /// entries, so that every probe ends at an empty slot soon.
  static constexpr int kSlots = 256;

  int count_ = 0;
  char names_[kCapacity][kNameLength + 1] = {};
  int16_t numbers_[kCapacity] = {};
  Key keys_[kCapacity] = {};
  // note [layer hash]: the first entry of each distinct key, by its hash,
  // open addressing; -1 marks an empty slot.
  int8_t first_entry_[kSlots];
  // The key of the last layer name looked up and the index of its entry;
  // forgotten when an entry is added.
  mutable Key last_key_ = {};
  mutable int last_match_ = -1;
  mutable bool last_valid_ = false;
};

}  // namespace orvin
