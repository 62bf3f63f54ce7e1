// A scanner over an in-memory DXF text whose standard output and current
// output go to two files of a scratch directory, so that tests can compare
// the bytes each stream received.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/run_streams.h"
#include "platform/text_reader.h"
#include "scanner/group_store.h"
#include "scanner/scanner.h"
#include "support/support.h"

namespace orvin::testing {

/// One scanner run over `input`, with its streams in files.
class ScanHarness {
 public:
  explicit ScanHarness(std::string_view input) {
    reader_.OpenString(input);
    EXPECT_TRUE(streams_.standard_output.OpenFile(dir_.File("stdout")));
    EXPECT_TRUE(streams_.output_file.OpenFile(dir_.File("current")));
    streams_.main_output = &streams_.output_file;
    streams_.current_output = &streams_.output_file;
  }

  /// The tokens of every call up to and including the first 0.
  std::vector<int> AllTokens() {
    std::vector<int> tokens;
    for (int i = 0; i < 100000; ++i) {
      tokens.push_back(scanner_.yylex());
      if (tokens.back() == 0) break;
    }
    return tokens;
  }

  /// The bytes written to standard output so far (flushes it).
  std::string StandardOutput() {
    EXPECT_TRUE(streams_.standard_output.Flush());
    return ReadFile(dir_.File("stdout"));
  }
  /// The bytes written to the file that was the current output (flushes it).
  std::string CurrentOutput() {
    EXPECT_TRUE(streams_.output_file.Flush());
    return ReadFile(dir_.File("current"));
  }

  Scanner& scanner() { return scanner_; }
  GroupStore& store() { return store_; }
  RunStreams& streams() { return streams_; }
  const ScratchDir& dir() const { return dir_; }

 private:
  ScratchDir dir_;
  DosTextReader reader_;
  RunStreams streams_;
  GroupStore store_;
  Scanner scanner_{reader_, store_, streams_};
};

}  // namespace orvin::testing
