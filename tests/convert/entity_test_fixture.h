// A ConvertContext over a GroupStore that the test fills, with the current
// output on a scratch file, for driving the entity actions directly and
// comparing the record bytes (CR LF line ends included).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "convert/convert_context.h"
#include "support/support.h"

namespace orvin::testing {

/// A console that is never asked anything.
class SilentConsole final : public Console {
 public:
  void Write(std::string_view) override {}
  int ReadWord(char* word, int) override {
    word[0] = '\0';
    return 0;
  }
  void DropPending() override {}
};

/// The shared state of the entity actions, records going to out.orv.
class EntityTest : public ::testing::Test {
 protected:
  EntityTest() : context_(store_, streams_, options_, console_) {
    EXPECT_TRUE(streams_.output_file.OpenFile(dir_.File("out.orv")));
    streams_.current_output = &streams_.output_file;
  }

  /// Adds a LAYER table entry `name` whose Orvelle number is `number`.
  void MapLayer(const char* name, int16_t number) {
    const int before = context_.layers.count();
    store_.SetText(2, name);
    store_.SetInt(62, 7);
    context_.layers.RecordLayer(store_, streams_.standard_error);
    if (context_.layers.count() != before + 1) {
      ADD_FAILURE() << "the layer map did not take " << name;
      return;
    }
    context_.layers.set_number(before, number);
  }

  /// Everything written to the current output so far.
  std::string Output() {
    (void)streams_.output_file.Flush();
    return ReadFile(dir_.File("out.orv"));
  }

  ScratchDir dir_;
  GroupStore store_;
  RunStreams streams_;
  ConvertOptions options_;
  SilentConsole console_;
  ConvertContext context_;
  /// The Origin that the actions read, as the block files would set it.
  Origin origin_;
};

}  // namespace orvin::testing
