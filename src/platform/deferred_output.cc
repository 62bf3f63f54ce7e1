/*
 * Passes queued writer calls from the calling thread to one output thread in a fixed set of blocks
 * that go round. A block leaves free_, is filled without the lock as filling_, enters full_
 * through Publish(), is replayed on the twins by Work() and returns to free_. Blocks with
 * preparations are also listed in unformatted_, where Format() threads or Work() itself claim
 * them. mutex_ guards the three queues and the flags that the threads wait on. Writers are adopted
 * while paused, and Finish() drains the queue before it stops the threads.
 */
#include "platform/deferred_output.h"

#include <algorithm>
#include <cassert>

namespace orvin {

DeferredOutput::DeferredOutput(const Shape& shape)
    : block_bytes_(std::max<std::size_t>(shape.block_bytes, 2 * kHeaderSize)),
      formatter_count_(std::max(shape.formatters, 0)) {
  // The queues hold pointers into blocks_, so it gets its final size here and must not grow later.
  blocks_.resize(static_cast<std::size_t>(std::max(shape.blocks, 2)));
  // Half of the blocks other than the one being filled: 8 blocks give a batch of 3, 4 give 1, and
  // 2 would give 0 and are raised to 1.
  write_batch_ = std::max<std::size_t>(1, (blocks_.size() - 1) / 2);
  for (Block& block : blocks_) {
    block.bytes.reset(new char[block_bytes_]);
    block.text.reset(new char[block_bytes_]);
    free_.push_back(&block);
  }
}

DeferredOutput::~DeferredOutput() { Finish(); }

void DeferredOutput::Adopt(DosTextWriter& writer) {
  assert(paused_ && writer.deferred_ == nullptr);
  writers_.push_back(&writer);
  twins_.push_back(std::make_unique<DosTextWriter>());
}

void DeferredOutput::Start() {
  assert(!started_);
  started_ = true;
  thread_ = std::thread([this] { Work(); });
  for (int i = 0; i < formatter_count_; ++i) formatters_.emplace_back([this] { Format(); });
  Resume();
}

// Needs no lock: while paused the queue is empty and the output thread idle, so nothing else
// touches the twins until the next Publish().
void DeferredOutput::Resume() {
  if (!paused_ || !started_) return;
  for (std::size_t i = 0; i < writers_.size(); ++i) {
    writers_[i]->MoveStreamTo(*twins_[i]);
    writers_[i]->deferred_ = this;
    writers_[i]->deferred_index_ = static_cast<uint16_t>(i);
  }
  paused_ = false;
}

void DeferredOutput::Pause() {
  if (paused_) return;
  Publish();
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // Fewer blocks than write_batch_ may be queued with no wake-up sent; without this one the wait
    // below would never end.
    if (writer_waiting_) ready_.notify_one();
    written_.wait(lock, [&] { return full_.empty() && !busy_; });
  }
  for (std::size_t i = 0; i < writers_.size(); ++i) {
    writers_[i]->deferred_ = nullptr;
    twins_[i]->MoveStreamTo(*writers_[i]);
  }
  paused_ = true;
}

void DeferredOutput::Finish() {
  Pause();
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  ready_.notify_all();
  to_format_.notify_all();
  thread_.join();
  for (std::thread& formatter : formatters_) formatter.join();
  formatters_.clear();
}

// Also serves the first call after a pause, when no block is being filled. Payloads are padded to
// 8 bytes, so 13 bytes of arguments take 24 + 16 = 40.
char* DeferredOutput::AppendInNewBlock(Replay replay, uint16_t index, std::size_t size, Prepare prepare,
                                       std::size_t text_room) {
  const std::size_t room = kHeaderSize + (size + 7) / 8 * 8;
  assert(room <= block_bytes_ && text_room <= block_bytes_);
  Publish();
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (free_.empty()) {
      // The blocks queued without a wake-up may be the ones to wait for.
      if (writer_waiting_) ready_.notify_one();
      // With every block queued, the caller is held here until the output thread frees one, which
      // bounds the memory used.
      written_.wait(lock, [&] { return !free_.empty(); });
    }
    filling_ = free_.front();
    free_.pop_front();
  }
  filling_->used = 0;
  filling_->text_reserved = 0;
  filling_->to_prepare = false;
  return Place(*filling_, room, replay, index, size, prepare, text_room);
}

// note [output wake-ups]: a wake-up costs the waker a system call, and the
// parse's thread, which fills the blocks, sets the pace. So the output thread
// is woken once a few blocks are full (or when the parse waits for a free
// block, or pauses), and then writes them in a row; and a formatting thread
// only when none is awake: one that takes a block wakes another while blocks
// wait.
void DeferredOutput::Publish() {
  if (filling_ == nullptr) return;
  const bool to_format = filling_->to_prepare && formatter_count_ > 0;
  bool wake_writer = false;
  bool wake_formatter = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Both lists change under one lock, so Work() can take a block missing from unformatted_ as
    // already claimed by a formatting thread.
    full_.push_back(filling_);
    if (to_format) unformatted_.push_back(filling_);
    wake_writer = writer_waiting_ && full_.size() >= write_batch_;
    wake_formatter = to_format && formatters_awake_ == 0;
  }
  filling_ = nullptr;
  if (wake_writer) ready_.notify_one();
  if (wake_formatter) to_format_.notify_one();
}

void DeferredOutput::PrepareBlock(Block& block) {
  char* const text = block.text.get();
  char* end = text;
  for (std::size_t at = 0; at < block.used;) {
    Header header;
    std::memcpy(&header, block.bytes.get() + at, sizeof header);
    if (header.prepare != nullptr) {
      char* const payload = block.bytes.get() + at + kHeaderSize;
      char* const written = header.prepare(payload, end);
      const TextPlace place{static_cast<uint32_t>(end - text), static_cast<uint32_t>(written - end)};
      // The place fills the last 8 bytes of the unpadded payload, right after the arguments: 12
      // bytes of arguments make size 20 and put it at 12.
      std::memcpy(payload + header.size - sizeof place, &place, sizeof place);
      end = written;
    }
    at += kHeaderSize + (header.size + 7) / 8 * 8;
  }
}

void DeferredOutput::Format() {
  std::unique_lock<std::mutex> lock(mutex_);
  ++formatters_awake_;
  for (;;) {
    while (!stop_ && unformatted_.empty()) {
      --formatters_awake_;
      to_format_.wait(lock);
      ++formatters_awake_;
    }
    // Reached with an empty list only once stop_ is set, so waiting blocks are still prepared
    // first.
    if (unformatted_.empty()) break;
    Block* const block = unformatted_.front();
    unformatted_.pop_front();
    ++formatting_;
    const bool wake_another = !unformatted_.empty() && formatters_awake_ < formatter_count_;
    lock.unlock();
    if (wake_another) to_format_.notify_one();
    PrepareBlock(*block);
    lock.lock();
    --formatting_;
    // Cleared under the lock because Work() waits on it; after the unlock the block may be
    // replayed and refilled, so it is not touched again here.
    block->to_prepare = false;
    lock.unlock();
    formatted_.notify_all();
    lock.lock();
  }
  --formatters_awake_;
}

void DeferredOutput::Work() {
  for (;;) {
    Block* block = nullptr;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      while (!stop_ && full_.empty()) {
        writer_waiting_ = true;
        ready_.wait(lock);
        writer_waiting_ = false;
      }
      if (full_.empty()) return;
      block = full_.front();
      full_.pop_front();
      // Set under the same lock as the removal from full_, or Pause() could find the queue empty
      // while this block's calls are still to be made.
      busy_ = true;
      // A block that no formatting thread has taken yet is prepared here.
      if (block->to_prepare && formatter_count_ > 0) {
        const auto waiting = std::find(unformatted_.begin(), unformatted_.end(), block);
        if (waiting != unformatted_.end()) {
          // Taking it off the list claims it, so no formatting thread prepares it a second time.
          unformatted_.erase(waiting);
        } else {
          formatted_.wait(lock, [&] { return !block->to_prepare; });
        }
      }
    }
    // Still set when there are no formatting threads or the block was claimed above; this thread
    // alone holds it then, so no lock is needed.
    if (block->to_prepare) {
      PrepareBlock(*block);
      block->to_prepare = false;
    }
    for (std::size_t at = 0; at < block->used;) {
      Header header;
      std::memcpy(&header, block->bytes.get() + at, sizeof header);
      header.replay(*twins_[header.index], block->bytes.get() + at + kHeaderSize, block->text.get());
      at += kHeaderSize + (header.size + 7) / 8 * 8;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      busy_ = false;
      free_.push_back(block);
    }
    written_.notify_all();
  }
}

}  // namespace orvin
