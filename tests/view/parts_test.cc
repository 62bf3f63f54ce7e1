// A main file drawn in parts on threads is the drawing walked in one piece,
// byte for byte: each drawing here is drawn with --threads=1 and again on
// four threads in parts of a few bytes (every record a part of its own, or
// a few together), as SVG and as PNG, and the picture, the messages and the
// exit status compared. The cases are the ones where a record depends on
// those before it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "view_test_support.h"

namespace orvin::view::testing {
namespace {

// Sets the bytes of a part for the runs in its scope.
class PartBytes {
 public:
  explicit PartBytes(int bytes) { ::setenv("ORVIN_VIEW_PART_BYTES", std::to_string(bytes).c_str(), 1); }
  ~PartBytes() { ::unsetenv("ORVIN_VIEW_PART_BYTES"); }
};

struct Drawing {
  const char* what;
  std::string main;
  std::vector<std::string> args;  // besides the main file and -o
};

std::string Chain(int segments) {
  // A polyline whose segments each start where the one before ended: one
  // move and many lines, across every seam.
  std::string lines;
  for (int i = 0; i < segments; ++i) {
    lines += "l 3 " + std::to_string(i * 1000) + " " + std::to_string((i % 2) * 700) + " " +
             std::to_string((i + 1) * 1000) + " " + std::to_string(((i + 1) % 2) * 700) + " 0 0\n";
    if (i % 7 == 3) lines += "p 4 " + std::to_string(i * 1000) + " 900 0. 0. 0 0\n";
  }
  return lines;
}

std::vector<Drawing> Drawings() {
  const std::string kinds =
      "# a comment\n"
      "l 1 0 0 20000 0 0 0\n"
      "e 2 0 1000 20000 1000 0 0\n"
      "r 3 0 2000 20000 2000 0 0.5\n"
      "r 3 20000 2000 20000 9000 0 0.5\n"
      "p 4 1000 3000 0. 0. 0 0\n"
      "c 5 10000 10000 15000 10000\n"
      "a 5 0 0 10000 0 0 10000\n"
      "t 6 0 4000 12.5 30 0 1\n"
      "s 1 1 0 #A long text&\n"
      "s 1 1 0 # in three\n"
      "s 1 0 0 # chunks\n"
      "m 0 8000 8000 2 45 0 BLK 0 0 0. 0\n"
      "m 0 3000 3000 1 0 0 GONE 0 0 0. 0\n"
      "m 0 -3000 3000 -1 0 0 SOLID.000 0 0 0. 0\n"
      "\n"
      "bad line\n"
      "m 0 0 0 1 0 0 CYCLE 0 0 0. 0\n"
      "t 6 5000 -4000 25 0 0 1\n"
      "s 1 0 0 #Big\n"
      "l 7 0 0 1000 1000 0 0\n"
      "q 1 2\n"
      "m 0 9000 0 1 0 0 GONE 0 0 0. 0\n";
  std::string many_warnings;
  for (int i = 0; i < 60; ++i) {
    many_warnings += "m 0 0 0 1 0 0 CYCLE 0 0 0. 0\nl 1 0 0 1000 " + std::to_string(i * 100) +
                     " 0 0\nbad " + std::to_string(i) + "\n";
  }
  std::string big_text;
  for (int i = 0; i < 30; ++i) {
    big_text += "t 2 " + std::to_string(i * 3000) + " 0 40 " + std::to_string(i * 12) +
                " 0 1\ns 1 0 0 #T" + std::to_string(i) + "\nr 1 0 " + std::to_string(i * 500) +
                " 90000 " + std::to_string(i * 900) + " 0 3\n";
  }
  return {
      {"every kind, placements, missing names, damaged lines", kinds, {}},
      {"the same on some layers, in a box", kinds, {"--layers", "1,3,5,6", "--bbox", "-5,-5,25,12"}},
      {"a chain of segments", Chain(400), {}},
      {"fills in the main file after their edges",
       "l 1 0 0 4000 0 0 0\nl 1 4000 0 4000 4000 0 0\nl 1 4000 4000 0 4000 0 0\n"
       "l 1 0 4000 0 0 0 0\nf 1\nl 2 5000 0 9000 0 0 0\nl 2 9000 0 5000 3000 0 0\n"
       "l 2 5000 3000 5000 0 0 0\nf 2\n",
       {}},
      {"a Ctrl-Z in the middle", Chain(30) + "\x1a" + Chain(40), {}},
      {"more records than --max-records", kinds + kinds + kinds, {"--max-records", "40"}},
      {"more warnings than are listed", many_warnings, {}},
      {"big texts over wide bands", big_text, {}},
      {"no records, only damage", "bad\nworse\n", {}},
      {"an empty file", "", {}},
  };
}

TEST(PartsTest, DrawingInPartsIsTheDrawingInOnePiece) {
  for (const Drawing& drawing : Drawings()) {
    for (const char* format : {"svg", "png"}) {
      RecordDir dir;
      dir.Add("main.orv", drawing.main);
      dir.Add("BLK", "l 1 0 0 1000 0 0 0\nc 2 0 0 500 0\nm 0 0 0 1 0 0 INNER 0 0 0. 0\n");
      dir.Add("INNER", "a 3 0 0 300 0 0 300\np 4 100 100 0. 0. 0 0\n");
      dir.Add("SOLID.000", "l 5 0 0 2000 0 0 0\nl 5 2000 0 2000 2000 0 0\n"
                           "l 5 0 2000 2000 2000 0 0\nl 5 0 0 0 2000 0 0\nf 5\n");
      dir.Add("CYCLE", "m 0 0 0 1 0 0 CYCLE 0 0 0. 0\n");
      std::vector<std::string> args{"@/main.orv", "-o", std::string("@/out.") + format};
      args.insert(args.end(), drawing.args.begin(), drawing.args.end());
      std::vector<std::string> one = args;
      one.push_back("--threads=1");
      const ViewResult whole = dir.Run(one);
      for (const int bytes : {1, 40, 200}) {
        PartBytes parts(bytes);
        std::vector<std::string> four = args;
        four.push_back("--threads=4");
        const ViewResult parted = dir.Run(four);
        const std::string where = std::string(drawing.what) + ", " + format + ", parts of " +
                                  std::to_string(bytes) + " bytes";
        EXPECT_EQ(parted.status, whole.status) << where;
        EXPECT_EQ(parted.err, whole.err) << where;
        EXPECT_TRUE(parted.output == whole.output) << where;
      }
      if (std::string(drawing.what).starts_with("every kind") && std::string(format) == "svg") {
        // The walk in one piece is itself right: what the other tests check
        // by hand shows here too.
        EXPECT_NE(whole.err.find("main.orv: 2 lines are not records, the first at line 17: bad line"),
                  std::string::npos)
            << whole.err;
        EXPECT_NE(whole.err.find("no file for GONE (2 placements)"), std::string::npos);
      }
    }
  }
}

}  // namespace
}  // namespace orvin::view::testing
