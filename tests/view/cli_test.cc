// orvin-view's command line: exit statuses, messages, the output file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "view_test_support.h"

namespace orvin::view::testing {
namespace {

// An argument list and the start of the message it must bring, without the program's name.
struct UsageCase {
  std::vector<std::string> args;
  const char* message;
};

TEST(CliTest, UsageErrorsExitTwoWithTheReason) {
  // Some rows are well formed but have no extent: 0x10 is zero wide, and the box 0,0,0,1 has equal
  // X0 and X1.
  const UsageCase cases[] = {
      {{}, "no drawing given"},
      {{"a.orv", "--frobnicate"}, "unknown option --frobnicate"},
      {{"a.orv", "-o"}, "option -o needs a value"},
      {{"a.orv", "--size", "100"}, "--size wants WIDTHxHEIGHT"},
      {{"a.orv", "--size", "0x10"}, "--size wants WIDTHxHEIGHT"},
      {{"a.orv", "--bbox", "0,0,1"}, "--bbox wants X0,Y0,X1,Y1"},
      {{"a.orv", "--bbox", "0,0,0,1"}, "--bbox wants X0,Y0,X1,Y1"},
      {{"a.orv", "--layers", "1,,2"}, "--layers wants layer numbers"},
      {{"a.orv", "--text-factor", "0"}, "--text-factor wants a number above 0"},
      {{"a.orv", "--png", "--html"}, "give one of --svg, --png and --html"},
      {{"a.orv", "b.orv"}, "more than one drawing"},
  };
  // No drawing is added here, so the complaint about the arguments has to come before any about a
  // file that cannot be opened, which would exit with 1.
  RecordDir dir;
  for (const UsageCase& c : cases) {
    const ViewResult result = dir.Run(c.args);
    EXPECT_EQ(result.status, 2) << c.message;
    // rfind with position 0 can match only at the very start, so this tests a prefix; the rest of
    // the message is free.
    EXPECT_EQ(result.err.rfind(std::string("orvin-view: ") + c.message, 0), 0u) << result.err;
    EXPECT_NE(result.err.find("--help"), std::string::npos);
    EXPECT_EQ(result.out, "");
  }
}

TEST(CliTest, HelpAndVersionGoToStandardOutput) {
  RecordDir dir;
  const ViewResult help = dir.Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: orvin-view [options] MAIN [-o OUTPUT]\n", 0), 0u);
  EXPECT_EQ(help.err, "");
  const ViewResult version = dir.Run({"--version"});
  EXPECT_EQ(version.status, 0);
  // The whole output is compared, so a new version number has to be changed here too.
  EXPECT_EQ(version.out, "orvin-view 1.04\n");
}

TEST(CliTest, UnreadableMainOrUnwritableOutputExitOne) {
  RecordDir dir;
  // A readable drawing, so that the unwritable runs below can fail only because of their output.
  dir.Add("main.orv", "l 1 0 0 1000 0 0 0\n");
  const ViewResult missing = dir.Run({"@/none.orv", "-o", "@/out.svg"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("cannot open "), std::string::npos) << missing.err;
  EXPECT_NE(missing.err.find("none.orv"), std::string::npos);
  struct stat info;
  EXPECT_NE(::stat(dir.File("out.svg").c_str(), &info), 0) << "no output for a failed run";

  const ViewResult directory = dir.Run({"@", "-o", "@/out.svg"});
  EXPECT_EQ(directory.status, 1);

  // One name for each of two formats, since both must report a parent directory that does not
  // exist.
  for (const char* output : {"@/no/such/dir/out.svg", "@/no/such/dir/out.png"}) {
    const ViewResult unwritable = dir.Run({"@/main.orv", "-o", output});
    EXPECT_EQ(unwritable.status, 1) << output;
    EXPECT_NE(unwritable.err.find("cannot create "), std::string::npos) << unwritable.err;
  }
}

TEST(CliTest, OutputFormatFollowsTheOptionOrTheName) {
  RecordDir dir;
  dir.Add("main.orv", "l 1 0 0 1000 0 0 0\n");
  // starts holds the first bytes that tell the formats apart. In "\x89PNG" the hex escape ends
  // before the P, which is no hex digit.
  struct FormatCase {
    std::vector<std::string> args;
    std::string starts;
  } cases[] = {
      {{"@/main.orv"}, "<?xml"},
      {{"@/main.orv", "-o", "@/a.svg"}, "<?xml"},
      {{"@/main.orv", "-o", "@/a.PNG"}, "\x89PNG"},
      {{"@/main.orv", "--png"}, "\x89PNG"},
      {{"@/main.orv", "-o", "@/a.html"}, "<!DOCTYPE html>"},
      {{"@/main.orv", "--html", "-o", "@/page"}, "<!DOCTYPE html>"},
      {{"@/main.orv", "--svg", "-o", "@/a.png"}, "<?xml"},
  };
  // The rows fix the precedence: an option beats the name (--svg with a.png gives SVG), the ending
  // counts in either letter case (a.PNG), and SVG is the default without both.
  for (const FormatCase& c : cases) {
    const ViewResult result = dir.Run(c.args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.output.substr(0, c.starts.size()), c.starts) << c.args.back();
  }
}

}  // namespace
}  // namespace orvin::view::testing
