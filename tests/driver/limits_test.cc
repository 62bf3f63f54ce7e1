// The converter at its bounds, each on both sides, through the real binary on
// generated inputs: pair texts at the scanner's 511 characters, lines of
// 100,000 characters and a pair across the reader's block boundary, text
// values of 255 and 256 characters, last_line beyond 127 characters, bytes
// 128-255, 65 and 66 layers, a polyline of 100,000 vertices, 1,000 blocks with
// names of 40 and 41 characters, and more symbol files than a 16-bit count.

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/child_process.h"
#include "support/support.h"

namespace orvin::testing {
namespace {

namespace fs = std::filesystem;

/// One group pair: the code line as written (leading blanks included) and the value.
std::string Pair(const std::string& code_line, const std::string& value) {
  return code_line + "\n" + value + "\n";
}

std::string EntitiesOnly(const std::string& entities) {
  return Pair("  0", "SECTION") + Pair("  2", "ENTITIES") + entities + Pair("  0", "ENDSEC") +
         Pair("  0", "EOF");
}

/// HEADER (empty), TABLES, BLOCKS and ENTITIES with the given contents.
std::string FullFile(const std::string& tables, const std::string& blocks,
                     const std::string& entities) {
  return Pair("  0", "SECTION") + Pair("  2", "HEADER") + Pair("  0", "ENDSEC") +
         Pair("  0", "SECTION") + Pair("  2", "TABLES") + tables + Pair("  0", "ENDSEC") +
         Pair("  0", "SECTION") + Pair("  2", "BLOCKS") + blocks + Pair("  0", "ENDSEC") +
         EntitiesOnly(entities);
}

std::string LayerTable(const std::vector<std::string>& names, int colour) {
  std::string table = Pair("  0", "TABLE") + Pair("  2", "LAYER") +
                      Pair(" 70", std::to_string(names.size()));
  for (const std::string& name : names) {
    table += Pair("  0", "LAYER") + Pair("  2", name) + Pair(" 62", std::to_string(colour));
  }
  return table + Pair("  0", "ENDTAB");
}

/// A LINE from (1, 2) to (5, 2): "l <layer> 1000 2000 5000 2000 0 0" in the main drawing.
std::string UnitLine(const std::string& layer) {
  return Pair("  0", "LINE") + Pair("  8", layer) + Pair(" 10", "1") + Pair(" 20", "2") +
         Pair(" 11", "5") + Pair(" 21", "2");
}

std::string UnitLineRecord(int layer) {
  return "l " + std::to_string(layer) + " 1000 2000 5000 2000 0 0\r\n";
}

/// A real field as the records write it (six significant digits).
std::string Real(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::set<std::string> FilesIn(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

std::string TraceLine(int call, int token, const std::string& last_line) {
  return "line pair # = " + std::to_string(call) + ", yylex() = " + std::to_string(token) +
         ", last_line = _" + last_line + "\r\n";
}

TEST(Limits, PairTextsOf511CharactersMatchAndLongerLinesAreCopiedWhole) {
  const ScratchDir dir;
  const std::string text_value(511 - 4 - 1, 'a');      // "  1\n" + value + "\n" = 511
  const std::string text_too_long(512 - 4 - 1, 'b');   // 512: copied, code line included
  const std::string comment(511 - 5 - 1, 'c');         // " 999\n" + value + "\n" = 511
  const std::string comment_too_long(512 - 5 - 1, 'd');
  const std::string letters(100000, 'x');
  const std::string blanks(100000, ' ');
  std::string dxf = Pair("  1", text_value) + Pair("  1", text_too_long) +
                    Pair(" 999", comment) + Pair(" 999", comment_too_long) + letters + "\n" +
                    blanks + "\n";
  // The reader takes 262,144 bytes at a time: the EOF pair straddles that
  // boundary, after a long line that fills the space up to it.
  const std::size_t boundary = 262144;
  const std::string filler(boundary - 2 - dxf.size() - 1, 'y');
  dxf += filler + "\n" + Pair("  0", "EOF");
  ASSERT_LT(dxf.size() - 8, boundary);
  ASSERT_GT(dxf.size(), boundary);
  WriteFile(dir.File("in.dxf"), dxf);

  const ChildResult result = RunOrvin(dir.path(), {"-d", "in.dxf"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.standard_error, kBannerLine);
  // last_line keeps the first 127 characters: the code line, its newline
  // (listed as '_') and 123 characters of the value.
  const std::string expected =
      TraceLine(0, 295, "  1_" + text_value.substr(0, 123)) +
      Dos(Pair("  1", text_too_long)) + Dos("# " + comment + "\n") +
      Dos(Pair(" 999", comment_too_long)) + Dos(letters + "\n" + blanks + "\n" + filler + "\n") +
      TraceLine(1, 263, "  0_EOF") + TraceLine(2, 0, "  0_EOF");
  EXPECT_TRUE(result.standard_output == expected)
      << "standard output differs; sizes " << result.standard_output.size() << " and "
      << expected.size();
}

TEST(Limits, TextValuesKeep255Characters) {
  const ScratchDir dir;
  std::string value;
  for (int i = 0; i < 255; ++i) value += static_cast<char>('a' + i % 26);
  const auto text = [](const std::string& string) {
    return Pair("  0", "TEXT") + Pair(" 10", "1") + Pair(" 20", "2") + Pair(" 40", "0.2") +
           Pair("  1", string);
  };
  WriteFile(dir.File("in.dxf"), EntitiesOnly(text(value) + text(value + "Z")));

  // 255 characters are six chunks of 40 and one of 15; the 256th is cut off.
  std::string records = "t 0 1000 2000 1 0 0 1\r\n";
  for (int chunk = 0; chunk < 6; ++chunk) {
    records += "s 1 1 0 #" + value.substr(static_cast<std::size_t>(chunk) * 40, 40) + "\r\n";
  }
  records += "s 1 0 0 #" + value.substr(240) + "\r\n";

  const ChildResult result = RunOrvin(dir.path(), {"in.dxf"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.standard_error, kBannerLine);
  EXPECT_EQ(result.standard_output, records + records);
}

TEST(Limits, SyntaxErrorShowsTheFirst127CharactersOfThePair) {
  struct Case {
    std::string dxf;
    std::string shown;  // last_line in the message, line feeds as written on standard error
  };
  const std::string v123(123, 'v');
  const Case cases[] = {
      // The text pair's last_line is the code line, a newline and the value.
      {Pair("  1", v123), "  1\r\n" + v123},
      {Pair("  1", v123 + "w"), "  1\r\n" + v123},
      {Pair("  1", std::string(300, 'v')), "  1\r\n" + v123},
      // A real pair's last_line is its whole text, cut here inside the value line.
      {Pair(" 10", "1.5" + std::string(200, ' ')), " 10\r\n1.5" + std::string(120, ' ')},
  };
  for (const Case& c : cases) {
    const ScratchDir dir;
    WriteFile(dir.File("in.dxf"), c.dxf);
    const ChildResult result = RunOrvin(dir.path(), {"in.dxf"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.standard_output, "");
    EXPECT_EQ(result.standard_error, kBannerLine + std::string("syntax error: ") + c.shown + "\r\n")
        << "for a value line of " << c.dxf.size() << " bytes";
  }
}

TEST(Limits, BytesFrom128To255PassThroughNamesTextsAndComments) {
  const std::string cafe = "CAF\xC9";
  const std::string odd = "\xFC\x80\xFF";
  const std::string tables = LayerTable({cafe, odd}, 7);
  const std::string entities =
      UnitLine(cafe) + "\xE9\xFF copied\n" + Pair("  0", "TEXT") + Pair("  8", odd) +
      Pair(" 10", "1") + Pair(" 20", "2") + Pair(" 40", "0.2") + Pair("  1", "\xE9t\xE9 \x80\xFF") +
      Pair(" 999", "r\xE9sum\xE9 \xFF");
  const std::string dxf = FullFile(tables, "", entities);
  const std::string records = UnitLineRecord(3) + "# r\xE9sum\xE9 \xFF\r\n" +
                              "t 4 1000 2000 1 0 0 1\r\n" + "s 1 0 0 #\xE9t\xE9 \x80\xFF\r\n";

  {
    const ScratchDir dir;
    WriteFile(dir.File("in.dxf"), dxf);
    WriteFile(dir.File("answers.rsp"), "3\n4\n");
    const ChildResult result =
        RunOrvin(dir.path(), {"-o", "out.txt", "-r", "answers.rsp", "in.dxf"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.standard_error, kBannerLine);
    EXPECT_EQ(result.standard_output, "\xE9\xFF copied\r\n");
    EXPECT_EQ(ReadFile(dir.File("out.txt")), records);
  }
  {
    // Created from typed answers, the response file carries the names unchanged.
    const ScratchDir dir;
    WriteFile(dir.File("in.dxf"), dxf);
    ChildStreams streams;
    streams.standard_input = "3\n4\n";
    const ChildResult result =
        RunOrvin(dir.path(), {"-o", "out.txt", "-r", "new.rsp", "in.dxf"}, streams);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReadFile(dir.File("new.rsp")), "3 = " + cafe + " (7)\r\n4 = " + odd + " (7)\r\n");
    EXPECT_EQ(ReadFile(dir.File("out.txt")), records);
    const std::string questions =
        "ACAD layer = " + cafe + ", color number = 7.  Equiv. Orvelle layer is:  " +
        "ACAD layer = " + odd + ", color number = 7.  Equiv. Orvelle layer is:  ";
    EXPECT_EQ(result.standard_error.substr(result.standard_error.size() - questions.size()),
              questions);
  }
}

TEST(Limits, SixtyFiveLayersAreMappedAndTheSixtySixthGetsLayer0) {
  const auto layer = [](int i) {
    std::string name = "L";
    name += std::to_string(i);
    return name;
  };
  for (const int count : {65, 66}) {
    const ScratchDir dir;
    std::vector<std::string> names;
    std::string answers;
    for (int i = 1; i <= count; ++i) {
      names.push_back(layer(i));
      answers += std::to_string(i) + "\n";
    }
    WriteFile(dir.File("answers.rsp"), answers);
    WriteFile(dir.File("in.dxf"),
              FullFile(LayerTable(names, 7), "", UnitLine("L1") + UnitLine("L65") +
                                                     UnitLine(layer(count))));
    const ChildResult result = RunOrvin(dir.path(), {"in.dxf", "-r", "answers.rsp"});
    EXPECT_EQ(result.status, 0);
    if (count == 65) {
      EXPECT_EQ(result.standard_error, kBannerLine);
      EXPECT_EQ(result.standard_output, UnitLineRecord(1) + UnitLineRecord(65) + UnitLineRecord(65));
    } else {
      EXPECT_EQ(result.standard_error,
                kBannerLine +
                    std::string("Warning: only 65 layers can be mapped; layer L66 gets layer 0.\r\n"));
      EXPECT_EQ(result.standard_output, UnitLineRecord(1) + UnitLineRecord(65) + UnitLineRecord(0));
    }
  }
}

TEST(Limits, PolylineOf100000VerticesKeepsEverySegment) {
  const ScratchDir dir;
  constexpr int kVertices = 100000;
  std::string entities = Pair("  0", "POLYLINE") + Pair(" 66", "1") + Pair(" 70", "1") +
                         Pair(" 40", "0.5");
  for (int i = 0; i < kVertices; ++i) {
    entities += Pair("  0", "VERTEX") + Pair(" 10", std::to_string(i % 10)) +
                Pair(" 20", std::to_string(i / 10));
  }
  entities += Pair("  0", "SEQEND");
  WriteFile(dir.File("in.dxf"), EntitiesOnly(entities));

  // Vertex i is (i mod 10, i div 10) times 1000; every segment takes the
  // header's width, and the closing segment runs from the last to the first.
  const auto point = [](int i) { return Real((i % 10) * 1000.0) + " " + Real((i / 10) * 1000.0); };
  std::string expected;
  for (int i = 0; i + 1 < kVertices; ++i) {
    expected += "r 0 " + point(i) + " " + point(i + 1) + " 0 0.5\r\n";
  }
  expected += "r 0 " + point(kVertices - 1) + " " + point(0) + " 0 0.5\r\n";

  const ChildResult result = RunOrvin(dir.path(), {"in.dxf"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.standard_error, kBannerLine);
  EXPECT_TRUE(result.standard_output == expected)
      << "standard output differs; sizes " << result.standard_output.size() << " and "
      << expected.size();
}

TEST(Limits, ThousandBlocksAndNamesOf40And41Characters) {
  const ScratchDir dir;
  const auto block = [](const std::string& name, const std::string& entity) {
    return Pair("  0", "BLOCK") + Pair("  2", name) + Pair(" 70", "0") + Pair(" 10", "0") +
           Pair(" 20", "0") + entity + Pair("  0", "ENDBLK");
  };
  const auto point = [](int x) {
    return Pair("  0", "POINT") + Pair(" 10", std::to_string(x)) + Pair(" 20", "0");
  };
  const std::string forty = "FORTY" + std::string(35, '4');
  const std::string forty_one = "FORTYONE" + std::string(33, '1');
  std::string blocks;
  std::set<std::string> expected_files = {"in.dxf", forty, forty_one.substr(0, 40)};
  for (int i = 0; i < 1000; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "B%04d", i);
    blocks += block(name, point(i));
    expected_files.insert(name);
  }
  blocks += block(forty, point(40)) + block(forty_one, point(41));
  const auto insert = [](const std::string& name) {
    return Pair("  0", "INSERT") + Pair("  2", name) + Pair(" 10", "0") + Pair(" 20", "0");
  };
  WriteFile(dir.File("in.dxf"), FullFile("", blocks, insert(forty) + insert(forty_one)));

  const ChildResult result = RunOrvin(dir.path(), {"in.dxf"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.standard_error, kBannerLine);
  EXPECT_EQ(result.standard_output, "m 0 0 0 1 0 0 " + forty + " 0 0 0. 0\r\n" + "m 0 0 0 1 0 0 " +
                                        forty_one.substr(0, 40) + " 0 0 0. 0\r\n");
  EXPECT_EQ(FilesIn(dir.path()), expected_files);
  for (int i : {0, 1, 999}) {
    char name[8];
    std::snprintf(name, sizeof name, "B%04d", i);
    EXPECT_EQ(ReadFile(dir.File(name)), "p 0 " + std::to_string(i * 1000) + " 0 0. 0. 0 0\r\n")
        << name;
  }
  EXPECT_EQ(ReadFile(dir.File(forty)), "p 0 40000 0 0. 0. 0 0\r\n");
  EXPECT_EQ(ReadFile(dir.File(forty_one.substr(0, 40))), "p 0 41000 0 0. 0. 0 0\r\n");
}

TEST(Limits, SymbolNumbersGoOnPast32767) {
  const ScratchDir dir;
  constexpr int kSolids = 32769;
  // The first SOLID sets all four corners; the others keep them, as slots are
  // never cleared, and the last moves corner 1 to (2, 3).
  std::string entities = Pair("  0", "SOLID") + Pair(" 10", "0") + Pair(" 20", "0") +
                         Pair(" 11", "1") + Pair(" 21", "0") + Pair(" 12", "0") +
                         Pair(" 22", "1") + Pair(" 13", "1") + Pair(" 23", "1");
  for (int i = 1; i + 1 < kSolids; ++i) entities += Pair("  0", "SOLID");
  entities += Pair("  0", "SOLID") + Pair(" 10", "2") + Pair(" 20", "3");
  WriteFile(dir.File("in.dxf"), EntitiesOnly(entities));

  const ChildResult result = RunOrvin(dir.path(), {"in.dxf"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.standard_error, kBannerLine);

  std::string placements;
  std::set<std::string> expected_files = {"in.dxf"};
  for (int i = 0; i < kSolids; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "SOLID.%03d", i);
    expected_files.insert(name);
    placements += std::string(i + 1 < kSolids ? "m 0 0 0 1 0 0 " : "m 0 2000 3000 1 0 0 ") + name +
                  " 0 0 0. 0\r\n";
  }
  EXPECT_TRUE(result.standard_output == placements) << "the m records differ";
  EXPECT_TRUE(FilesIn(dir.path()) == expected_files) << "the symbol files differ";
  const std::string square =
      "l 0 0 0 1000 0 0 0\r\nl 0 1000 0 1000 1000 0 0\r\nl 0 0 1000 1000 1000 0 0\r\n"
      "l 0 0 1000 0 0 0 0\r\nf 0\r\n";
  EXPECT_EQ(ReadFile(dir.File("SOLID.000")), "# SOLID.000\r\n" + square);
  EXPECT_EQ(ReadFile(dir.File("SOLID.32767")), "# SOLID.32767\r\n" + square);
  EXPECT_EQ(ReadFile(dir.File("SOLID.32768")),
            "# SOLID.32768\r\n"
            "l 0 0 0 -1000 -3000 0 0\r\nl 0 -1000 -3000 -1000 -2000 0 0\r\n"
            "l 0 -2000 -2000 -1000 -2000 0 0\r\nl 0 -2000 -2000 0 0 0 0\r\nf 0\r\n");
}

}  // namespace
}  // namespace orvin::testing
