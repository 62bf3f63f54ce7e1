#include "pipeline/parallel_scanner.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "scanner/pair_automaton.h"
#include "scanner/tokens.h"

namespace orvin {
namespace {

/// The longest line that can still be part of a pair; a chunk ends inside a
/// line only once more than this has been read of it.
constexpr uint32_t kLongestPairLine = PairAutomaton::kLongestPair;
/// A chunk's room is at least this, so that such a line fits.
constexpr uint32_t kLeastRoom = 2 * (kLongestPairLine + 1);

/// Drops the carriage returns of [begin, begin + size); the size left.
uint32_t DropReturns(char* begin, uint32_t size) {
  char* const first = static_cast<char*>(std::memchr(begin, '\r', size));
  if (first == nullptr) return size;
  char* out = first;
  for (const char* in = first + 1; in != begin + size; ++in) {
    *out = *in;
    out += *in != '\r';
  }
  return static_cast<uint32_t>(out - begin);
}

}  // namespace

struct ParallelScanner::Slot {
  enum class State : uint8_t { kFree, kRead, kScanned };

  explicit Slot(uint32_t room_in)
      : room(room_in), text(new char[room_in + kChunkSlack]()) {}

  const uint32_t room;
  std::unique_ptr<char[]> text;
  ChunkText chunk;
  uint64_t number = 0;
  State state = State::kFree;
  /// The run from the chunk's first line, and how it ends.
  std::vector<ScanEvent> first;
  RunEnd first_end;
  /// The run from its second line, when the first is a whole line that a
  /// pair cut by the seam could end with.
  bool has_second = false;
  uint32_t second_line = 0;
  std::vector<ScanEvent> second;
  RunEnd second_end;
  RunJoin join;
};

ParallelScanner::ParallelScanner(int fd, GroupStore& store, RunStreams& streams, const ScanShape& shape)
    : store_(store), streams_(streams), fd_(fd), shape_(shape) {
  const uint32_t room = std::max(shape_.chunk_bytes, kLeastRoom);
  const int slots = std::max(shape_.slots, 2);
  for (int i = 0; i < slots; ++i) slots_.push_back(std::make_unique<Slot>(room));
  release_batch_ = std::max<uint64_t>(1, static_cast<uint64_t>(slots) / 4);
  carry_.reset(new char[room]);
  const int threads = std::max(shape_.threads, 1);
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

ParallelScanner::~ParallelScanner() { Stop(); }

void ParallelScanner::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  work_ready_.notify_all();
  scanned_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

void ParallelScanner::Work() {
  const auto slot_count = static_cast<uint64_t>(slots_.size());
  for (;;) {
    Slot* slot = nullptr;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      ++idle_;
      work_ready_.wait(lock, [&] {
        return stop_ || input_done_ || (!reading_ && next_read_ < released_ + slot_count);
      });
      --idle_;
      if (stop_ || input_done_) return;
      reading_ = true;
      slot = slots_[next_read_ % slot_count].get();
      slot->number = next_read_;
    }
    ReadChunk(*slot);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      reading_ = false;
      ++next_read_;
      if (slot->chunk.last) input_done_ = true;
      slot->state = Slot::State::kRead;
    }
    // One waiting thread may read the next chunk; after the last, all end.
    // Waking them all at each chunk costs the parse's thread dearly when
    // they run ahead.
    if (slot->chunk.last) {
      work_ready_.notify_all();
    } else {
      work_ready_.notify_one();
    }
    ScanSlot(*slot);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      slot->state = Slot::State::kScanned;
    }
    scanned_.notify_all();
  }
}

// A chunk is the rest of the line before it (the carry) and at least
// chunk_bytes more, up to the last line end among them. Ctrl-Z ends the input
// where it stands; carriage returns are dropped later, in ScanSlot, except
// where a chunk would end inside a line: only a line longer than any pair
// may be cut, and only its length without the returns tells.
void ParallelScanner::ReadChunk(Slot& slot) {
  char* const buffer = slot.text.get();
  std::memcpy(buffer, carry_.get(), carry_size_);
  uint32_t size = carry_size_;
  uint32_t searched = carry_size_;  // the carry holds no line end
  const bool mid_line = carry_mid_line_;
  uint32_t target = std::min(slot.room, size + std::max(shape_.chunk_bytes, uint32_t{1}));
  bool input_end = false;
  uint32_t chunk_size = 0;
  for (;;) {
    while (size < target && !input_end) {
      const ssize_t got = ::read(fd_, buffer + size, target - size);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        input_end = true;
        break;
      }
      auto count = static_cast<uint32_t>(got);
      if (const void* stop = std::memchr(buffer + size, 26, count)) {
        count = static_cast<uint32_t>(static_cast<const char*>(stop) - (buffer + size));
        input_end = true;
      }
      size += count;
    }
    if (input_end) {
      chunk_size = size;
      carry_size_ = 0;
      break;
    }
    const void* const newline = ::memrchr(buffer + searched, '\n', size - searched);
    if (newline != nullptr) {
      chunk_size = static_cast<uint32_t>(static_cast<const char*>(newline) + 1 - buffer);
      carry_size_ = size - chunk_size;
      std::memcpy(carry_.get(), buffer + chunk_size, carry_size_);
      carry_mid_line_ = false;
      break;
    }
    searched = size;
    if (size == slot.room && !mid_line) {
      size = DropReturns(buffer, size);
      searched = size;
    }
    if (size < slot.room) {
      target = std::min(slot.room, size + std::max(shape_.chunk_bytes, uint32_t{1}));
      continue;
    }
    // A line longer than any pair: the chunk ends inside it.
    chunk_size = size;
    carry_size_ = 0;
    carry_mid_line_ = true;
    break;
  }
  slot.chunk.text = buffer;
  slot.chunk.size = chunk_size;
  slot.chunk.mid_line = mid_line;
  slot.chunk.last = input_end;
}

void ParallelScanner::ScanSlot(Slot& slot) {
  char* const buffer = slot.text.get();
  slot.chunk.size = DropReturns(buffer, slot.chunk.size);
  const ChunkText& chunk = slot.chunk;
  slot.first.clear();
  slot.first_end = ScanChunk(chunk, 0, slot.first);
  slot.second.clear();
  slot.join = RunJoin{};
  slot.has_second = false;
  if (chunk.mid_line) return;
  const char* const end = chunk.text + chunk.size;
  const char* const newline = FindLineStop(chunk.text, end);
  if (newline == end || *newline != '\n') return;
  slot.second_line = static_cast<uint32_t>(newline + 1 - chunk.text);
  if (slot.second_line >= kLongestPairLine) return;
  slot.has_second = true;
  slot.second_end = ScanChunk(chunk, slot.second_line, slot.second, &slot.first, &slot.first_end, &slot.join);
}

ParallelScanner::Slot& ParallelScanner::WaitScanned(uint64_t number) {
  Slot& slot = *slots_[number % slots_.size()];
  std::unique_lock<std::mutex> lock(mutex_);
  const auto scanned = [&] { return slot.number == number && slot.state == Slot::State::kScanned; };
  if (!scanned()) {
    // The slots given back without a wake-up may be the ones it waits for.
    if (idle_ > 0 && !reading_) work_ready_.notify_one();
    scanned_.wait(lock, scanned);
  }
  return slot;
}

// note [few wake-ups]: waking a sleeping thread costs the waker a system
// call of several microseconds, and the parse's thread sets the pace; so it
// wakes a reader only once a few slots are free (that reader wakes the next
// when it has read its chunk), and before it waits for a chunk itself.
void ParallelScanner::Release(uint64_t number) {
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    slots_[number % slots_.size()]->state = Slot::State::kFree;
    released_ = number + 1;
    const uint64_t free_slots = released_ + slots_.size() - next_read_;
    wake = idle_ > 0 && !reading_ && free_slots >= release_batch_;
  }
  if (wake) work_ready_.notify_one();
}

void ParallelScanner::KeepLastLine() const {
  if (last_event_ == nullptr) return;
  // last_line holds the whole pair text of a real or an integer pair, and
  // the text of a text pair without its final newline.
  const ScanEvent& event = *last_event_;
  const bool number = event.op == ScanOp::kReal || event.op == ScanOp::kRealKept || event.op == ScanOp::kInt ||
                      event.op == ScanOp::kIntKept;
  const uint32_t length = number ? event.length : event.length - 1;
  // note [last_line cut]
  const uint32_t kept = std::min<uint32_t>(length, GroupStore::kLastLineSize - 1);
  std::memcpy(store_.last_line, base_ + event.offset, kept);
  store_.last_line[kept] = '\0';
  last_event_ = nullptr;
}

const char* ParallelScanner::last_line() const {
  KeepLastLine();
  return store_.last_line;
}

namespace {

/// Copies a text value and its terminator into its slot: 32 bytes at once
/// when it is shorter, which the chunks' slack and the slots' size allow.
/// The copy of a fixed size is two vector moves; one of a size known only
/// at run time becomes a string instruction whose start-up costs more than
/// a short value's whole copy, so only longer values take it.
inline void CopyValue(char* slot, const char* value, uint32_t length) {
  static_assert(kChunkSlack >= 32 && GroupStore::kTextSlotSize >= 32);
  const uint32_t kept = std::min<uint32_t>(length, GroupStore::kTextSlotSize - 1);
  std::memcpy(slot, value, 32);
  if (kept > 32) [[unlikely]] std::memcpy(slot + 32, value + 32, kept - 32);
  slot[kept] = '\0';
}

}  // namespace

// A real or a text pair, the most common events outside a list, is taken
// here; everything else (and the move to the next list) in OtherEvents, so
// that this path saves no registers.
int16_t ParallelScanner::yylex() {
  const ScanEvent* const cursor = cursor_;
  if (cursor != limit_) [[likely]] {
    if (cursor->op == ScanOp::kReal) {
      store_.real[cursor->code - 10] = cursor->real;
      cursor_ = cursor + 1;
      last_event_ = cursor;
      return V_REAL;
    }
    // The pair after an entity's keyword, most often its layer.
    if (cursor->op == ScanOp::kText) {
      CopyValue(store_.text[cursor->code], base_ + cursor->offset + cursor->value_start,
                cursor->length - 1 - cursor->value_start);
      cursor_ = cursor + 1;
      last_event_ = cursor;
      return V_STRING;
    }
  }
  return OtherEvents();
}

// The value pairs of a list, taken in one loop while they are values that
// the list goes on with.
int16_t ParallelScanner::yylexWhile(const bool* loop) {
  const bool reals = loop[TokenIndex(V_REAL)];
  const bool integers = loop[TokenIndex(V_INT)];
  const bool texts = loop[TokenIndex(V_STRING)];
  for (;;) {
    const ScanEvent* const first = cursor_;
    const ScanEvent* cursor = first;
    for (; cursor != limit_; ++cursor) {
      const ScanEvent& event = *cursor;
      if (event.op == ScanOp::kReal && reals) {
        store_.real[event.code - 10] = event.real;
      } else if (event.op == ScanOp::kInt && integers) {
        store_.integer[event.code - 60] = event.integer;
      } else if (event.op == ScanOp::kText && texts) {
        CopyValue(store_.text[event.code], base_ + event.offset + event.value_start,
                  event.length - 1 - event.value_start);
      } else {
        break;
      }
    }
    if (cursor != first) last_event_ = cursor - 1;
    int16_t token;
    if (cursor != limit_ && cursor->op == ScanOp::kKeyword) [[likely]] {
      // The keyword that ends the list, as OtherEvents() would take it.
      cursor_ = cursor + 1;
      last_event_ = cursor;
      token = cursor->token;
    } else {
      cursor_ = cursor;
      token = OtherEvents();
    }
    if (!loop[TokenIndex(token)]) return token;
  }
}

// One event after another; a token ends the call. The cursor stays in a
// local, so that the stores into the GroupStore do not make it reload.
int16_t ParallelScanner::OtherEvents() {
  const ScanEvent* cursor = cursor_;
  for (;;) {
    if (cursor == limit_) [[unlikely]] {
      cursor_ = cursor;
      if (!NextSegment()) return kEndOfInput;
      cursor = cursor_;
      continue;
    }
    const ScanEvent& event = *cursor++;
    switch (event.op) {
      case ScanOp::kReal:
        store_.real[event.code - 10] = event.real;
        [[fallthrough]];
      case ScanOp::kRealKept:
        cursor_ = cursor;
        last_event_ = &event;
        return V_REAL;
      case ScanOp::kInt:
        store_.integer[event.code - 60] = event.integer;
        [[fallthrough]];
      case ScanOp::kIntKept:
        cursor_ = cursor;
        last_event_ = &event;
        return V_INT;
      case ScanOp::kText:
        // A value longer than a slot keeps its first 255 characters.
        CopyValue(store_.text[event.code], base_ + event.offset + event.value_start,
                  event.length - 1 - event.value_start);
        cursor_ = cursor;
        last_event_ = &event;
        return V_STRING;
      case ScanOp::kKeyword:
        cursor_ = cursor;
        last_event_ = &event;
        return event.token;
      case ScanOp::kComment:
        streams_.current_output->Write("# ");
        streams_.current_output->Write(
            std::string_view(base_ + event.offset + event.value_start, event.length - event.value_start));
        break;
      case ScanOp::kEcho:
        streams_.standard_output.Write(std::string_view(base_ + event.offset, event.length));
        break;
    }
  }
}

// note [seam runs]: a chunk starts at a line start (or, after a line longer
// than any pair was cut, inside that line, which is copied whole). There a
// code line is due, unless the chunk before ended with a code line that no
// line followed in it (RunEnd::kPending): then this chunk's first line is
// its value line if it fits the rule and the longest pair, and the pair is
// put together in the seam buffer; otherwise the code line is copied and the
// first line is due a code line after all. So two runs cover every case:
// from the first line and from the second, and the second usually meets the
// first within a few lines (RunJoin), after which they agree. Which one
// counts is known only once the chunk before has been taken, here.
bool ParallelScanner::NextSegment() {
  if (ended_) return false;
  // The last token's text is read relative to the list being left.
  KeepLastLine();
  if (segment_next_ < segment_count_) {
    const Segment& segment = segments_[segment_next_++];
    cursor_ = segment.begin;
    limit_ = segment.end;
    base_ = segment.base;
    return true;
  }
  if (started_ && current_end_.kind == RunEnd::Kind::kInputEnd) {
    ended_ = true;
    cursor_ = limit_ = nullptr;
    return false;
  }
  const uint64_t number = started_ ? current_ + 1 : 0;
  Slot& next = WaitScanned(number);
  segment_count_ = 0;
  segment_next_ = 0;
  bool from_second = false;
  if (started_) {
    const Slot& previous = *slots_[current_ % slots_.size()];
    if (current_end_.kind == RunEnd::Kind::kPending) {
      const char* const code_line = previous.chunk.text + current_end_.offset;
      if (next.has_second && FitsValueLine(current_end_.rule, current_end_.length, next.chunk.text,
                                           next.chunk.text + next.second_line - 1)) {
        // A pair cut by the seam: the code line ends the chunk before.
        const uint32_t length = current_end_.length + next.second_line;
        std::memcpy(seam_, code_line, current_end_.length);
        std::memcpy(seam_ + current_end_.length, next.chunk.text, next.second_line);
        MakePairEvent(seam_, 0, length, current_end_.length, current_end_.rule, current_end_.code,
                      seam_event_);
        segments_[segment_count_++] = Segment{&seam_event_, &seam_event_ + 1, seam_};
        from_second = true;
      } else {
        // Its value line breaks the rule: the code line alone is copied.
        streams_.standard_output.Write(std::string_view(code_line, current_end_.length));
      }
    }
    Release(current_);
  }
  started_ = true;
  current_ = number;
  const char* const text = next.chunk.text;
  if (from_second) {
    segments_[segment_count_++] = Segment{next.second.data(), next.second.data() + next.second.size(), text};
    if (next.join.joined) {
      segments_[segment_count_++] =
          Segment{next.first.data() + next.join.index, next.first.data() + next.first.size(), text};
      current_end_ = next.first_end;
    } else {
      current_end_ = next.second_end;
    }
  } else {
    segments_[segment_count_++] = Segment{next.first.data(), next.first.data() + next.first.size(), text};
    current_end_ = next.first_end;
  }
  return true;
}

}  // namespace orvin
