// The scanner on threads: the input is read in chunks cut at line ends, and
// each chunk is scanned on a thread of its own into events (tokens with their
// values, comments, copied lines); the parse stage takes the events in order,
// stores each value in the GroupStore and writes comments and copied lines at
// the moment the one-thread scanner would. A chunk is also scanned from its
// second line, for when the chunk before ends with a code line whose value
// line is this chunk's first; the run that the chunk before ends in is kept
// (note [seam runs]).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "pipeline/chunk_scan.h"
#include "platform/run_streams.h"
#include "scanner/group_store.h"
#include "scanner/token_source.h"

namespace orvin {

/// How the input is cut and how far reading runs ahead.
struct ScanShape {
  /// Scanning threads.
  int threads = 1;
  /// Bytes read for a chunk (a chunk ends at the last line end in them).
  uint32_t chunk_bytes = 256 * 1024;
  /// Chunks held at once: being read, scanned or waiting for the parse stage.
  int slots = 8;
};

/// A TokenSource over a file descriptor, scanned on threads.
class ParallelScanner final : public TokenSource {
 public:
  /// Reads `fd` (not closed here) from its current position.
  ParallelScanner(int fd, GroupStore& store, RunStreams& streams, const ScanShape& shape);
  ~ParallelScanner() override;
  ParallelScanner(const ParallelScanner&) = delete;
  ParallelScanner& operator=(const ParallelScanner&) = delete;

  int16_t yylex() override;
  int16_t yylexWhile(const bool* loop) override;
  [[nodiscard]] const char* last_line() const override;
  /// Stops the threads; later calls of yylex() are not allowed.
  void Stop();

 private:
  struct Slot;

  /// One scanning thread: reads the next chunk in turn, then scans it.
  void Work();
  /// Reads chunk `number` into `slot`; called by one thread at a time.
  void ReadChunk(Slot& slot);
  /// Scans a chunk that has been read, both runs.
  static void ScanSlot(Slot& slot);
  /// yylex() for every event but a real pair's.
  [[gnu::noinline]] int16_t OtherEvents();
  /// Moves to the next list of events; false at the end of the input.
  bool NextSegment();
  /// Waits until chunk `number` has been scanned.
  Slot& WaitScanned(uint64_t number);
  /// Gives chunk `number`'s slot back to the readers.
  void Release(uint64_t number);
  /// Copies the last pair's text into the GroupStore's last_line.
  void KeepLastLine() const;

  GroupStore& store_;
  RunStreams& streams_;
  const int fd_;
  const ScanShape shape_;

  std::vector<std::unique_ptr<Slot>> slots_;
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable scanned_;
  uint64_t next_read_ = 0;   ///< the next chunk to read
  uint64_t released_ = 0;    ///< chunks before it are done with
  bool reading_ = false;     ///< a thread is reading
  int idle_ = 0;             ///< threads waiting for a chunk to read
  uint64_t release_batch_ = 1;  ///< free slots that wake a reader
  bool input_done_ = false;  ///< the last chunk has been read
  bool stop_ = false;
  std::vector<std::thread> threads_;

  // Read by one thread at a time (reading_): the rest of the last line read.
  std::unique_ptr<char[]> carry_;
  uint32_t carry_size_ = 0;
  bool carry_mid_line_ = false;

  // The parse stage's side.
  const ScanEvent* cursor_ = nullptr;
  const ScanEvent* limit_ = nullptr;
  const char* base_ = nullptr;
  struct Segment {
    const ScanEvent* begin;
    const ScanEvent* end;
    const char* base;
  };
  Segment segments_[3] = {};
  int segment_count_ = 0;
  int segment_next_ = 0;
  uint64_t current_ = 0;     ///< the chunk whose events are being taken
  bool started_ = false;
  RunEnd current_end_;       ///< how the kept run of the current chunk ends
  bool ended_ = false;
  ScanEvent seam_event_ = {};
  /// A pair cut by the seam between two chunks, put together.
  char seam_[512 + kChunkSlack] = {};
  /// The last token's event, in the list being taken, until its text is
  /// copied into last_line.
  mutable const ScanEvent* last_event_ = nullptr;
};

}  // namespace orvin
