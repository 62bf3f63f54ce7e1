#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "convert/layer_map.h"
#include "support/support.h"

namespace orvin {
namespace {

class LayerMapTest : public ::testing::Test {
 protected:
  LayerMapTest() { EXPECT_TRUE(errors_.OpenFile(dir_.File("stderr"))); }

  void Record(const std::string& name, int16_t colour) {
    store_.SetText(2, name.c_str());
    store_.SetInt(62, colour);
    map_.RecordLayer(store_, errors_);
  }

  int16_t Lookup(const std::string& layer) {
    store_.SetText(8, layer.c_str());
    return map_.LookupLayer(store_);
  }

  std::string Errors() {
    (void)errors_.Flush();
    return testing::ReadFile(dir_.File("stderr"));
  }

  testing::ScratchDir dir_;
  DosTextWriter errors_;
  GroupStore store_;
  LayerMap map_;
};

const std::string kLong25 = "ABCDEFGHIJKLMNOPQRSTUVWXY";
// Equal to kLong25 once both are cut to twenty characters.
const std::string kSameFirst20 = "ABCDEFGHIJKLMNOPQRSTzzzzz";

TEST_F(LayerMapTest, EmptyMapGivesZeroEvenForAnEmptyName) {
  EXPECT_EQ(Lookup(""), 0);
  EXPECT_EQ(Lookup("0"), 0);
}

TEST_F(LayerMapTest, RecordKeepsTwentyCharactersAndTheColour) {
  Record(kLong25, 7);
  store_.SetInt(62, 99);  // the colour is taken at the moment of the entry
  ASSERT_EQ(map_.count(), 1);
  EXPECT_STREQ(map_.name(0), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(map_.number(0), 7);
  EXPECT_EQ(Errors(), "");
}

TEST_F(LayerMapTest, LookupComparesTheFirstTwentyCharactersWithCase) {
  Record("WALLS", 3);
  Record("walls", 4);
  Record("DOORS", 5);
  Record("DOORS", 6);
  Record(kLong25, 7);
  Record(kSameFirst20, 8);
  Record("", 9);
  // WALL and WALLSX give 0: names are compared whole after the cut, so a shared beginning is not
  // enough.
  const struct {
    std::string layer;
    int16_t number;
  } cases[] = {
      {"WALLS", 3},
      {"walls", 4},
      {"Walls", 0},
      {"WALL", 0},
      {"WALLSX", 0},
      {"DOORS", 5},  // the first of two equal names
      {"ROOF", 0},
      {kLong25, 7},  // a long name finds its own entry
      {kSameFirst20, 7},  // names alike in 20 characters: the first entry
      {"ABCDEFGHIJKLMNOPQRST", 7},
      {"ABCDEFGHIJKLMNOPQRS", 0},
      {"", 9},
  };
  for (const auto& c : cases) EXPECT_EQ(Lookup(c.layer), c.number) << '"' << c.layer << '"';
}

// Lookups that repeat a name, or a name alike in 20 characters, answer as a
// first lookup would, also after an entry is added or a number is changed.
TEST_F(LayerMapTest, RepeatedLookupsFollowTheMap) {
  EXPECT_EQ(Lookup("ROOF"), 0);
  Record("ROOF", 5);
  EXPECT_EQ(Lookup("ROOF"), 5) << "an entry added after a lookup";
  Record(kSameFirst20, 8);
  EXPECT_EQ(Lookup(kLong25), 8);
  Record(kLong25, 9);
  EXPECT_EQ(Lookup(kLong25), 8) << "still the first of the names alike";
  // Index 1 is kSameFirst20, recorded after ROOF; kLong25 sits behind it at index 2 with 9.
  map_.set_number(1, 11);
  EXPECT_EQ(Lookup(kSameFirst20), 11) << "a number changed after a lookup";
  // Shorter and longer names come between lookups of ROOF, so an answer carried over from the
  // previous name would show.
  EXPECT_EQ(Lookup("ROO"), 0);
  EXPECT_EQ(Lookup("ROOF"), 5);
  EXPECT_EQ(Lookup("ROOFS"), 0);
  EXPECT_EQ(Lookup("ROOF"), 5);
  EXPECT_EQ(Lookup(""), 0);
  Record("", 3);
  EXPECT_EQ(Lookup(""), 3);
}

TEST_F(LayerMapTest, SixtyFiveEntriesFitAndTheNextIsDroppedWithAWarning) {
  for (int i = 0; i < LayerMap::kCapacity; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "L%d", i);
    Record(name, static_cast<int16_t>(i + 1));
  }
  EXPECT_EQ(map_.count(), 65);
  EXPECT_EQ(Errors(), "");
  // Every entry of a full map is found, and no name alike in its first
  // characters finds one.
  for (int i = 0; i < LayerMap::kCapacity; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "L%d", i);
    EXPECT_EQ(Lookup(name), i + 1) << name;
    EXPECT_EQ(Lookup(name + std::string("X")), 0) << name;
  }
  EXPECT_EQ(Lookup("L"), 0);

  Record("OVERFLOW_LAYER_NAME_IS_LONG", 1);
  Record("L0", 50);
  EXPECT_EQ(map_.count(), 65);
  EXPECT_EQ(Errors(),
            "Warning: only 65 layers can be mapped; layer OVERFLOW_LAYER_NAME_ gets layer 0.\r\n"
            "Warning: only 65 layers can be mapped; layer L0 gets layer 0.\r\n");
  EXPECT_EQ(Lookup("OVERFLOW_LAYER_NAME_IS_LONG"), 0);
  EXPECT_EQ(Lookup("L0"), 1) << "a dropped entry changes no stored one";
}

}  // namespace
}  // namespace orvin
