// INSERT: the "m" record from the insertion point, x scale, rotation and the
// block name, and the defaults the start action puts into the GroupStore.
#include <string>

#include <gtest/gtest.h>

#include "convert/inserts.h"
#include "convert/work_dir_fixture.h"
#include "support/support.h"

namespace orvin {
namespace {

using orvin::testing::ReadFile;
using orvin::testing::ScratchDir;

class InsertsTest : public testing::WorkDirTest {
 protected:
  void SetUp() override {
    WorkDirTest::SetUp();
    // The LAYER table had DOORS, answered with 4.
    MapLayer("DOORS", 4);
  }
  /// The start action, then the entity's pairs, as the parser orders them.
  void StartWithName(const char* name) {
    inserts_.Start();
    store_.SetText(2, name);
    store_.SetText(8, "DOORS");
    store_.SetReal(10, 2.0f);
    store_.SetReal(20, 3.0f);
  }

  Origin origin_;
  Inserts inserts_{context_, origin_};
};

TEST_F(InsertsTest, LayerOnlyInLiteralMode) {
  StartWithName("DOOR");
  store_.SetReal(41, 1.0f);
  store_.SetReal(50, 90.0f);
  inserts_.End();
  options_.literal_mode = 1;
  inserts_.End();
  EXPECT_EQ(Main(),
            "m 0 2000 3000 1 90 0 DOOR 0 0 0. 0\r\n"
            "m 4 2000 3000 1 90 0 DOOR 0 0 0. 0\r\n");
}

TEST_F(InsertsTest, StartResetsScaleAndRotation) {
  store_.SetReal(41, 2.5f);
  store_.SetReal(50, 45.0f);
  store_.SetReal(42, 7.0f);
  StartWithName("DOOR");
  inserts_.End();
  // Only the x scale is written: a y scale of its own changes nothing.
  StartWithName("DOOR");
  store_.SetReal(41, 0.5f);
  store_.SetReal(42, 3.0f);
  store_.SetReal(50, -30.0f);
  inserts_.End();
  EXPECT_EQ(Main(),
            "m 0 2000 3000 1 0 0 DOOR 0 0 0. 0\r\n"
            "m 0 2000 3000 0.5 -30 0 DOOR 0 0 0. 0\r\n");
}

// The record keeps the name as given: forbidden file-name characters stay,
// and only the first 40 characters are written.
TEST_F(InsertsTest, NameAsTheInsertGivesIt) {
  const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
  StartWithName("*U3");
  inserts_.End();
  StartWithName((forty + "efgh").c_str());
  inserts_.End();
  StartWithName("a/b 100%");
  inserts_.End();
  EXPECT_EQ(Main(), "m 0 2000 3000 1 0 0 *U3 0 0 0. 0\r\n"
                    "m 0 2000 3000 1 0 0 " + forty + " 0 0 0. 0\r\n"
                    "m 0 2000 3000 1 0 0 a/b 100% 0 0 0. 0\r\n");
}

}  // namespace
}  // namespace orvin
