// A ConvertContext whose working directory is a scratch directory of its own,
// with the main output and standard error on files of another one, so that
// the working directory holds nothing but what the actions create.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert/convert_context.h"
#include "convert/entity_test_fixture.h"
#include "support/support.h"

namespace orvin::testing {

/// While it lives, every write that would grow a regular file of this process
/// fails, as on a full disk (file size limit 0, SIGXFSZ ignored). Writers
/// whose buffers are flushed only after it has gone are not touched.
class FullDisk {
 public:
  FullDisk() {
    ::getrlimit(RLIMIT_FSIZE, &saved_limit_);
    saved_action_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit none = saved_limit_;
    none.rlim_cur = 0;
    ::setrlimit(RLIMIT_FSIZE, &none);
  }
  ~FullDisk() {
    ::setrlimit(RLIMIT_FSIZE, &saved_limit_);
    ::signal(SIGXFSZ, saved_action_);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  rlimit saved_limit_{};
  sighandler_t saved_action_ = SIG_DFL;
};

/// The actions' shared state in a working directory of its own.
class WorkDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(work_.path().empty());
    saved_cwd_ = std::filesystem::current_path();
    ASSERT_EQ(::chdir(work_.path().c_str()), 0);
    ASSERT_TRUE(streams_.output_file.OpenFile(logs_.File("main")));
    ASSERT_TRUE(streams_.standard_error.OpenFile(logs_.File("errors")));
    streams_.main_output = &streams_.output_file;
    streams_.current_output = &streams_.output_file;
  }
  void TearDown() override { std::filesystem::current_path(saved_cwd_); }

  /// Adds a LAYER table entry `name` whose Orvelle number is `number`.
  void MapLayer(const char* name, int16_t number) {
    const int before = context_.layers.count();
    store_.SetText(2, name);
    context_.layers.RecordLayer(store_, streams_.standard_error);
    ASSERT_EQ(context_.layers.count(), before + 1);
    context_.layers.set_number(before, number);
  }
  /// Everything written to the main output so far.
  std::string Main() {
    (void)streams_.output_file.Flush();
    return ReadFile(logs_.File("main"));
  }
  /// Everything written to standard error so far.
  std::string Errors() {
    (void)streams_.standard_error.Flush();
    return ReadFile(logs_.File("errors"));
  }
  /// The names in the working directory, sorted.
  std::vector<std::string> WorkFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(work_.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  ScratchDir work_;
  ScratchDir logs_;
  std::filesystem::path saved_cwd_;
  GroupStore store_;
  RunStreams streams_;
  ConvertOptions options_;
  SilentConsole console_;
  ConvertContext context_{store_, streams_, options_, console_};
};

}  // namespace orvin::testing
