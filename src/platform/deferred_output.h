// Output written on a thread of its own, in the order it was asked for.
//
// Each adopted DosTextWriter hands its buffer and descriptor to a twin that
// the output thread owns; from then on every call on the writer (a Put(), a
// WriteRaw(), or a whole record through DeferCall()) is queued with its
// arguments and made again on the twin, so the twin sees exactly the calls,
// and writes exactly the blocks, that the writer would have. Anything that
// needs the stream itself (a flush, a close, a reserve of room) first pauses
// the queue: it waits until every call before it has been made and gives
// each writer its stream back; Resume() hands them over again.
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
  using Replay = void (*)(DosTextWriter& out, const char* payload);

  /// How much the queue holds: `blocks` blocks of `block_bytes` each.
  struct Shape {
    std::size_t block_bytes = 64 * 1024;
    int blocks = 4;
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
  /// of arguments (at most largest_payload()).
  [[nodiscard]] char* Append(Replay replay, uint16_t index, std::size_t size);
  [[nodiscard]] std::size_t largest_payload() const { return block_bytes_ - kHeaderSize; }

 private:
  struct Header {
    Replay replay;
    uint32_t size;
    uint16_t index;
  };
  static constexpr std::size_t kHeaderSize = 16;
  static_assert(sizeof(Header) <= kHeaderSize);

  struct Block {
    std::unique_ptr<char[]> bytes;
    std::size_t used = 0;
  };

  /// Hands the block being filled to the output thread.
  void Publish();
  /// The output thread: makes the calls of each block in turn.
  void Work();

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
  std::deque<Block*> full_;
  std::deque<Block*> free_;
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;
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

template <auto Function, typename... Args>
void Replay(DosTextWriter& out, const char* payload) {
  // A braced list is evaluated from left to right.
  const std::tuple<Args...> args{Load<Args>(payload)...};
  std::apply([&out](Args... values) { Function(out, values...); }, args);
}

}  // namespace deferred_detail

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
