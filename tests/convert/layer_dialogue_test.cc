/*
 * Runs the layer dialogue over a small layer map and checks the numbers left there, the console
 * text, the response file and the two standard streams. Each test adds layers, sets a response
 * path or leaves it empty, then calls Run. A path that opens is read silently; one that does not
 * is created from answers on standard input; with no path the console asks whether to use a file.
 * The yes/no reply and file name come from the scripted console, while typed layer numbers come
 * from standard input, so tests script the two separately.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "convert/convert_context.h"
#include "convert/layer_dialogue.h"
#include "support/support.h"

namespace orvin {
namespace {

/// A console with scripted words that keeps what is written and what is done.
class ScriptedConsole final : public Console {
 public:
  // Text is kept twice: joined for comparing whole dialogues, and as one event per call so that
  // its order against reads and drops can be checked.
  void Write(std::string_view text) override {
    written.append(text);
    events.push_back("write " + std::string(text));
  }
  // The buffer needs room for max_chars characters and the terminator. An empty script acts as
  // ended input: an empty word and a return of 0.
  int ReadWord(char* word, int max_chars) override {
    events.push_back("read");
    if (words.empty()) {
      word[0] = '\0';
      return 0;
    }
    // The part of a word beyond max_chars is discarded with it, so the next read starts at the
    // next scripted word.
    const std::string next = words.front().substr(0, static_cast<std::size_t>(max_chars));
    words.pop_front();
    next.copy(word, next.size());
    word[next.size()] = '\0';
    return static_cast<int>(next.size());
  }
  void DropPending() override { events.push_back("drop"); }

  std::deque<std::string> words;
  std::string written;
  std::vector<std::string> events;
};

// Console lines end in LF CR, the reverse of the CR LF written to files, and the comparisons are
// byte for byte.
const std::string kIntro =
    "Now I need to know the Orvelle layers corresponding to\n\r"
    "the layers defined in this AUTOCAD(tm) file.  In response to\n\r"
    "each AUTOCAD layer name, please enter the NUMBER of the\n\r"
    "corresponding OV layer.\n\r";
const std::string kAskFile = "Do you want to use a file of responses? (y or n) ";
const std::string kAskName = "What is the name of the response file? ";

// `colour` is whatever number the map holds when the question is put: the layer's colour at first,
// its earlier answer when it is asked again.
std::string Question(const std::string& name, int colour) {
  return "ACAD layer = " + name + ", color number = " + std::to_string(colour) +
         ".  Equiv. Orvelle layer is:  ";
}

class LayerDialogueTest : public ::testing::Test {
 protected:
  LayerDialogueTest() : context_(store_, streams_, options_, console_), dialogue_(context_) {
    EXPECT_TRUE(streams_.standard_output.OpenFile(dir_.File("stdout")));
    EXPECT_TRUE(streams_.standard_error.OpenFile(dir_.File("stderr")));
    // Empty input makes an unscripted question meet the end of input instead of waiting; tests
    // that need answers open their own string.
    streams_.standard_input.OpenString("");
  }

  // The map entry starts with the colour as its number, which stays until the dialogue stores an
  // answer.
  void AddLayer(const std::string& name, int16_t colour) {
    store_.SetText(2, name.c_str());
    store_.SetInt(62, colour);
    context_.layers.RecordLayer(store_, streams_.standard_error);
  }

  std::vector<int> Numbers() const {
    std::vector<int> numbers;
    for (int i = 0; i < context_.layers.count(); ++i) numbers.push_back(context_.layers.number(i));
    return numbers;
  }

  // Flushed first because the file is read back by name while the stream is still open.
  std::string StandardOutput() {
    (void)streams_.standard_output.Flush();
    return testing::ReadFile(dir_.File("stdout"));
  }

  std::string StandardError() {
    (void)streams_.standard_error.Flush();
    return testing::ReadFile(dir_.File("stderr"));
  }

  // Declaration order matters: the context is built from the store, streams, options and console,
  // and the dialogue from the context. The directory comes first and so outlives the streams open
  // on files in it.
  testing::ScratchDir dir_;
  GroupStore store_;
  RunStreams streams_;
  ConvertOptions options_;
  ScriptedConsole console_;
  ConvertContext context_;
  LayerDialogue dialogue_;
};

// A line without a number gives 0, but a missing line repeats the last answer, or 0 if there was
// none. Numbers wrap to 16 bits instead of saturating: 70000 - 65536 = 4464, and 99999999999 ends
// in the bits 59391, which is -6145 when signed.
TEST_F(LayerDialogueTest, ReadModeTakesEachLineLeadingNumberSilently) {
  // A piece holds at most 79 characters, so this one line answers two layers: 11 from the first
  // piece and 22 from the rest.
  const std::string long_line = "11" + std::string(77, 'x') + "22\n";  // 79 + 3 characters
  const struct {
    const char* what;
    std::string file;
    int layers;
    std::vector<int> numbers;
  } cases[] = {
      {"numbers only", "3\n5\n7\n", 3, {3, 5, 7}},
      {"text after numbers", "12abc\nletters only\n   7 = WALLS (1)\n-3\n+4\n", 5, {12, 0, 7, -3, 4}},
      {"CR LF lines", "5\r\n6\r\n", 2, {5, 6}},
      {"fewer lines than entries", "4\n9\n", 4, {4, 9, 9, 9}},
      {"last line without a line feed", "4\n9", 3, {4, 9, 9}},
      {"empty file", "", 2, {0, 0}},
      {"Ctrl-Z ends the file", "\x1a" "5\n", 1, {0}},
      {"a sign without digits", "- 3\n", 1, {0}},
      {"long lines in pieces", long_line + "33\n", 3, {11, 22, 33}},
      {"low 16 bits kept", "70000\n-70000\n65535\n99999999999\n", 4, {4464, -4464, -1, -6145}},
  };
  for (const auto& c : cases) {
    context_.layers = LayerMap{};
    for (int i = 0; i < c.layers; ++i) AddLayer(std::string(1, static_cast<char>('A' + i)), 1);
    const std::string path = dir_.File("answers.txt");
    testing::WriteFile(path, c.file);
    options_.response_path = path;
    ASSERT_TRUE(dialogue_.Run()) << c.what;
    EXPECT_EQ(Numbers(), c.numbers) << c.what;
  }
  // Checked once after the loop, so it covers every case: a path that opens causes no console
  // traffic at all.
  EXPECT_EQ(console_.written, "");
  EXPECT_TRUE(console_.events.empty());
}

// The answers stay positional; standard error tells of a file that ran
// short and of each line, of the form create mode writes, that names another
// layer than the one it answers. Line numbers count lines, not the pieces of
// a long one.
TEST_F(LayerDialogueTest, ReadModeWarnsOfShortFilesAndOfLinesNamingOtherLayers) {
  const std::string long_line = "11" + std::string(77, 'x') + "22\n";  // 79 + 3 characters
  const struct {
    const char* what;
    std::string file;
    std::vector<std::string> layers;
    std::vector<int> numbers;
    std::string warnings;
  } cases[] = {
      {"another layer's line", "3 = A (1)\n5 = X (2)\n", {"A", "B"}, {3, 5},
       "Warning: P line 2 names X, answers B.\r\n"},
      {"short file", "4\n", {"A", "B", "C"}, {4, 4, 4},
       "Warning: P: 1 answers for 3 layers; the other 2 take 4.\r\n"},
      {"empty file", "", {"A"}, {0}, "Warning: P: 0 answers for 1 layers; the other 1 take 0.\r\n"},
      {"pieces of a long line", long_line + "7 = B (1)", {"A", "B", "C"}, {11, 22, 7},
       "Warning: P line 2 names B, answers C.\r\n"},
      {"other forms are not checked",
       "1 = X(1)\n2 = X (x)\n3 =X (1)\n 4 = X (1)\n5 = X (1) \n+6 = X (1)\n7 X (1)\n",
       {"Z", "Z", "Z", "Z", "Z", "Z", "Z"}, {1, 2, 3, 4, 5, 6, 7}, ""},
      {"first \" = \" and last \" (\"", "4 = A = B (C (7)\n-2 = Q (-1)\n", {"A = B (C", "Q"},
       {4, -2}, ""},
      {"control characters escaped", "1 = \x1b[31m (1)\n", {"W\x01"}, {1},
       "Warning: P line 1 names \\x1B[31m, answers W\\x01.\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    context_.layers = LayerMap{};
    // Repeated names are separate entries: seven layers called Z take seven answers.
    for (const std::string& name : c.layers) AddLayer(name, 1);
    testing::WriteFile(dir_.File("P"), c.file);
    options_.response_path = dir_.File("P");
    // Standard error grows across the cases, so each one compares only what was added after this
    // point.
    const std::size_t before = StandardError().size();
    ASSERT_TRUE(dialogue_.Run());
    EXPECT_EQ(Numbers(), c.numbers);
    std::string warnings = StandardError().substr(before);
    // The scratch path differs from the table's text, so each occurrence is shortened to the "P"
    // used there.
    for (std::size_t at; (at = warnings.find(dir_.File("P"))) != std::string::npos;) {
      warnings.replace(at, dir_.File("P").size(), "P");
    }
    EXPECT_EQ(warnings, c.warnings);
  }
}

TEST_F(LayerDialogueTest, CreateModeWritesTheAnswersFromStandardInput) {
  AddLayer("WALLS", 1);
  AddLayer("DOORS", 2);
  AddLayer("ABCDEFGHIJKLMNOPQRSTUVWXY", 7);
  const std::string path = dir_.File("new.rsp");
  options_.response_path = path;
  // Two answers for three layers: the third repeats 5. Text after the number is ignored, so "  5
  // doors" also gives 5.
  streams_.standard_input.OpenString("3\n  5 doors\n");

  ASSERT_TRUE(dialogue_.Run());
  EXPECT_EQ(Numbers(), (std::vector<int>{3, 5, 5}));
  EXPECT_EQ(console_.written, kIntro + "Can't open " + path + " for reading.\n\r" +
                                  "Creating it from user responses.\n\r" + Question("WALLS", 1) +
                                  Question("DOORS", 2) +
                                  Question("ABCDEFGHIJKLMNOPQRST", 7));
  // The parentheses hold the colour, not the answer, and the name is cut to 20 characters as in
  // the question. The test flushes nothing here, so Run itself must have completed the file.
  EXPECT_EQ(testing::ReadFile(path),
            "3 = WALLS (1)\r\n5 = DOORS (2)\r\n5 = ABCDEFGHIJKLMNOPQRST (7)\r\n");
  // Standard input has to stay open, since a later LAYER table goes on reading from it.
  EXPECT_TRUE(streams_.standard_input.is_open());

  // A later run with the same table reads the same numbers back.
  context_.layers = LayerMap{};
  AddLayer("WALLS", 1);
  AddLayer("DOORS", 2);
  AddLayer("ABCDEFGHIJKLMNOPQRSTUVWXY", 7);
  console_.written.clear();
  ASSERT_TRUE(dialogue_.Run());
  EXPECT_EQ(Numbers(), (std::vector<int>{3, 5, 5}));
  EXPECT_EQ(console_.written, "");
}

TEST_F(LayerDialogueTest, CreateModeStopsWhenTheFileCannotBeMade) {
  AddLayer("WALLS", 1);
  // One path lies in a missing directory, the other is a directory itself. Both fail before the
  // introduction is written, and the map keeps its colours.
  for (const std::string& path : {dir_.File("no/such/dir.rsp"), dir_.path()}) {
    console_.written.clear();
    options_.response_path = path;
    EXPECT_FALSE(dialogue_.Run());
    EXPECT_EQ(console_.written, "Error opening " + path + " for write.  Exiting.\n\r");
  }
  EXPECT_EQ(Numbers(), (std::vector<int>{1}));
}

TEST_F(LayerDialogueTest, AskModeChoosesAFileOnlyForRepliesStartingWithY) {
  const std::string path = dir_.File("answers.txt");
  testing::WriteFile(path, "8\n");
  const struct {
    std::string reply;
    bool uses_file;
  } cases[] = {{"y", true}, {"Y", true}, {"yes", true}, {"n", false}, {"x", false}, {"", false}};
  for (const auto& c : cases) {
    context_.layers = LayerMap{};
    AddLayer("WALLS", 1);
    // Run stores the chosen file name in the options, so without this the case after a "y" would
    // start in read mode.
    options_.response_path.clear();
    console_.written.clear();
    console_.events.clear();
    // The path is scripted for refusals too, where it must stay unread.
    console_.words = {c.reply, path};
    if (c.reply.empty()) console_.words.clear();  // the console input has ended
    streams_.standard_input.OpenString("4\n");

    ASSERT_TRUE(dialogue_.Run()) << c.reply;
    EXPECT_EQ(Numbers(), (std::vector<int>{c.uses_file ? 8 : 4})) << c.reply;
    // Unlike read mode, a file chosen here still has its questions shown, although the answer 8
    // comes from the file and not the 4 on standard input.
    const std::string expected = c.uses_file
                                     ? kIntro + kAskFile + "\n" + kAskName + "\n" + Question("WALLS", 1)
                                     : kIntro + kAskFile + "\n" + Question("WALLS", 1);
    EXPECT_EQ(console_.written, expected) << c.reply;
    EXPECT_EQ(options_.response_path, c.uses_file ? path : "") << c.reply;
  }
}

// A file named at the prompt must already exist: Run fails instead of turning to create mode, yet
// the name stays in the options.
TEST_F(LayerDialogueTest, AskModeStopsWhenTheNamedFileDoesNotOpen) {
  AddLayer("WALLS", 1);
  const std::string path = dir_.File("missing.rsp");
  console_.words = {"y", path};
  EXPECT_FALSE(dialogue_.Run());
  EXPECT_EQ(console_.written,
            kIntro + kAskFile + "\n" + kAskName + "\n" + "Error opening " + path +
                " for read.  Exiting.\n");
  EXPECT_EQ(options_.response_path, path);
}

// The size counts the terminator, so 4 leaves "abc". Pending input is dropped before the line feed
// is written.
TEST_F(LayerDialogueTest, ReadConsoleAnswerDropsTheRestThenEndsTheLine) {
  char buffer[80];
  console_.words = {"abcdef"};
  ReadConsoleAnswer(console_, 4, buffer);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(console_.events, (std::vector<std::string>{"read", "drop", "write \n"}));

  console_.words = {std::string(200, 'w')};  // the console gives at most 126
  ReadConsoleAnswer(console_, 80, buffer);
  EXPECT_EQ(std::string(buffer), std::string(79, 'w'));
}

TEST_F(LayerDialogueTest, SecondTableAsksAllEntriesAgainShowingTheirAnswers) {
  AddLayer("A", 1);
  AddLayer("B", 2);
  console_.words = {"n", "n"};
  // One string serves both runs: the first takes 3 and 4, the second goes on with 6, 7 and 8.
  streams_.standard_input.OpenString("3\n4\n6\n7\n8\n");
  ASSERT_TRUE(dialogue_.Run());
  EXPECT_EQ(Numbers(), (std::vector<int>{3, 4}));

  AddLayer("C", 5);
  console_.written.clear();
  ASSERT_TRUE(dialogue_.Run());
  EXPECT_EQ(Numbers(), (std::vector<int>{6, 7, 8}));
  EXPECT_EQ(console_.written,
            kIntro + kAskFile + "\n" + Question("A", 3) + Question("B", 4) + Question("C", 5));
}

TEST_F(LayerDialogueTest, SecondTableChoosesItsModeAfresh) {
  AddLayer("A", 1);
  AddLayer("B", 2);
  const std::string path = dir_.File("made.rsp");
  options_.response_path = path;
  streams_.standard_input.OpenString("3\n4\n");
  ASSERT_TRUE(dialogue_.Run());  // create mode
  EXPECT_EQ(testing::ReadFile(path), "3 = A (1)\r\n4 = B (2)\r\n");

  AddLayer("C", 5);
  console_.written.clear();
  ASSERT_TRUE(dialogue_.Run());  // the file now exists: read mode
  // The file made for two layers has no line for C, which therefore repeats 4.
  EXPECT_EQ(Numbers(), (std::vector<int>{3, 4, 4}));
  EXPECT_EQ(console_.written, "");
  EXPECT_EQ(testing::ReadFile(path), "3 = A (1)\r\n4 = B (2)\r\n");
}

// With no layers there are no questions, but the opening text of each mode still appears.
TEST_F(LayerDialogueTest, EmptyTableInEachMode) {
  const std::string existing = dir_.File("answers.txt");
  testing::WriteFile(existing, "5\n");
  options_.response_path = existing;
  ASSERT_TRUE(dialogue_.Run());
  EXPECT_EQ(console_.written, "");

  const std::string created = dir_.File("created.rsp");
  options_.response_path = created;
  ASSERT_TRUE(dialogue_.Run());
  EXPECT_EQ(console_.written, kIntro + "Can't open " + created + " for reading.\n\r" +
                                  "Creating it from user responses.\n\r");
  EXPECT_EQ(testing::ReadFile(created), "");

  options_.response_path.clear();
  console_.written.clear();
  console_.words = {"n"};
  ASSERT_TRUE(dialogue_.Run());
  EXPECT_EQ(console_.written, kIntro + kAskFile + "\n");
}

TEST_F(LayerDialogueTest, ParserTraceListsTheAnswersOnStandardOutput) {
  AddLayer("WALLS", 1);
  AddLayer("DOORS", 2);
  const std::string path = dir_.File("answers.txt");
  testing::WriteFile(path, "3\n-5\n");
  options_.response_path = path;
  ASSERT_TRUE(dialogue_.Run());
  // The first run leaves standard output empty, so the comparison after the traced run can take
  // the whole file.
  EXPECT_EQ(StandardOutput(), "") << "no list without the trace";

  options_.parser_trace = true;
  ASSERT_TRUE(dialogue_.Run());
  EXPECT_EQ(StandardOutput(),
            "ACAD layer = WALLS, Equivalent Orvelle layer is: 3\r\n"
            "ACAD layer = DOORS, Equivalent Orvelle layer is: -5\r\n");
  EXPECT_EQ(console_.written, "");
}

}  // namespace
}  // namespace orvin
