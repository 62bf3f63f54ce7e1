// The block path of the pair automaton against the character path: the same
// inputs, generated and mutated, scanned both ways, must give the same tokens,
// GroupStore, last_line, copied standard output and comments. Inputs also
// arrive in small pieces through a socket, so that block ends fall anywhere
// inside a pair.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/run_streams.h"
#include "platform/text_reader.h"
#include "scanner/group_store.h"
#include "scanner/keyword_tables.h"
#include "scanner/scanner.h"
#include "support/support.h"

namespace orvin {
namespace {

using testing::ReadFile;
using testing::ScratchDir;

/// Everything a scan leaves behind, call by call.
struct ScanResult {
  std::vector<std::string> calls;  // per yylex call: the token, last_line and every slot
  std::string standard_output;
  std::string current_output;

  // Two scans are equal only if every call snapshot and both output files agree byte for byte.
  bool operator==(const ScanResult&) const = default;
};

// Flattens the state after one call into a string that can be compared. The real and integer slots
// go in as raw bytes, so 0.0 and -0.0 count as different and no rounding of a printed number can
// hide a difference.
std::string Snapshot(int token, const GroupStore& store) {
  std::string s = std::to_string(token) + "|" + store.last_line + "|";
  for (const auto& slot : store.text) s += std::string(slot) + "|";
  s.append(reinterpret_cast<const char*>(store.real), sizeof store.real);
  s.append(reinterpret_cast<const char*>(store.integer), sizeof store.integer);
  return s;
}

/// Where the scanned bytes come from: one string, or a socket that delivers
/// them in the pieces given (each piece one read, so one reader block).
struct Feed {
  // Held by reference, so the string must outlive the scan and its writer thread.
  const std::string& input;
  // Null selects the plain string. Otherwise the sizes must add up to at least the input's length,
  // since bytes beyond them are not sent; a surplus is clipped.
  const std::vector<std::size_t>* pieces = nullptr;
};

// Runs one scan to its end with its own reader, store and streams, then reads the output files
// back. The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
ScanResult Scan(const ScratchDir& dir, const Feed& feed, PairPath path) {
  RunStreams streams;
  EXPECT_TRUE(streams.standard_output.OpenFile(dir.File("stdout")));
  EXPECT_TRUE(streams.output_file.OpenFile(dir.File("current")));
  streams.main_output = &streams.output_file;
  streams.current_output = &streams.output_file;
  DosTextReader reader;
  int sockets[2] = {-1, -1};
  std::thread writer;
  if (feed.pieces == nullptr) {
    reader.OpenString(feed.input);
  } else {
    // SOCK_SEQPACKET keeps record borders, so two sends are not merged into one read as they could
    // be on a stream socket.
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, sockets), 0);
    reader.AttachDescriptor(sockets[0]);
    // Sending needs its own thread, since a send can block on a full socket buffer until the
    // scanner reads. Capturing feed by reference is valid because the thread is joined before Scan
    // returns.
    writer = std::thread([&feed, fd = sockets[1]] {
      std::size_t at = 0;
      for (std::size_t piece : *feed.pieces) {
        if (at == feed.input.size()) break;
        // Clips the last piece: with 10 bytes left, a piece of 30 sends 10.
        if (piece > feed.input.size() - at) piece = feed.input.size() - at;
        // A scan that ended early has closed its end: stop quietly.
        if (::send(fd, feed.input.data() + at, piece, MSG_NOSIGNAL) < 0) break;
        at += piece;
      }
      ::close(fd);
    });
  }
  GroupStore store;
  ScanResult result;
  {
    Scanner scanner(reader, store, streams, path);
    // Every call up to the end, and two more, which must report the end again.
    int ends = 0;
    // The cap keeps a scanner that fails to report the end from hanging the test.
    while (ends < 3 && result.calls.size() < 100000) {
      const int token = scanner.yylex();
      result.calls.push_back(Snapshot(token, store));
      if (token == 0) ++ends;
    }
  }
  if (feed.pieces != nullptr) {
    // The reading end must be closed before the join. When a NUL or Ctrl-Z ends the scan early,
    // the writer may still be blocked in send; closing the socket makes that send fail, so the
    // thread can finish.
    reader.Close();
    ::close(sockets[0]);
    writer.join();
  }
  EXPECT_TRUE(streams.standard_output.Close());
  EXPECT_TRUE(streams.output_file.Close());
  result.standard_output = ReadFile(dir.File("stdout"));
  result.current_output = ReadFile(dir.File("current"));
  return result;
}

/// Random DXF-like text: mostly well-formed pairs, with the forms that the
/// automaton must refuse or cut mixed in.
class InputMaker {
 public:
  // The seed fixes the sequence of draws, so a failing input can be made again from its number.
  explicit InputMaker(uint32_t seed) : random_(seed) {}

  // n must be above zero. The remainder is taken unsigned, which keeps the result in 0 to n - 1.
  int Below(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }
  bool OneIn(int n) { return Below(n) == 0; }

  std::string Input() {
    std::string text;
    const int pairs = 1 + Below(60);
    for (int i = 0; i < pairs; ++i) text += Pair();
    if (OneIn(4)) text += CodeLine(Below(10));  // a pair cut short
    // At least one pair was added above, so the text is not empty here.
    if (OneIn(6)) text.pop_back();                // no final newline
    return OneIn(3) ? Mutated(text) : text;
  }

  /// Pieces of random sizes, mostly small, that cover `size` bytes.
  std::vector<std::size_t> Pieces(std::size_t size) {
    std::vector<std::size_t> pieces;
    // The last piece may run past size, which Scan clips. Size 0 gives no pieces, and the socket
    // then closes without sending data.
    for (std::size_t covered = 0; covered < size;) {
      const std::size_t piece = OneIn(8) ? 1 + Below(3000) : 1 + Below(40);
      pieces.push_back(piece);
      covered += piece;
    }
    return pieces;
  }

 private:
  std::string CodeLine(int code) {
    std::string line;
    switch (Below(12)) {
      case 0: line = std::string(1 + Below(6), ' ') + std::to_string(code); break;
      case 1: line = std::to_string(code); break;                        // no space
      case 2: line = " 0" + std::to_string(code); break;                  // leading zero
      // 490 to 519 blanks bring the code line alone close to the 511-character bound.
      case 3: line = std::string(490 + Below(30), ' ') + std::to_string(code); break;
      case 4: line = "\t" + std::to_string(code); break;
      case 5: line = " " + std::to_string(code) + " "; break;            // trailing blank
      default: {
        // The usual layout, right-aligned to three columns with at least one blank: 0 gets two
        // blanks, 10 gets one, and 999 still gets one.
        line = std::to_string(code);
        line = std::string(line.size() < 3 ? 3 - line.size() : 1, ' ') + line;
      }
    }
    return line + (OneIn(10) ? "\r\n" : "\n");
  }

  // Six draws in ten reach the default, where half give 0, whose values are looked up among the
  // keywords, and half give a real code from 10 to 59.
  int Code() {
    static constexpr int kOdd[] = {100, 80, 99, 998, 1000, -1, 8, 330, 5, 90};
    switch (Below(10)) {
      case 0: return Below(10);
      case 1: return 60 + Below(20);
      case 2: return 999;
      case 3: return kOdd[Below(10)];
      default: return OneIn(2) ? 0 : 10 + Below(50);
    }
  }

  // NUL is kept rare because it ends the input, and whatever follows it goes unscanned.
  char AnyByte() { return static_cast<char>(OneIn(40) ? 0 : 1 + Below(255)); }

  std::string TextValue(std::size_t room) {
    switch (Below(8)) {
      case 0: return std::string(kGroup0Keywords[Below(kGroup0KeywordCount)].name);
      case 1: return std::string(kGroup2Names[Below(kGroup2NameCount)].name);
      case 2: {  // near the 511-character bound
        // After a code line of 4 bytes room is 506, so the length runs from 502 to 510. A value of
        // 506 makes 4 + 506 + 1 = 511, the longest pair text that matches, so both sides of the
        // bound occur.
        const std::size_t length = room > 4 ? room - 4 + Below(9) : Below(9);
        return std::string(length, static_cast<char>('a' + Below(26)));
      }
      case 3: return "";
      default: {
        std::string v;
        const int length = OneIn(5) ? Below(300) : Below(20);
        for (int i = 0; i < length; ++i) {
          const char c = OneIn(8) ? AnyByte() : static_cast<char>(' ' + Below(95));
          // A newline would end the value early and make a separate line of its rest.
          if (c != '\n') v += c;
        }
        return v;
      }
    }
  }

  std::string NumberValue(bool real) {
    static const char* const kReals[] = {"1.5",  "-0.1481", "1234.5678", "-250.0", "1e5", " 1 2",
                                         "+3",   "E5",      ".5",        "0",      "-12.4158",
                                         "   ", "1.0E+02", "12345678901234"};
    static const char* const kInts[] = {"7", " 1", "-5 6", "70000", "+-2", "", "0", "12345678901234567"};
    // 14 and 8 are the array sizes and must change with them.
    std::string v = real ? kReals[Below(14)] : kInts[Below(8)];
    // The + 1 allows insertion at the end and keeps the bound above zero for an empty value.
    if (OneIn(6)) v.insert(v.begin() + Below(static_cast<int>(v.size()) + 1), OneIn(3) ? AnyByte() : '.');
    if (OneIn(20)) v = std::string(480 + Below(40), '1');
    return v;
  }

  std::string Pair() {
    const int code = Code();
    std::string text = CodeLine(code);
    std::string value;
    // Codes 10 to 59 take reals and 60 to 79 integers; the others, 999 and the refused codes
    // included, take text.
    if ((code >= 10 && code <= 59) || (code >= 60 && code <= 79)) {
      value = NumberValue(code < 60);
    } else {
      // The sizes are unsigned, so without the comparison a code line of 515 bytes would wrap to a
      // huge room.
      value = TextValue(text.size() < 510 ? 510 - text.size() : 1);
    }
    text += value;
    text += OneIn(10) ? "\r\n" : "\n";
    if (OneIn(30)) text += "\n";  // an empty line
    return text;
  }

  // Makes one to four single-byte edits: replace, insert or erase. About half of the bytes drawn
  // come from kTelling, characters that affect how a line is read.
  std::string Mutated(std::string text) {
    const int edits = 1 + Below(4);
    for (int i = 0; i < edits && !text.empty(); ++i) {
      const std::size_t at = static_cast<std::size_t>(Below(static_cast<int>(text.size())));
      static const char kTelling[] = {'\n', ' ', '\0', '\r', '\x1a', '9', '0', '.', 'E', '\xE9'};
      const char c = OneIn(2) ? kTelling[Below(10)] : AnyByte();
      switch (Below(3)) {
        case 0: text[at] = c; break;
        case 1: text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c); break;
        default: text.erase(at, 1);
      }
    }
    return text;
  }

  std::mt19937 random_;
};

// The character path over the whole string is the reference. The character path in pieces is
// compared too, so that a difference caused by block ends in general can be told from one in the
// block path.
void ExpectSameScans(const ScratchDir& dir, const std::string& input, const std::vector<std::size_t>& pieces,
                     const std::string& name) {
  const ScanResult reference = Scan(dir, {input}, PairPath::kCharacter);
  const ScanResult whole = Scan(dir, {input}, PairPath::kBlock);
  const ScanResult in_pieces = Scan(dir, {input, &pieces}, PairPath::kBlock);
  const ScanResult reference_in_pieces = Scan(dir, {input, &pieces}, PairPath::kCharacter);
  for (const ScanResult* other : {&whole, &in_pieces, &reference_in_pieces}) {
    if (*other == reference) continue;
    std::size_t call = 0;
    // Finds the first call that differs. If the loop reaches the end of the shorter list, the
    // difference lies in the number of calls or in the copied output.
    while (call < reference.calls.size() && call < other->calls.size() &&
           reference.calls[call] == other->calls[call]) {
      ++call;
    }
    ADD_FAILURE() << name << ": the scans part at call " << call << " (of " << reference.calls.size()
                  << "), or in the copied output; "
                  << (other == &whole ? "one block" : other == &in_pieces ? "in pieces" : "reference in pieces")
                  << "\ninput: " << ::testing::PrintToString(input.substr(0, 2000));
    return;
  }
}

TEST(BlockPath, GivesWhatTheCharacterPathGivesOnGeneratedInputs) {
  ScratchDir dir;
  for (uint32_t seed = 1; seed <= 1500; ++seed) {
    InputMaker maker(seed);
    const std::string input = maker.Input();
    // The pieces come from the same generator after the input, so the seed fixes both.
    ExpectSameScans(dir, input, maker.Pieces(input.size()), "seed " + std::to_string(seed));
    // ADD_FAILURE does not stop the test; this check ends it at the first seed that fails.
    if (HasFailure()) return;
  }
}

// Hand-picked inputs at the edges of the block path's quick window and of the
// 511-character bound, each also cut into pieces at every offset.
TEST(BlockPath, GivesWhatTheCharacterPathGivesAtEveryBlockEnd) {
  const std::string code_line = "  1\n";
  // 4 + 506 + 1 = 511 characters, so this value just fits; the input that appends one more letter
  // has 512.
  const std::string fits(511 - code_line.size() - 1, 'a');
  // The inputs with a NUL inside pass their lengths, 18 and 17, because a string built from the
  // bare literal would stop at the NUL.
  const std::string inputs[] = {
      "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\nWALLS\n 10\n1234.5678\n 20\n-0.1481\n 30\n0.0\n"
      " 62\n7\n 70\n-12\n 999\nnote\n  0\nENDSEC\n  0\nEOF\n",
      " 10\n123456789012345\n 10\n1234567890123456\n 10\n1 2\n 10\n1e5\n 10\n1x\n 10\n\n  0\n\n",
      "  1\n" + std::string(15, 'v') + "\n  1\n" + std::string(16, 'v') + "\n  1\n\xE9\xFF\n",
      code_line + fits + "\n" + code_line + fits + "a\n  0\nEOF\n",
      " 10\n" + std::string(506, '1') + "\n 10\n" + std::string(507, '1') + "\n",
      "  1\n" + std::string(505, ' ') + "12\n5\n  0\nEOF\n",
      std::string("  0\nLI\0NE\n  0\nEOF\n", 18),
      std::string("  0\nEOF\n\0  0\nEOF\n", 17),
      "  0\r\nLINE\r\n 10\r\n1.5\r\n\x1a  0\nEOF\n",
      "    5\n2F\n 0\nX\n 008\nX\n 1000\nX\n 999\n\n999\nX\n 99\n1\n 80\n1\n  0 \nX\n",
      "  0\nLINE",
  };
  ScratchDir dir;
  int index = 0;
  for (const std::string& input : inputs) {
    for (std::size_t cut = 1; cut <= input.size(); ++cut) {
      // The first piece moves a block end through the input, the small ones put more ends close
      // behind it, and the last covers whatever is left.
      const std::vector<std::size_t> pieces = {cut, 7, 1, 1, 30, 2, 100000};
      ExpectSameScans(dir, input, pieces, "input " + std::to_string(index) + " cut at " + std::to_string(cut));
      if (HasFailure()) return;
    }
    ++index;
  }
}

// Inputs larger than a reader block, so that the block path meets real block
// ends of the file reader too.
TEST(BlockPath, GivesWhatTheCharacterPathGivesAcrossReaderBlocks) {
  InputMaker maker(4242);
  std::string input;
  while (input.size() < 3 * DosTextReader::kBlockSize) input += maker.Input();
  // Nothing that ends the input early.
  for (char& c : input) {
    if (c == '\0' || c == '\x1a') c = '#';
  }
  ScratchDir dir;
  testing::WriteFile(dir.File("in.dxf"), input);
  // Unlike Scan, this reads from a file on disk and stops at the first end token.
  auto scan_file = [&](PairPath path) {
    DosTextReader reader;
    EXPECT_TRUE(reader.OpenFile(dir.File("in.dxf")));
    RunStreams streams;
    EXPECT_TRUE(streams.standard_output.OpenFile(dir.File("stdout")));
    EXPECT_TRUE(streams.output_file.OpenFile(dir.File("current")));
    streams.current_output = &streams.output_file;
    GroupStore store;
    Scanner scanner(reader, store, streams, path);
    ScanResult result;
    for (int token = -1; token != 0;) {
      token = scanner.yylex();
      result.calls.push_back(Snapshot(token, store));
    }
    EXPECT_TRUE(streams.standard_output.Close());
    EXPECT_TRUE(streams.output_file.Close());
    result.standard_output = ReadFile(dir.File("stdout"));
    result.current_output = ReadFile(dir.File("current"));
    return result;
  };
  const ScanResult reference = scan_file(PairPath::kCharacter);
  const ScanResult block = scan_file(PairPath::kBlock);
  // Two scans that both stopped early would also agree, so the reference must be shown to have got
  // far into the input.
  EXPECT_GT(reference.calls.size(), 2000u);
  EXPECT_EQ(block.calls.size(), reference.calls.size());
  EXPECT_TRUE(block == reference);
}

}  // namespace
}  // namespace orvin
