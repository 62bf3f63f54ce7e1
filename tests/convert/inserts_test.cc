// INSERT: the "m" record from the insertion point, x scale, rotation and the
// block name, and the defaults the start action puts into the GroupStore.
#include <string>

#include <gtest/gtest.h>

#include "convert/inserts.h"
#include "support/support.h"

namespace orvin {
namespace {

using orvin::testing::ReadFile;
using orvin::testing::ScratchDir;

class NoConsole final : public Console {
 public:
  void Write(std::string_view) override {}
  int ReadWord(char*, int) override { return 0; }
  void DropPending() override {}
};

class InsertsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(streams_.output_file.OpenFile(logs_.File("main")));
    streams_.main_output = &streams_.output_file;
    streams_.current_output = &streams_.output_file;
    // The LAYER table had DOORS, answered with 4.
    store_.SetText(2, "DOORS");
    context_.layers.RecordLayer(store_, streams_.standard_error);
    ASSERT_EQ(context_.layers.count(), 1);
    context_.layers.set_number(0, 4);
  }
  std::string Main() {
    (void)streams_.output_file.Flush();
    return ReadFile(logs_.File("main"));
  }
  /// The start action, then the entity's pairs, as the parser orders them.
  void StartWithName(const char* name) {
    inserts_.Start();
    store_.SetText(2, name);
    store_.SetText(8, "DOORS");
    store_.SetReal(10, 2.0f);
    store_.SetReal(20, 3.0f);
  }

  ScratchDir logs_;
  GroupStore store_;
  RunStreams streams_;
  ConvertOptions options_;
  NoConsole console_;
  ConvertContext context_{store_, streams_, options_, console_};
  Inserts inserts_{context_};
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
  EXPECT_STREQ(context_.symbol_name, "a/b 100%");
}

}  // namespace
}  // namespace orvin
