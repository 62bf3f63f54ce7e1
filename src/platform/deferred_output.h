// Output written on a thread of its own, in the order it was asked for.
//
// note [twin streams]: each adopted DosTextWriter hands its buffer and
// descriptor to a twin that the output thread owns; from then on every call on the writer (a Put(), a
// WriteRaw(), or a whole record through DeferCall()) is queued with its
// arguments and made again on the twin, so the twin sees exactly the calls,
// and writes exactly the blocks, that the writer would have. Anything that
// needs the stream itself (a flush, a close, a reserve of room) first pauses
// the queue: it waits until every call before it has been made and gives
// each writer its stream back; Resume() hands them over again. A record may
// come with its own preparation (the formatting of its numbers into text),
// which formatting threads do on whole blocks of the queue, in any order,
// ahead of the output thread, which then only places the text. Because the
// twin sees the same calls, its buffer fills and is written out at the same
// points, so streams that share a descriptor (2>&1) interleave as on one
// thread, and a full disk loses the same bytes.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/text_writer.h"

namespace orvin {

/// The output thread and its queue of calls.
class DeferredOutput {
 public:
  /// Makes one queued call again on the output thread's twin of its writer.
  /// `text` is the block's text area, where prepared calls keep their text.
  using Replay = void (*)(DosTextWriter& out, const char* payload, const char* text);
  /// Prepares a queued call's payload for its Replay, on any thread: writes
  /// its text at `text` and returns the end.
  using Prepare = char* (*)(const char* payload, char* text);

  /// How much the queue holds: `blocks` blocks of `block_bytes` each; and the
  /// formatting threads (none: the output thread prepares each call itself).
  struct Shape {
    std::size_t block_bytes = 256 * 1024;
    int blocks = 4;
    int formatters = 0;
  };

  explicit DeferredOutput(const Shape& shape);
  ~DeferredOutput();
  DeferredOutput(const DeferredOutput&) = delete;
  DeferredOutput& operator=(const DeferredOutput&) = delete;

  /// Takes `writer`'s stream over (before Start(), or while paused).
  void Adopt(DosTextWriter& writer);
  /// Starts the output thread.
  void Start();
  /// Waits until every queued call has been made and gives each writer its
  /// stream back; the writers then write on the caller's thread.
  void Pause();
  /// Takes the streams over again after Pause().
  void Resume();
  [[nodiscard]] bool paused() const { return paused_; }
  /// Pauses for good and ends the output thread.
  void Finish();

  /// Room for one call of `replay` on the writer `index` with `size` bytes
  /// of arguments (at most largest_payload()); with `prepare`, to be
  /// prepared first into at most `text_room` (at most largest_payload())
  /// bytes of the block's text area.
  [[nodiscard]] char* Append(Replay replay, uint16_t index, std::size_t size, Prepare prepare = nullptr,
                             std::size_t text_room = 0) {
    const std::size_t room = kHeaderSize + (size + 7) / 8 * 8;
    Block* const block = filling_;
    if (block == nullptr || block_bytes_ - block->used < room || block_bytes_ - block->text_reserved < text_room)
        [[unlikely]] {
      return AppendInNewBlock(replay, index, size, prepare, text_room);
    }
    return Place(*block, room, replay, index, size, prepare, text_room);
  }
  [[nodiscard]] std::size_t largest_payload() const { return block_bytes_ - kHeaderSize; }

 private:
  struct Header {
    Replay replay;
    Prepare prepare;
    uint32_t size;
    uint16_t index;
  };
  static constexpr std::size_t kHeaderSize = 24;
  /// After a prepared call's payload: where its text starts in the text
  /// area and how long it is.
  struct TextPlace {
    uint32_t offset;
    uint32_t length;
  };
  static_assert(sizeof(Header) <= kHeaderSize);

  // The calls go into `bytes`, the text of prepared calls into `text`
  // apart, so that the parse's thread writes only the calls.
  struct Block {
    std::unique_ptr<char[]> bytes;
    std::unique_ptr<char[]> text;
    std::size_t used = 0;
    std::size_t text_reserved = 0;
    /// Some call in it has a preparation, and it has not been made yet.
    bool to_prepare = false;
  };

  /// Append() when the call needs a block of its own.
  [[nodiscard]] char* AppendInNewBlock(Replay replay, uint16_t index, std::size_t size, Prepare prepare,
                                       std::size_t text_room);
  /// Writes a call's header at the end of `block`, whose room takes it.
  // note [header in place]: each field is stored into the block itself; a
  // Header built on the stack and copied whole was loaded back in wider
  // words than it was stored in, which the processor cannot forward.
  static char* Place(Block& block, std::size_t room, Replay replay, uint16_t index, std::size_t size,
                     Prepare prepare, std::size_t text_room) {
    char* const at = block.bytes.get() + block.used;
    const auto size32 = static_cast<uint32_t>(size);
    std::memcpy(at + offsetof(Header, replay), &replay, sizeof replay);
    std::memcpy(at + offsetof(Header, prepare), &prepare, sizeof prepare);
    std::memcpy(at + offsetof(Header, size), &size32, sizeof size32);
    std::memcpy(at + offsetof(Header, index), &index, sizeof index);
    if (prepare != nullptr) {
      block.to_prepare = true;
      block.text_reserved += text_room;
    }
    block.used += room;
    return at + kHeaderSize;
  }
  /// Hands the block being filled to the output thread.
  void Publish();
  /// The output thread: makes the calls of each block in turn.
  void Work();
  /// A formatting thread: prepares the calls of whole blocks.
  void Format();
  /// Makes the preparations of a block's calls.
  static void PrepareBlock(Block& block);

  const std::size_t block_bytes_;
  std::vector<Block> blocks_;
  std::vector<DosTextWriter*> writers_;
  std::vector<std::unique_ptr<DosTextWriter>> twins_;
  Block* filling_ = nullptr;
  bool paused_ = true;
  bool started_ = false;

  std::mutex mutex_;
  std::condition_variable ready_;    ///< a block to write, or the end
  std::condition_variable written_;  ///< a block written
  std::condition_variable to_format_;  ///< a block to prepare, or the end
  std::condition_variable formatted_;  ///< a block prepared
  std::deque<Block*> full_;
  std::deque<Block*> unformatted_;  ///< blocks of full_ that no thread prepares yet
  std::deque<Block*> free_;
  int formatting_ = 0;  ///< blocks being prepared
  int formatters_awake_ = 0;     ///< formatting threads not waiting for a block
  bool writer_waiting_ = false;  ///< the output thread waits for a full block
  std::size_t write_batch_ = 1;  ///< full blocks that wake the output thread
  bool busy_ = false;
  bool stop_ = false;
  const int formatter_count_;
  std::thread thread_;
  std::vector<std::thread> formatters_;
};

namespace deferred_detail {

template <typename T>
inline std::size_t SizeOf(const T&) {
  return sizeof(T);
}
inline std::size_t SizeOf(std::string_view text) { return sizeof(uint32_t) + text.size(); }

template <typename T>
inline char* Store(char* at, const T& value) {
  std::memcpy(at, &value, sizeof(T));
  return at + sizeof(T);
}
inline char* Store(char* at, std::string_view text) {
  const auto size = static_cast<uint32_t>(text.size());
  std::memcpy(at, &size, sizeof size);
  if (size != 0) std::memcpy(at + sizeof size, text.data(), size);
  return at + sizeof size + size;
}

template <typename T>
inline T Load(const char*& at) {
  T value;
  std::memcpy(&value, at, sizeof(T));
  at += sizeof(T);
  return value;
}
template <>
inline std::string_view Load<std::string_view>(const char*& at) {
  uint32_t size;
  std::memcpy(&size, at, sizeof size);
  const std::string_view text(at + sizeof size, size);
  at += sizeof size + size;
  return text;
}

/// The bytes of the arguments as Store() lays them out.
template <typename... Args>
inline std::size_t SizeOfAll(const Args&... args) {
  return (std::size_t{0} + ... + SizeOf(args));
}

/// A record's preparation: its text, made by Format(room, args...).
template <auto Format, typename... Args>
char* PrepareRecord(const char* payload, char* text) {
  const char* at = payload;
  const std::tuple<Args...> args{Load<Args>(at)...};
  return std::apply([text](Args... values) { return Format(text, values...); }, args);
}

/// A prepared record placed: Place(out, text, args...), its text found
/// through the place after the arguments.
template <auto Place, typename... Args>
void PlaceRecord(DosTextWriter& out, const char* payload, const char* text_area) {
  const char* at = payload;
  const std::tuple<Args...> args{Load<Args>(at)...};
  const auto offset = Load<uint32_t>(at);
  const auto length = Load<uint32_t>(at);
  const std::string_view text(text_area + offset, length);
  std::apply([&out, text](Args... values) { Place(out, text, values...); }, args);
}

template <auto Function, typename... Args>
void Replay(DosTextWriter& out, const char* payload, const char*) {
  // A braced list is evaluated from left to right.
  const std::tuple<Args...> args{Load<Args>(payload)...};
  std::apply([&out](Args... values) { Function(out, values...); }, args);
}

}  // namespace deferred_detail

/// Queues a record when `out` is adopted by a running DeferredOutput: its
/// text is made by Format(room, args...) (at most kRoom characters, any
/// thread) and placed by Place(out, text, args...) in order on the output
/// thread. False when the caller is to write it itself.
template <auto Format, auto Place, std::size_t kRoom, typename... Args>
[[nodiscard]] inline bool DeferRecord(DosTextWriter& out, Args... args) {
  DeferredOutput* const output = out.deferred();
  if (output == nullptr) [[likely]] return false;
  const std::size_t size = deferred_detail::SizeOfAll(args...) + 2 * sizeof(uint32_t);
  if (size > output->largest_payload() || kRoom > output->largest_payload()) return false;
  char* at = output->Append(&deferred_detail::PlaceRecord<Place, Args...>, out.deferred_index(), size,
                            &deferred_detail::PrepareRecord<Format, Args...>, kRoom);
  ((at = deferred_detail::Store(at, args)), ...);
  return true;
}

/// Queues the call Function(out, args...) when `out` is adopted by a running
/// DeferredOutput, and says whether it did; otherwise the caller makes the
/// call itself. Arguments are copied, a string_view with its characters.
template <auto Function, typename... Args>
[[nodiscard]] inline bool DeferCall(DosTextWriter& out, Args... args) {
  DeferredOutput* const output = out.deferred();
  if (output == nullptr) [[likely]] return false;
  const std::size_t size = (std::size_t{0} + ... + deferred_detail::SizeOf(args));
  if (size > output->largest_payload()) return false;
  char* at = output->Append(&deferred_detail::Replay<Function, Args...>, out.deferred_index(), size);
  ((at = deferred_detail::Store(at, args)), ...);
  return true;
}

}  // namespace orvin
