// orvin-view's command line: exit statuses, messages, the output file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "view_test_support.h"

namespace orvin::view::testing {
namespace {

// A command line and the text that must follow "orvin-view: " at the start of standard error.
struct UsageCase {
  std::vector<std::string> args;
  const char* message;
};

TEST(CliTest, UsageErrorsExitTwoWithTheReason) {
  // The values probe the edges of each option: a width of 0 in 0x10, a box whose X0 equals X1, an
  // empty item between two commas, and 0 and 1025 just outside the range of threads. No a.orv is
  // made here, so status 2 instead of 1 also shows that the usage error is reported ahead of the
  // unreadable file.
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
      {{"a.orv", "--max-records", "0"}, "--max-records wants a whole number above 0"},
      {{"a.orv", "--threads=0"}, "--threads wants a whole number from 1 to 1024, not '0'"},
      {{"a.orv", "--threads=1025"}, "--threads wants a whole number from 1 to 1024, not '1025'"},
      {{"a.orv", "--threads=2x"}, "--threads wants a whole number from 1 to 1024, not '2x'"},
      {{"a.orv", "--svg=yes"}, "option --svg takes no value"},
      {{"a.orv", "-o", "v.pdf"},
       "-o v.pdf: the picture's format follows the name's ending, one of .svg, .png, .html and "
       ".htm (or give --svg, --png or --html)"},
  };
  RecordDir dir;
  for (const UsageCase& c : cases) {
    const ViewResult result = dir.Run(c.args);
    EXPECT_EQ(result.status, 2) << c.message;
    // rfind from position 0 matches at the very start or not at all, so this is a prefix test;
    // more text may follow the reason.
    EXPECT_EQ(result.err.rfind(std::string("orvin-view: ") + c.message, 0), 0u) << result.err;
    EXPECT_NE(result.err.find("--help"), std::string::npos);
    EXPECT_EQ(result.out, "");
  }
}

TEST(CliTest, HelpAndVersionGoToStandardOutput) {
  RecordDir dir;
  const ViewResult help = dir.Run({"--help"});
  EXPECT_EQ(help.status, 0);
  // The first line is fixed and the rest of the help is free to change.
  EXPECT_EQ(help.out.rfind("Usage: orvin-view [options] MAIN [-o OUTPUT]\n", 0), 0u);
  EXPECT_EQ(help.err, "");
  const ViewResult version = dir.Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "orvin-view 1.04\n");
}

TEST(CliTest, UnreadableMainOrUnwritableOutputExitOne) {
  RecordDir dir;
  dir.Add("main.orv", "l 1 0 0 1000 0 0 0\n");
  const ViewResult missing = dir.Run({"@/none.orv", "-o", "@/out.svg"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("cannot open "), std::string::npos) << missing.err;
  EXPECT_NE(missing.err.find("none.orv"), std::string::npos);
  struct stat info;
  // stat must fail here: the output name may not exist after the failed run, not even as an empty
  // file.
  EXPECT_NE(::stat(dir.File("out.svg").c_str(), &info), 0) << "no output for a failed run";

  // "@" stands for the test's directory, so MAIN is a directory here, which must fail as a missing
  // file does.
  const ViewResult directory = dir.Run({"@", "-o", "@/out.svg"});
  EXPECT_EQ(directory.status, 1);

  // Both a text and a binary format are tried, as each must report a directory that does not
  // exist.
  for (const char* output : {"@/no/such/dir/out.svg", "@/no/such/dir/out.png"}) {
    const ViewResult unwritable = dir.Run({"@/main.orv", "-o", output});
    EXPECT_EQ(unwritable.status, 1) << output;
    EXPECT_NE(unwritable.err.find("cannot create a file beside it"), std::string::npos)
        << unwritable.err;
  }
}

// The picture never stands under the name of a file that the drawing reads:
// the main file, or a block or symbol file it places, by any name or link.
TEST(CliTest, OutputsNeverReplaceTheFilesRead) {
  RecordDir dir;
  // The drawing places two names: BLK, which is a file of the directory, and GONE, which is not.
  dir.Add("main.orv", "l 1 0 0 1000 0 0 0\nm 0 0 0 1 0 0 BLK 0 0 0. 0\nm 0 0 0 1 0 0 GONE 0 0 0. 0\n");
  dir.Add("BLK", "l 2 0 0 2000 0 0 0\n");
  ASSERT_EQ(::symlink("main.orv", dir.File("link.svg").c_str()), 0);
  const struct {
    // Three of the names lead to main.orv, by its plain path, through "./" and through a link, so
    // comparing the names as text would not be enough to refuse them all.
    const char* output;
    const char* role;
  } cases[] = {
      {"@/main.orv", "the input file"},
      {"@/./main.orv", "the input file"},
      {"@/link.svg", "the input file"},
      {"@/BLK", "a file that the drawing places"},
  };
  for (const auto& c : cases) {
    // The format is given as an option because names such as BLK have no ending to take it from.
    for (const char* format : {"--svg", "--png", "--html"}) {
      const ViewResult result = dir.Run({"@/main.orv", format, "-o", c.output});
      EXPECT_EQ(result.status, 1) << c.output << " " << format;
      EXPECT_NE(result.err.find(std::string(": is ") + c.role), std::string::npos) << result.err;
    }
  }
  // The refused runs must leave both files as they were. They hold CR LF although the texts above
  // were given with bare line feeds.
  EXPECT_EQ(orvin::testing::ReadFile(dir.File("main.orv")),
            "l 1 0 0 1000 0 0 0\r\nm 0 0 0 1 0 0 BLK 0 0 0. 0\r\nm 0 0 0 1 0 0 GONE 0 0 0. 0\r\n");
  EXPECT_EQ(orvin::testing::ReadFile(dir.File("BLK")), "l 2 0 0 2000 0 0 0\r\n");
  // A name that the drawing places but that names no file is free.
  const ViewResult free = dir.Run({"@/main.orv", "--svg", "-o", "@/GONE"});
  EXPECT_EQ(free.status, 0) << free.err;
}

// What is no converted drawing is refused; an empty one draws blank with a
// warning; lines that are not records are counted.
TEST(CliTest, MainFilesWithoutRecords) {
  RecordDir dir;
  // The length of 16 is given because the bytes include NULs, at which a plain literal would end.
  // WriteFile keeps the bytes exact, line feeds included.
  orvin::testing::WriteFile(dir.File("picture.png"), std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  dir.Add("drawing.dxf", "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\n0\n  0\nENDSEC\n  0\nEOF\n");
  dir.Add("empty.orv", "");
  for (const char* name : {"picture.png", "drawing.dxf"}) {
    const ViewResult result = dir.Run({std::string("@/") + name, "-o", "@/out.svg"});
    EXPECT_EQ(result.status, 1) << name;
    EXPECT_EQ(result.err, "orvin-view: " + dir.File(name) +
                              " holds no drawing records (a DXF drawing? convert it with orvin first)\n");
  }
  // ReadFile gives "" for a missing file too. The check has to stand before the next run, which
  // succeeds with the same output name.
  EXPECT_TRUE(orvin::testing::ReadFile(dir.File("out.svg")).empty()) << "nothing written";
  const ViewResult empty = dir.Run({"@/empty.orv", "-o", "@/out.svg"});
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(empty.err,
            "orvin-view: warning: " + dir.File("empty.orv") + " holds no records: the picture is blank\n");
}

TEST(CliTest, LayersThatHoldNothingAndTheRecordBound) {
  RecordDir dir;
  // Three lines, all on layer 1, with lengths 1000, 2000 and 3000, so that a picture shows which
  // of them were drawn.
  dir.Add("main.orv", "l 1 0 0 1000 0 0 0\nl 1 0 0 2000 0 0 0\nl 1 0 0 3000 0 0 0\n");
  // Layer 1 holds records and 99 holds none: the warning names just the empty one, and the run
  // still succeeds.
  const ViewResult layers = dir.Run({"@/main.orv", "--layers", "1,99", "-o", "@/a.svg"});
  EXPECT_EQ(layers.status, 0);
  EXPECT_EQ(layers.err, "orvin-view: warning: --layers: no records of the drawing are on layer 99\n");
  for (const char* format : {"--svg", "--png"}) {
    // With three records and a bound of 2 the third is dropped, which is a warning and not a
    // failure.
    const ViewResult cut = dir.Run({"@/main.orv", format, "--max-records", "2", "-o", "@/cut"});
    EXPECT_EQ(cut.status, 0);
    EXPECT_EQ(cut.err,
              "orvin-view: warning: more than 2 records to draw with the placements "
              "(--max-records): the rest is not drawn\n");
  }
  // Both formats wrote to the same name, so the file now holds the picture of the last run, the
  // PNG.
  EXPECT_NE(orvin::testing::ReadFile(dir.File("cut")).find("\x89PNG"), std::string::npos);
  const ViewResult svg = dir.Run({"@/main.orv", "--max-records", "2"});
  // Lengths 1000 and 2000 appear as 1 and 2. The closing quote in the searched text matters: it
  // shows that the path ends after the second line, with no third one behind it.
  EXPECT_NE(svg.output.find("M0 0L1 0M0 0L2 0\""), std::string::npos) << "the first two lines";
}

// A placed name is read only from a regular file of MAIN's directory: a link
// (to a file elsewhere, say) or a pipe is a missing name, and control
// characters of names are escaped in the messages.
TEST(CliTest, PlacedFilesAreRegularFilesOfTheDirectory) {
  // The file stands in a second directory and uses layer 9, which the main drawing does not, so
  // any trace of that layer in the picture would come from it.
  RecordDir outside;
  outside.Add("secret", "l 9 0 0 1000 0 0 0\n");
  RecordDir dir;
  dir.Add("main.orv",
          "m 0 0 0 1 0 0 LINKED 0 0 0. 0\nm 0 0 0 1 0 0 PIPE 0 0 0. 0\n"
          "m 0 0 0 1 0 0 ESC\x1b[31m 0 0 0. 0\nl 1 0 0 1000 0 0 0\n");
  ASSERT_EQ(::symlink(outside.File("secret").c_str(), dir.File("LINKED").c_str()), 0);
  // Nothing writes to this pipe, so a plain blocking open for reading would hang the test.
  ASSERT_EQ(::mkfifo(dir.File("PIPE").c_str(), 0644), 0);
  const ViewResult result = dir.Run({"@/main.orv", "-o", "@/out.html"});
  EXPECT_EQ(result.status, 0) << result.err;
  // The names are reported in sorted order, not in the order of their placements, and the escape
  // byte 0x1B shows as the four characters \x1B.
  EXPECT_EQ(result.err,
            "orvin-view: missing: no file for ESC\\x1B[31m (1 placement), drawn as a cross\n"
            "orvin-view: missing: no file for LINKED (1 placement), drawn as a cross\n"
            "orvin-view: missing: no file for PIPE (1 placement), drawn as a cross\n");
  EXPECT_EQ(result.output.find("id=\"9\""), std::string::npos) << "nothing of the linked file";
}

TEST(CliTest, OutputFormatFollowsTheOptionOrTheName) {
  RecordDir dir;
  dir.Add("main.orv", "l 1 0 0 1000 0 0 0\n");
  // A command line and the first bytes that its picture must have.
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
      {{"@/main.orv", "-o", "@/page.htm"}, "<!DOCTYPE html>"},
      {{"@/main.orv", "-o", "@/.hidden"}, "<?xml"},
      {{"@/main.orv", "--png", "-o", "@/v.pdf"}, "\x89PNG"},
  };
  // The cases show the order of choice: a format option wins over the name, as with --svg and
  // a.png; otherwise the ending decides, in capitals too; with no name, or one like .hidden, the
  // picture is SVG. The v.pdf name that is a usage error by itself is accepted along with --png.
  for (const FormatCase& c : cases) {
    const ViewResult result = dir.Run(c.args);
    EXPECT_EQ(result.status, 0) << result.err;
    // substr cuts to what there is, so an output shorter than the expected start fails the
    // comparison instead of throwing.
    EXPECT_EQ(result.output.substr(0, c.starts.size()), c.starts) << c.args.back();
  }
}

}  // namespace
}  // namespace orvin::view::testing
