// Properties of every output the tests make: it passes the converter's own
// scanner and parser (no line echoed, no syntax error), and normalizing it
// again gives the same bytes. Over the expected outputs of the end-to-end
// cases, the bundled example, a few made drawings, and the shared corpus
// when it is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "prep/normalizer.h"
#include "prep/prep_options.h"
#include "prep/self_check.h"
#include "support/support.h"

namespace orvin::prep {
namespace {

namespace fs = std::filesystem;
using orvin::testing::ReadFile;

/// Normalizes `input`; fails the test unless a drawing was written.
std::string Normalize(const std::string& input, const RuleOptions& options = {},
                      Report* report_out = nullptr, bool crlf = false) {
  std::string output;
  std::string error;
  Report report;
  const NormalizeStatus status = NormalizeText(input, options, crlf, &output, &report, &error);
  EXPECT_EQ(status, NormalizeStatus::kWritten) << error;
  if (report_out != nullptr) *report_out = report;
  return output;
}

/// The two properties of an output made with `options`.
void ExpectSound(const std::string& name, const std::string& output, const RuleOptions& options = {},
                 bool crlf = false) {
  const SelfCheckResult check = SelfCheck(output);
  EXPECT_TRUE(check.accepted) << name << ": " << check.error;
  EXPECT_EQ(check.echoed, "") << name << ": lines the scanner would echo";
  EXPECT_EQ(Normalize(output, options, nullptr, crlf), output)
      << name << ": a second pass changes the output";
}

/// The options of an end-to-end case, from its `args` file.
PrepOptions CaseOptions(const fs::path& case_dir) {
  std::vector<std::string> words;
  const std::string args = ReadFile((case_dir / "args").string());
  for (std::size_t at = 0; at < args.size();) {
    const std::size_t end = args.find('\n', at);
    words.push_back(args.substr(at, end - at));
    at = end == std::string::npos ? args.size() : end + 1;
  }
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  PrepOptions options;
  std::string error;
  EXPECT_EQ(ParsePrepOptions(static_cast<int>(argv.size()), argv.data(), &options, &error),
            platform::ParseOutcome::kRun)
      << case_dir << ": " << error;
  return options;
}

std::vector<fs::path> Files(const fs::path& dir, bool recursive) {
  std::vector<fs::path> files;
  std::error_code error;
  if (!fs::is_directory(dir, error)) return files;
  auto add = [&](const fs::directory_entry& entry) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".dxf" || ext == ".DXF")) files.push_back(entry.path());
  };
  if (recursive) {
    for (const auto& entry : fs::recursive_directory_iterator(dir)) add(entry);
  } else {
    for (const auto& entry : fs::directory_iterator(dir)) add(entry);
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(SelfCheck, RefusesWhatTheConverterRefuses) {
  // A pair the scanner does not know (100) is echoed; LWPOLYLINE is merged
  // into the LINE as a value, which parses; an APPID table stops the parse.
  const SelfCheckResult echoed = SelfCheck("  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n100\nAcDbLine\n"
                                           "  0\nENDSEC\n  0\nEOF\n");
  EXPECT_TRUE(echoed.accepted);
  EXPECT_EQ(echoed.echoed, "100\r\nAcDbLine\r\n");  // the converter's DOS text
  const SelfCheckResult stopped = SelfCheck("  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nAPPID\n"
                                            "  0\nENDTAB\n  0\nENDSEC\n  0\nEOF\n");
  EXPECT_FALSE(stopped.accepted);
  EXPECT_FALSE(stopped.ok());
}

TEST(Outputs, GoldenExpectationsAreSound) {
  const fs::path cases = fs::path(ORVIN_GOLDEN_DIR) / "prep";
  const std::vector<fs::path> files = Files(cases, true);
  ASSERT_FALSE(files.empty()) << "no expected outputs under " << cases;
  int outputs = 0;
  for (const fs::path& file : files) {
    if (file.parent_path().filename() != "files") continue;  // inputs are not outputs
    ++outputs;
    const PrepOptions options = CaseOptions(file.parent_path().parent_path().parent_path());
    ExpectSound(file.string(), ReadFile(file.string()), options.rules, options.crlf);
  }
  EXPECT_GT(outputs, 0);
}

TEST(Outputs, BundledExamples) {
  for (const char* name : {"drawing.dxf", "modern.dxf"}) {
    const std::string example = ReadFile(std::string(ORVIN_SOURCE_DIR) + "/examples/" + name);
    ASSERT_FALSE(example.empty()) << name;
    ExpectSound(name, Normalize(example));
  }
}

// A text longer than the converter keeps (a 256-byte slot with its
// terminator) is cut to its first 255 bytes, and a comment to what the pair
// buffer holds, so that nothing is lost unseen and no pair is echoed.
TEST(Outputs, LongValuesFitTheConverter) {
  const std::string text(600, 'x');
  const std::string output = Normalize("0\nSECTION\n2\nENTITIES\n0\nTEXT\n10\n0\n20\n0\n40\n1\n1\n" +
                                       text + "\n999\n" + text + "\n0\nENDSEC\n0\nEOF\n");
  ExpectSound("long text", output);
  EXPECT_NE(output.find("\n  1\n" + text.substr(0, 255) + "\n"), std::string::npos);
  // The pair buffer holds 511 bytes: " 999", the comment and two line ends.
  EXPECT_NE(output.find(" 999\n" + text.substr(0, 505) + "\n"), std::string::npos);
}

// Above 65 layers the unused ones go; the used ones all stay, under names
// that differ within 20 characters.
TEST(Outputs, LayerTableKeepsAtMost65) {
  std::string input = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n80\n";
  for (int i = 0; i < 80; ++i) {
    input += "0\nLAYER\n2\nA-very-long-layer-name-" + std::to_string(i) + "\n70\n0\n62\n1\n";
  }
  input += "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  for (int i = 0; i < 80; i += 2) {
    input += "0\nPOINT\n8\nA-VERY-LONG-LAYER-NAME-" + std::to_string(i) + "\n10\n0\n20\n0\n";
  }
  input += "0\nENDSEC\n0\nEOF\n";
  Report report;
  const std::string output = Normalize(input, {}, &report);
  ExpectSound("80 layers", output);
  EXPECT_NE(output.find("  2\nLAYER\n 70\n65\n"), std::string::npos);
  std::vector<std::string> names;
  for (std::size_t at = output.find("  0\nLAYER\n  2\n"); at != std::string::npos;
       at = output.find("  0\nLAYER\n  2\n", at + 1)) {
    const std::size_t value = at + 14;
    names.push_back(output.substr(value, output.find('\n', value) - value));
  }
  ASSERT_EQ(names.size(), 65u);
  for (const std::string& name : names) EXPECT_LE(name.size(), 20u) << name;
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "names alike";
  // Every POINT names one of the table's layers.
  for (std::size_t at = output.find("  0\nPOINT\n  8\n"); at != std::string::npos;
       at = output.find("  0\nPOINT\n  8\n", at + 1)) {
    const std::size_t value = at + 14;
    const std::string layer = output.substr(value, output.find('\n', value) - value);
    EXPECT_NE(std::find(names.begin(), names.end(), layer), names.end()) << layer;
  }
  EXPECT_GT(report.count(Rule::kLayers), 0u);
}

// A character that code page 1252 lacks would be written \U+XXXX, and a
// name may hold no backslash: layer and block names spell it $U+XXXX (and a
// character above U+FFFF as $), and every reference follows.
TEST(Outputs, NamesOutsideTheCodePage) {
  const std::string input =
      "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1021\n0\nENDSEC\n"
      "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n1\n"
      "0\nLAYER\n2\nWand\xD0\x96\n70\n0\n62\n1\n6\nCONTINUOUS\n0\nENDTAB\n0\nENDSEC\n"
      "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nT\xC3\xBCr\xF0\x9F\x9A\xAA\n70\n0\n10\n0\n20\n0\n30\n0\n"
      "0\nPOINT\n8\n0\n10\n0\n20\n0\n0\nENDBLK\n0\nENDSEC\n"
      "0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\nWAND\xD0\x96\n2\nt\xC3\xBCr\xF0\x9F\x9A\xAA\n10\n1\n20\n2\n"
      "0\nENDSEC\n0\nEOF\n";
  const std::string output = Normalize(input);
  ExpectSound("names outside code page 1252", output);
  EXPECT_NE(output.find("  0\nLAYER\n  2\nWand$U+0416\n"), std::string::npos) << output;
  EXPECT_NE(output.find("  0\nBLOCK\n  8\n0\n  2\nT\xFCr$\n"), std::string::npos) << output;
  EXPECT_NE(output.find("  0\nINSERT\n  8\nWand$U+0416\n  2\nT\xFCr$\n"), std::string::npos) << output;
  EXPECT_EQ(output.find('\\'), std::string::npos) << output;
}

// "=Model_Space" is an ordinary block, but shaped to "$Model_Space" it would
// read as a layout block, and a second pass would drop it.
TEST(Outputs, BlockShapedLikeALayoutBlock) {
  const std::string output = Normalize(
      "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\n=Model_Space\n70\n0\n10\n0\n20\n0\n0\nPOINT\n10\n0\n20\n0\n"
      "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\n=model_space\n10\n0\n20\n0\n"
      "0\nENDSEC\n0\nEOF\n");
  ExpectSound("block shaped like a layout block", output);
  EXPECT_NE(output.find("  0\nBLOCK\n  8\n0\n  2\n_$Model_Space\n"), std::string::npos) << output;
  EXPECT_NE(output.find("  0\nINSERT\n  8\n0\n  2\n_$Model_Space\n"), std::string::npos) << output;
}

// An ENTITIES-only output declares no code page, and a reader takes a text
// that is UTF-8 throughout for UTF-8: "Ã©" written in code page 1252 is the
// UTF-8 of "é". Such texts are written in ASCII there (names with $U+XXXX);
// other texts, and every text of an output with a HEADER, keep their bytes.
TEST(Outputs, TextsThatWouldReadAsUtf8) {
  const std::string entities =
      "0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\n\xC3\x83\xC2\xA9\n10\n0\n20\n0\n40\n1\n1\n\xC3\x83\xC2\xA9 \xC3\xBC\n"
      "0\nTEXT\n8\nK\xC3\xBC\x63he\n10\n0\n20\n0\n40\n1\n1\nK\xC3\xBC\x63he\n0\nENDSEC\n0\nEOF\n";
  const std::string bare = Normalize(entities);
  ExpectSound("ENTITIES-only", bare);
  EXPECT_NE(bare.find("  8\n$U+00C3$U+00A9\n"), std::string::npos) << bare;
  EXPECT_NE(bare.find("  1\n\\U+00C3\\U+00A9 \\U+00FC\n"), std::string::npos) << bare;
  EXPECT_NE(bare.find("  8\nK\xFC\x63he\n"), std::string::npos) << bare;
  EXPECT_NE(bare.find("  1\nK\xFC\x63he\n"), std::string::npos) << bare;

  const std::string full = Normalize("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1021\n0\nENDSEC\n" + entities);
  ExpectSound("with a HEADER", full);
  EXPECT_NE(full.find("  8\n\xC3\xA9\n"), std::string::npos) << full;
  EXPECT_NE(full.find("  1\n\xC3\xA9 \xFC\n"), std::string::npos) << full;
}

// A value other than a coordinate that is no number is written 0, and the
// rules read it as 0 as well, as a second pass will: an empty end width is a
// taper to 0, an x scale of "x" a scale of 0.
TEST(Outputs, ValuesThatAreNoNumber) {
  const std::string polyline = Normalize(
      "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n66\n1\n40\n1\n0\nVERTEX\n10\n0\n20\n0\n41\n\n"
      "0\nVERTEX\n10\n10\n20\n0\n0\nSEQEND\n0\nENDSEC\n0\nEOF\n");
  ExpectSound("empty end width", polyline);
  std::size_t vertices = 0;
  for (std::size_t at = polyline.find("VERTEX"); at != std::string::npos; at = polyline.find("VERTEX", at + 1)) {
    ++vertices;
  }
  EXPECT_GT(vertices, 2u) << "a taper from 1 to 0 is cut into steps:\n" << polyline;

  const std::string insert = Normalize(
      "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n70\n0\n10\n0\n20\n0\n0\nLINE\n10\n0\n20\n0\n11\n1\n21\n1\n"
      "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nB\n10\n0\n20\n0\n41\nx\n"
      "0\nENDSEC\n0\nEOF\n");
  ExpectSound("x scale that is no number", insert);
  // Scaled by 0 in x, the block's line runs from (0,0) to (0,1).
  EXPECT_NE(insert.find("  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 11\n0\n 21\n1\n"), std::string::npos) << insert;
}

// A point whose x is repeated: the extents pair each x with the y that the
// writer puts right after it, in a drawing and in its output alike. Paired
// otherwise, the first pass sees x from 2 to 12.36 and the second 12.3 to
// 12.36 only, which the second pass shifts and the first did not.
TEST(Outputs, PointsWithRepeatedCodes) {
  ExpectSound("repeated x", Normalize("0\nSECTION\n2\nENTITIES\n0\nPOINT\n10\n12.36\n10\n2\n"
                                      "0\nPOINT\n10\n12.3\n0\nENDSEC\n0\nEOF\n"));
}

// A comment that starts like an offset but is none ("offset 10", no y)
// is kept as a comment and leaves the offset read before it alone.
TEST(Outputs, CommentLikeAnOffset) {
  const std::string output = Normalize(
      "0\nSECTION\n2\nENTITIES\n999\noffset 100 200\n0\nLINE\n10\n0\n20\n0\n11\n1\n21\n1\n"
      "999\noffset 10\n0\nENDSEC\n0\nEOF\n");
  ExpectSound("comment like an offset", output);
  EXPECT_NE(output.find("ENTITIES\n 999\noffset 100 200\n"), std::string::npos) << output;
}

// A header variable whose name is not printable ASCII is dropped: its bytes
// would be read back through the output's code page as other text.
TEST(Outputs, HeaderVariableNamedInOtherBytes) {
  const std::string output = Normalize(
      "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$HYPE\x9b" "J\xc5\xc2\xb1LINK\n1\nX\n"
      "9\n$LIMMAX\n10\n420.0\n20\n297.0\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n");
  ExpectSound("header variable named in other bytes", output);
  EXPECT_EQ(output.find("$HYPE"), std::string::npos) << output;
  EXPECT_NE(output.find("  9\n$LIMMAX\n 10\n420.0\n 20\n297.0\n"), std::string::npos) << output;
}

// Blocks judged far out on their source pairs were judged otherwise once
// written: a LINE without its y (which the output gives as 0), a block that
// inserts itself and ends the input, an anonymous block whose last entity is
// no number. Each normalizes to itself.
TEST(Outputs, BlocksJudgedOnWhatIsWritten) {
  const struct {
    const char* name;
    std::string input;
  } cases[] = {
      {"far-out LINE without its y in a block",
       "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nF\n0\nLINE\n10\n1000005\n11\n1000001\n0\nENDBLK\n0\nENDSEC\n"
       "0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nF\n0\nENDSEC\n0\nEOF\n"},
      {"a block that inserts itself, cut short",
       "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nF\n0\nINSERT\n2\nF\n10\n-10001\n0\nINSERT\n2\nF\n10\n-10000\n"},
      {"an anonymous block's POLYLINE, cut short",
       "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\n*U3\n0\nPOLYLINE\n0\nVERTEX\n10\n9.7\n20\n10\n10\n9.6\n20\n10\n"
       "0\n\n10\n\n20\n\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\n*U3"},
  };
  for (const auto& c : cases) ExpectSound(c.name, Normalize(c.input));
  // The LINE's block is judged on (1000001,0)-(1000005,0), which six digits
  // cannot resolve: its INSERT becomes the LINE, moved by a round offset.
  const std::string far = Normalize(cases[0].input);
  EXPECT_NE(far.find("ENTITIES\n 999\noffset 1000000 0\n  0\nLINE\n"), std::string::npos) << far;
}

/// The number of `0 kind` pairs in the ENTITIES section of `output`.
std::size_t CountEntities(const std::string& output, const std::string& kind) {
  std::size_t count = 0;
  const std::string pair = "  0\n" + kind + "\n";
  for (std::size_t at = output.find(pair, output.find("ENTITIES")); at != std::string::npos;
       at = output.find(pair, at + 1)) {
    ++count;
  }
  return count;
}

// See note [grid bound]: a MINSERT of 2,000,000,000 x 1 cells, or of
// 4,000,000,000 x 4,000,000,000, writes the cells up to the bound of what
// expansions write and names the rest; its count is no signed overflow.
TEST(Outputs, GridsCountAgainstTheExpansionBound) {
  for (const char* counts : {"70\n2000000000\n71\n1\n", "70\n4000000000\n71\n4000000000\n"}) {
    const std::string input = std::string("0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n10\n0\n20\n0\n0\nLINE\n"
                                          "10\n0\n20\n0\n11\n1\n21\n1\n0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\n"
                                          "ENTITIES\n0\nINSERT\n2\nB\n") +
                              counts + "44\n1\n45\n1\n0\nENDSEC\n0\nEOF\n";
    Report report;
    report.set_explaining(true);
    std::string output;
    std::string error;
    ASSERT_EQ(NormalizeText(input, {}, false, &output, &report, &error), NormalizeStatus::kWritten) << error;
    EXPECT_EQ(CountEntities(output, "INSERT"), 250000u) << counts;
    EXPECT_NE(report.Explanation().find("MINSERT cells 250001 to "), std::string::npos) << counts;
    EXPECT_EQ(Normalize(output), output) << counts;
  }
}

// See note [fill budget]: a square with a square hole takes four SOLIDs. Before
// 32,765 SOLIDs of the drawing's own they would make 32,769, past what the
// converter numbers: the hatch keeps its outline, though it comes first;
// before 32,763 they fit exactly. A MULTILEADER's arrowhead is a SOLID of the
// drawing's own too.
TEST(Outputs, FillsWithinTheSolidNumbers) {
  const std::string hatch =
      "0\nHATCH\n8\nH\n10\n0\n20\n0\n30\n0\n2\nSOLID\n70\n1\n71\n0\n91\n2\n"
      "92\n3\n72\n0\n73\n1\n93\n4\n10\n0\n20\n0\n10\n10\n20\n0\n10\n10\n20\n10\n10\n0\n20\n10\n97\n0\n"
      "92\n2\n72\n0\n73\n1\n93\n4\n10\n3\n20\n3\n10\n7\n20\n3\n10\n7\n20\n7\n10\n3\n20\n7\n97\n0\n"
      "75\n0\n76\n1\n98\n0\n";
  const std::string solid = "0\nSOLID\n8\nS\n10\n0\n20\n0\n11\n1\n21\n0\n12\n0\n22\n1\n13\n1\n23\n1\n";
  // One leader line from (8, 6) to (0, 0), its closed arrowhead at (0, 0).
  const std::string multileader =
      "0\nMULTILEADER\n8\nN\n100\nAcDbMLeader\n300\nCONTEXT_DATA{\n40\n1\n10\n10\n20\n6\n30\n0\n41\n1\n"
      "140\n3\n145\n0.5\n290\n0\n296\n0\n302\nLEADER{\n290\n1\n291\n1\n10\n8\n20\n6\n30\n0\n11\n1\n21\n0\n"
      "31\n0\n90\n0\n40\n2\n304\nLEADER_LINE{\n10\n0\n20\n0\n30\n0\n10\n8\n20\n0\n30\n0\n91\n0\n305\n}\n303\n}\n"
      "301\n}\n170\n1\n291\n1\n41\n2\n42\n3\n172\n2\n";
  struct Row {
    uint64_t own;          // SOLIDs of the drawing
    uint64_t multileaders;  // each with one arrowhead
  };
  for (const Row row : {Row{32765, 0}, Row{32763, 0}, Row{32762, 1}, Row{32763, 1}}) {
    const uint64_t own = row.own + row.multileaders;
    std::string input = "0\nSECTION\n2\nENTITIES\n" + hatch;
    for (uint64_t k = 0; k < row.own; ++k) input += solid;
    for (uint64_t k = 0; k < row.multileaders; ++k) input += multileader;
    input += "0\nENDSEC\n0\nEOF\n";
    Report report;
    report.set_explaining(true);
    std::string output;
    std::string error;
    ASSERT_EQ(NormalizeText(input, {}, false, &output, &report, &error), NormalizeStatus::kWritten) << error;
    const bool fits = own + 4 <= 32767;
    EXPECT_EQ(CountEntities(output, "SOLID"), own + (fits ? 4 : 0)) << own;
    EXPECT_EQ(report.count(Rule::kHatchOutlines), fits ? 0u : 1u) << own;
    EXPECT_EQ(report.Explanation().find("past the 32,767 SOLIDs") != std::string::npos, !fits) << own;
    if (!fits) {
      EXPECT_EQ(Normalize(output), output);
    }
  }
}

/// The x of each VERTEX in the ENTITIES section of `output`.
std::vector<double> VertexXs(const std::string& output) {
  std::vector<double> xs;
  const std::string vertex = "  0\nVERTEX\n";
  for (std::size_t at = output.find(vertex); at != std::string::npos; at = output.find(vertex, at + 1)) {
    const std::size_t x = output.find(" 10\n", at);
    xs.push_back(std::strtod(output.c_str() + x + 4, nullptr));
  }
  return xs;
}

// See note [many spans]: a SPLINE of 5000 fit points along the x axis is written
// through every second one (5000 / 4095 rounded up) and the last: 0, 2, ...,
// 4998, 4999. One of 3000 control points (uniform knots, 2997 spans, which
// fit the 4096 points one a span) through its curve at each span's start
// and at its end: 2998 points, where four a span would be 11989.
TEST(Outputs, SplinesOfManySpans) {
  std::string fit = "0\nSECTION\n2\nENTITIES\n0\nSPLINE\n8\n0\n70\n8\n71\n3\n";
  for (int i = 0; i < 5000; ++i) fit += "11\n" + std::to_string(i) + "\n21\n0\n";
  fit += "0\nENDSEC\n0\nEOF\n";
  const std::string fitted = Normalize(fit);
  ExpectSound("spline of 5000 fit points", fitted);
  const std::vector<double> xs = VertexXs(fitted);
  ASSERT_EQ(xs.size(), 2501u);
  EXPECT_EQ(xs[1], 2.0);
  EXPECT_EQ(xs[2499], 4998.0);
  EXPECT_EQ(xs.back(), 4999.0);

  std::string control = "0\nSECTION\n2\nENTITIES\n0\nSPLINE\n8\n0\n70\n8\n71\n3\n";
  for (int i = 0; i < 3000; ++i) control += "10\n" + std::to_string(i) + "\n20\n0\n";
  control += "0\nENDSEC\n0\nEOF\n";
  const std::string controlled = Normalize(control);
  ExpectSound("spline of 3000 control points", controlled);
  const std::vector<double> curve = VertexXs(controlled);
  ASSERT_EQ(curve.size(), 2998u);
  EXPECT_EQ(curve.front(), 0.0);
  EXPECT_EQ(curve.back(), 2999.0);
}

// See note [infinite reals]: an INSERT scaled by 1e300 would reach the records
// as infinite: placed as it is (one scale), mirrored under --explode=never,
// or expanded into a LINE of 1e300, each is dropped with a note.
TEST(Outputs, RealsBeyondRangeAreDropped) {
  const std::string blocks =
      "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n10\n0\n20\n0\n0\nLINE\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDBLK\n"
      "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  const std::string keep = "0\nLINE\n10\n0\n20\n0\n11\n5\n21\n5\n0\nENDSEC\n0\nEOF\n";
  for (const char* insert : {"0\nINSERT\n2\nB\n41\n1e300\n42\n1e300\n", "0\nINSERT\n2\nB\n41\n1e300\n",
                             "0\nINSERT\n2\nB\n41\n1e30\n42\n-1e30\n10\n1e300\n"}) {
    for (const ExplodeMode mode : {ExplodeMode::kNonuniform, ExplodeMode::kNever}) {
      RuleOptions options;
      options.explode = mode;
      Report report;
      const std::string output = Normalize(blocks + insert + keep, options, &report);
      const std::string entities = output.substr(output.find("ENTITIES"));
      EXPECT_EQ(entities, "ENTITIES\n  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 11\n5\n 21\n5\n  0\nENDSEC\n  0\nEOF\n")
          << insert;
      EXPECT_GE(report.count(Rule::kNotNumbers), 1u) << insert;
    }
  }
}

// An ATTRIB written as TEXT stands in the space of its INSERT, whatever its
// own 67 says.
TEST(Outputs, AttribTextInTheSpaceOfItsInsert) {
  const std::string blocks =
      "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nDOOR\n70\n2\n10\n0\n20\n0\n0\nENDBLK\n0\nENDSEC\n"
      "0\nSECTION\n2\nENTITIES\n";
  const auto drawing = [&](const char* insert_space, const char* attrib_space) {
    return blocks + "0\nINSERT\n8\nA\n" + insert_space + "66\n1\n2\nDOOR\n10\n0\n20\n0\n0\nATTRIB\n8\nA\n" +
           attrib_space + "10\n1\n20\n1\n40\n1\n1\nD7\n2\nNO\n70\n0\n0\nSEQEND\n0\nENDSEC\n0\nEOF\n";
  };
  const std::string model = Normalize(drawing("", "67\n1\n"));
  ExpectSound("paper-space ATTRIB of a model-space INSERT", model);
  EXPECT_NE(model.find("  0\nTEXT\n  8\nA\n 10\n1\n 20\n1\n 40\n1\n  1\nD7\n"), std::string::npos) << model;

  RuleOptions keep;
  keep.keep_paper_space = true;
  const std::string paper = Normalize(drawing("67\n1\n", ""), keep);
  ExpectSound("ATTRIB of a paper-space INSERT, kept", paper, keep);
  EXPECT_NE(paper.find("  0\nTEXT\n  8\nA\n 10\n1\n 20\n1\n 40\n1\n  1\nD7\n 67\n1\n"), std::string::npos)
      << paper;
}

// The corpus: every file that is DXF at all gives a sound output.
// A point's y and z move up to its x, the first of their code after it in
// the part; a y before any x stays where it stands.
TEST(Outputs, PointPairsFollowTheirX) {
  const std::string input =
      "0\nSECTION\n2\nENTITIES\n"
      "0\nLINE\n8\nA\n10\n1\n62\n1\n20\n2\n30\n9\n"
      "0\nLINE\n8\nA\n21\n4\n11\n3\n10\n1\n20\n2\n"
      "0\nENDSEC\n0\nEOF\n";
  const std::string output = Normalize(input);
  // The codes of each LINE, up to the next 0 pair.
  std::vector<std::string> lines;
  for (std::size_t at = output.find("\nLINE\n"); at != std::string::npos;
       at = output.find("\nLINE\n", at + 1)) {
    std::string codes;
    for (std::size_t p = at + 6;;) {
      const std::size_t code_end = output.find('\n', p);
      const std::string code = output.substr(p, code_end - p);
      if (code == "  0") break;
      codes += code.substr(code.find_first_not_of(' ')) + ",";
      p = output.find('\n', code_end + 1) + 1;
    }
    lines.push_back(codes);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"8,10,20,30,62,11,21,", "8,21,11,10,20,"}));
  ExpectSound("point order", output);
}

// Bulged polylines read the chord tolerance, which the extents give, and
// the extents here grow entity by entity: the polylines are held back in
// the first pass and written with the whole drawing's extents, in their
// places among the other entities, the same bytes and report as a drawing
// written by passes of their own; with enough of them to outgrow memory.
TEST(Outputs, HeldEntitiesKeepTheirPlaces) {
  std::string input = "0\nSECTION\n2\nENTITIES\n";
  for (int i = 1; i <= 6000; ++i) {
    const std::string x = std::to_string(i);
    input += "0\nLINE\n8\nL" + std::to_string(i % 7) + "\n10\n0\n20\n0\n11\n" + x + "\n21\n" + x + "\n";
    input += "0\nPOLYLINE\n8\nP\n66\n1\n0\nVERTEX\n8\nP\n10\n" + x + "\n20\n0\n42\n0.5\n"
             "0\nVERTEX\n8\nP\n10\n" + x + ".5\n20\n1\n42\n-1\n"
             "0\nVERTEX\n8\nP\n10\n" + x + ".75\n20\n0\n0\nSEQEND\n";
    if (i % 100 == 0) input += "0\nCIRCLE\n8\nC\n10\n" + x + "\n20\n5\n40\n2\n";
  }
  input += "0\nENDSEC\n0\nEOF\n";
  RuleOptions none;
  none.shift = ShiftMode::kNone;
  RuleOptions given;
  given.chord_tolerance = 0.01;
  const struct {
    const char* name;
    RuleOptions options;
    bool crlf;
  } cases[] = {{"default", {}, false}, {"--shift=none", none, false}, {"--crlf", {}, true},
               {"--chord-tolerance", given, false}};
  for (const auto& c : cases) {
    std::string once;
    std::string twice;
    std::string error;
    Report report_once;
    Report report_twice;
    ASSERT_EQ(NormalizeText(input, c.options, c.crlf, &once, &report_once, &error), NormalizeStatus::kWritten)
        << error;
    ASSERT_EQ(NormalizeTextTwoPasses(input, c.options, c.crlf, &twice, &report_twice, &error),
              NormalizeStatus::kWritten)
        << error;
    // Megabytes each: the first difference rather than both.
    const auto differ = std::mismatch(once.begin(), once.end(), twice.begin(), twice.end());
    EXPECT_TRUE(once == twice) << c.name << ": the two ways of writing the entities differ at byte "
                               << (differ.first - once.begin()) << " of " << once.size() << " and "
                               << twice.size();
    EXPECT_EQ(report_once.Text(), report_twice.Text()) << c.name;
    // Each bulge became several chords.
    std::size_t vertices = 0;
    for (std::size_t at = once.find("VERTEX"); at != std::string::npos; at = once.find("VERTEX", at + 1)) {
      ++vertices;
    }
    EXPECT_GT(vertices, 6000u * 10) << c.name;
    if (!c.crlf) ExpectSound(c.name, once, c.options);
  }
}

TEST(Outputs, Corpus) {
  const fs::path corpus = fs::path(ORVIN_SHARED_DIR) / "corpus";
  const std::vector<fs::path> files = Files(corpus, false);
  if (files.empty()) GTEST_SKIP() << "skipped: no corpus at " << corpus;
  for (const fs::path& file : files) {
    const std::string input = ReadFile(file.string());
    if (file.filename() == "libredwg__r1.4_entities.dxf") {
      // Release 1.4, before DXF had sections: no drawing, refused.
      std::string output;
      std::string error;
      Report report;
      EXPECT_EQ(NormalizeText(input, {}, false, &output, &report, &error), NormalizeStatus::kNotDxf);
      EXPECT_EQ(error, "not a DXF file (no SECTION found; 68 lines read)");
      continue;
    }
    const std::string output = Normalize(input);
    ExpectSound(file.filename().string(), output);
    // The spooled entities and those of a second pass are the same bytes.
    std::string twice;
    std::string error;
    Report report;
    ASSERT_EQ(NormalizeTextTwoPasses(input, {}, false, &twice, &report, &error),
              NormalizeStatus::kWritten)
        << error;
    EXPECT_EQ(twice, output) << file.filename() << ": the two ways of writing the entities differ";
  }
}

}  // namespace
}  // namespace orvin::prep
