// The lenient DXF reader of orvin-prep: group pairs from any DXF file as other
// readers accept it (ASCII with any line end and code-line padding, binary with
// either code width), junk lines skipped, data after 0/EOF ignored, texts
// decoded to UTF-8 and reals with a decimal point. One block buffer of its own,
// no allocation per pair; Rewind() starts a second pass over the same input.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "prep/read/text_decoder.h"
#include "prep/read/value_kind.h"

namespace orvin::prep {

/// One group pair as read. `text` is valid until the next call of Next().
/// What the consumer reads of a real pair's text, made ready by the
/// reader's thread when pairs are read ahead (set_preparer).
struct PairFacts {
  double value = 0.0;
  bool has_value = false;
  bool clean_real = false;
  bool beyond = false;
};
using PairPreparer = void (*)(int code, std::string_view text, PairFacts* facts);

struct SourcePair {
  int code;               ///< group code (binary: widened; 1-byte 255 escape resolved)
  std::string_view text;  ///< the value: see note [value texts] in lenient_reader.cc
  uint64_t line;          ///< 1-based line number of the code line (binary: the pair's ordinal)
  const PairFacts* facts = nullptr;  ///< made ready for codes 10-59 when read ahead with a preparer
};

/// What leniency had to do, for --report / --explain and the warnings of the
/// repairs. Lines are those of SourcePair::line (binary: pair ordinals).
struct ReadStats {
  uint64_t junk_lines = 0;      ///< lines skipped where a code was due
  uint64_t first_junk_line = 0; ///< the first of them
  uint64_t after_eof = 0;       ///< 1 when any data follows 0/EOF
  bool supplied_eof = false;    ///< input ended without 0/EOF
  uint64_t supplied_endsec = 0; ///< sections ended by 0/SECTION or 0/EOF without 0/ENDSEC
  uint64_t unended_sections = 0;   ///< those of them ended by a 0/SECTION or 0/EOF of the input
  uint64_t first_unended_line = 0; ///< the line of the pair that ended the first of those
  uint64_t sections = 0;        ///< 0/SECTION pairs read
  /// Where an input without 0/EOF ended: its last line, the section still
  /// open (empty name when it had none) and the last 0 group read in it
  /// (an entity, a table or entry; empty when none), names cut to 31 bytes.
  uint64_t end_line = 0;
  bool ended_in_section = false;
  char open_section[32] = "";
  char open_entity[32] = "";
  uint64_t open_entity_line = 0;
  bool dangling_code = false;   ///< the input ended after a code line, without its value
  bool binary = false;          ///< binary DXF
  int code_width = 0;           ///< binary: 1 or 2
  uint64_t decimal_commas = 0;  ///< reals with a decimal comma
  char code_page[64] = "";      ///< the encoding texts were decoded from (see note [code page])
  uint64_t invalid_texts = 0;   ///< texts with bytes invalid in their code page (replaced)
  uint64_t cut_lines = 0;       ///< lines (binary: texts) longer than the block buffer, cut
  uint64_t first_cut_line = 0;  ///< the first of them
};

class LenientReader {
 public:
  LenientReader();
  ~LenientReader();
  LenientReader(const LenientReader&) = delete;
  LenientReader& operator=(const LenientReader&) = delete;

  /// Opens `path` ("-" = standard input, spooled to an unnamed temporary file so Rewind works).
  /// False with `*error` set to a message naming the file and the reason.
  [[nodiscard]] bool Open(const char* path, std::string* error);
  /// Reads from `data`, which must outlive the reader; `name` is used in messages.
  [[nodiscard]] bool OpenMemory(std::string_view data, const char* name, std::string* error);
  /// The next pair; false at the end (after 0/EOF, at the end of the data, or on a read error).
  /// A missing 0/EOF, and a missing 0/ENDSEC before 0/SECTION or 0/EOF, are supplied.
  [[nodiscard]] bool Next(SourcePair* pair);
  /// Starts again at the first pair (second pass). False on failure.
  [[nodiscard]] bool Rewind();
  /// Reads the pairs ahead on a thread of its own (note [read ahead]), in
  /// batches of at most `batch_pairs` pairs (a test makes them tiny);
  /// before the first Next() of a pass.
  void set_read_ahead(bool ahead, std::size_t batch_pairs = kBatchPairs) {
    ahead_ = ahead;
    batch_pairs_ = batch_pairs < 1 ? 1 : batch_pairs;
  }
  static constexpr std::size_t kBatchPairs = 4096;
  /// When reading ahead: `prepare` fills each real pair's (codes 10-59)
  /// PairFacts on the reader's thread.
  void set_preparer(PairPreparer prepare) { prepare_ = prepare; }
  /// True after the end when a read error occurred; `error()` names the file and the reason.
  bool failed() const { return failed_; }
  const std::string& error() const { return error_; }
  /// False when the data seen so far cannot be DXF at all (no pair, only junk, or no
  /// section): the caller then exits 1 with "<file>: not a DXF file (...)".
  bool looks_like_dxf() const;
  /// Why looks_like_dxf() is false, for the parenthesis of that message.
  std::string not_dxf_reason() const;
  const ReadStats& stats() const { return stats_; }

 private:
  enum class Mode { kAscii, kBinary };
  static constexpr std::size_t kBufferSize = std::size_t{1} << 20;  // the block buffer

  // The pairs read ahead: each text in the batch's own bytes.
  struct HeldPair {
    int code;
    uint32_t offset;
    uint32_t size;
    uint64_t line;
  };
  struct Batch {
    std::vector<HeldPair> pairs;
    std::vector<PairFacts> facts;  // beside pairs, with a preparer
    std::string text;
    bool last = false;  // no pair follows this batch's
  };
  static constexpr std::size_t kBatchText = std::size_t{1} << 18;
  static constexpr std::size_t kBatches = 4;  // batches in flight at most

  bool NextDirect(SourcePair* pair);
  bool NextAhead(SourcePair* pair);
  void ReadAhead();
  void StopReadingAhead();
  bool Start();
  bool Reset();
  void ScanHeader();
  bool Fill();
  bool NextLine(std::string_view* line);
  bool NextLineRest(std::string_view* line);
  bool NextAscii(SourcePair* pair);
  bool NextBinary(SourcePair* pair);
  bool SkipBinaryTextRest();
  bool BinaryCode(int* code);
  bool BinaryChunk(std::string_view* text);
  bool BinaryNumber(ValueKind kind, std::string_view* text);
  bool SpoolInput(int fd, bool is_stdin, std::string* error);
  bool BinaryText(std::string_view* text);
  int DetectCodeWidth() const;
  bool Ensure(std::size_t bytes);
  std::string_view DecodeText(std::string_view raw);
  void NoteAfterEof();
  void NoteSection();
  void NoteZeroGroup(const SourcePair& pair);
  void NoteEnd();
  static void CopyName(std::string_view text, char (&to)[32]);
  void Fail(const char* reason, int err);
  void Close();
  std::string_view ShapeValue(int code, std::string_view raw);

  std::string name_;
  int fd_ = -1;
  bool own_fd_ = false;
  const char* memory_ = nullptr;  // OpenMemory's data, or null when reading fd_
  std::size_t memory_size_ = 0;

  char* buffer_ = nullptr;    // kBufferSize bytes plus padding
  std::size_t begin_ = 0;     // first unread byte
  std::size_t end_ = 0;       // end of the valid bytes
  const char* data_ = nullptr;  // buffer_ or memory_
  bool at_end_ = false;       // no more bytes to fill
  uint64_t offset_ = 0;       // file offset of data_[0]
  bool first_block_ = false;  // buffer_ holds the file from offset 0 (offset_ == 0 is then exact)
  std::size_t first_pair_ = 0;  // offset of the first pair (after a byte-order mark or the sentinel)

  Mode mode_ = Mode::kAscii;
  int code_width_ = 2;        // binary: bytes per group code
  bool scanning_header_ = false;  // ScanHeader's pass: texts raw, nothing decoded
  bool encoding_known_ = false;   // ScanHeader has run for this input
  TextDecoder decoder_;
  uint64_t line_ = 0;         // lines consumed so far
  uint64_t pairs_ = 0;        // pairs returned in this pass
  uint64_t zero_pairs_ = 0;   // 0 groups among them
  bool supplied_ = false;     // the last pair was the supplied 0/EOF
  bool in_section_ = false;   // a 0/SECTION without its 0/ENDSEC yet
  bool section_name_due_ = false;  // the pair before was 0/SECTION
  char section_name_[32] = "";     // the open section's name, cut
  // The last 0 group since, see note [open entity]: where its text lies in
  // the input, or (entity_copied_) a copy when it was not in the block.
  uint64_t entity_at_ = 0;
  std::size_t entity_size_ = 0;  // cut to 31 bytes; 0 for none
  bool entity_copied_ = false;
  char entity_copy_[32] = "";
  uint64_t entity_line_ = 0;
  bool has_pending_ = false;  // pending_ follows a supplied 0/ENDSEC
  SourcePair pending_{};
  bool skip_line_rest_ = false;  // a cut line's rest is still to be skipped
  bool done_ = false;
  bool failed_ = false;
  std::string error_;
  ReadStats stats_;
  std::string scratch_;       // shaped value texts (decoded, comma replaced)
  // Reading ahead: the thread, the batches it filled and those free again
  // (under mutex_), and the batch whose pairs Next() hands out.
  bool ahead_ = false;
  std::size_t batch_pairs_ = kBatchPairs;
  PairPreparer prepare_ = nullptr;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::unique_ptr<Batch>> full_;
  std::vector<std::unique_ptr<Batch>> free_;
  std::size_t batches_ = 0;   // batches made so far (at most kBatches)
  bool stop_ = false;         // the thread is to end
  bool running_ = false;      // the thread runs for this pass
  bool ahead_done_ = false;   // the last batch was taken
  std::unique_ptr<Batch> current_;
  std::size_t current_at_ = 0;
  char number_[48] = {};      // binary numbers as text
};

/// Real-value helpers shared by the rules: parse a real pair's text ("nan", "1.#IND", "inf" -> not finite).
[[nodiscard]] bool ParseReal(std::string_view text, double* value);  // false when no number
/// An integer pair's text; "1.0" is accepted as 1, other fractions are no integer.
[[nodiscard]] bool ParseInt(std::string_view text, long* value);

}  // namespace orvin::prep
