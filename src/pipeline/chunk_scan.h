// Scanning one chunk of DXF text (carriage returns dropped, cut at a line
// end) into the events that the parse stage replays in order: each pair's
// token with its converted value, each comment, each run of copied lines.
// The pair rules are those of the pair automaton, applied a line at a time.
#pragma once

#include <cstdint>
#include <vector>

namespace orvin {

/// What the parse stage does with one event.
enum class ScanOp : uint8_t {
  kText,      ///< V_STRING: the value goes into its text slot
  kKeyword,   ///< a keyword or name token; no slot changes
  kReal,      ///< V_REAL with its converted value
  kRealKept,  ///< V_REAL whose value holds no number: the slot stays
  kInt,       ///< V_INT with its converted value
  kIntKept,   ///< V_INT whose value holds no number
  kComment,   ///< "# " and the value line, to wherever records go
  kEcho,      ///< lines that form no pair, copied to standard output
};

/// One event; its text lies in the chunk (or the seam buffer) at `offset`.
struct ScanEvent {
  uint32_t offset;  ///< the pair text's first byte, or the first byte copied
  uint32_t length;  ///< the pair text with both newlines, or the bytes copied
  int16_t token;
  ScanOp op;
  uint8_t code;
  union {
    float real;            ///< kReal
    int16_t integer;       ///< kInt
    uint32_t value_start;  ///< kText, kComment: the value line's offset in the pair
  };
};

/// How a run of the scanner leaves its chunk.
struct RunEnd {
  enum class Kind : uint8_t {
    kLineEnd,   ///< at a line start (or inside a line too long for any pair)
    kPending,   ///< after a code line whose value line is the next chunk's first
    kInputEnd,  ///< at a NUL, or at the end of the last chunk
  };
  Kind kind = Kind::kLineEnd;
  int16_t rule = 0;     ///< kPending: the pair rule of the code line
  uint8_t code = 0;     ///< kPending: its group code
  uint32_t offset = 0;  ///< kPending: where the code line starts
  uint32_t length = 0;  ///< kPending: its length with its newline
};

/// One chunk's text. `size` bytes at `text` are followed by at least
/// kChunkSlack readable bytes of any value.
struct ChunkText {
  const char* text = nullptr;
  uint32_t size = 0;
  /// It starts inside a line that is too long for any pair.
  bool mid_line = false;
  /// No input follows it.
  bool last = false;
};

/// Readable bytes that every chunk keeps after its text (word-wide loads).
inline constexpr uint32_t kChunkSlack = 64;

/// Where a run that started at the chunk's second line meets the run from
/// its first: from `index` on, the two give the same events.
struct RunJoin {
  bool joined = false;
  uint32_t index = 0;
};

/// Scans `chunk` from `from` (a line start, or its start when mid_line) and
/// appends the events to `events`. With `join_with` (the events of the run
/// from the chunk's start, and how that run ended), the scan stops where it
/// reaches a line start at which that run was due a code line too, and says
/// so in `join`.
RunEnd ScanChunk(const ChunkText& chunk, uint32_t from, std::vector<ScanEvent>& events,
                 const std::vector<ScanEvent>* join_with = nullptr, const RunEnd* join_end = nullptr,
                 RunJoin* join = nullptr);

/// The first newline or NUL in [p, end), or `end`; reads up to 15 bytes past it.
const char* FindLineStop(const char* p, const char* end);

/// Whether the line [line, line_end] (its newline at line_end) may be the
/// value line of a pair of `rule` whose code line is `code_length` long.
bool FitsValueLine(int16_t rule, uint32_t code_length, const char* line, const char* line_end);

/// Fills `event` for the accepted pair of `rule` and `code` at [0, length) of
/// `pair` (value line at `value_start`), with `offset` as its place.
void MakePairEvent(const char* pair, uint32_t offset, uint32_t length, uint32_t value_start,
                   int16_t rule, int code, ScanEvent& event);

}  // namespace orvin
