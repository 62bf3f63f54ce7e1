/*
 * Passes drawing calls to a drawing thread through a fixed set of reusable batches. The caller
 * appends to filling_ without a lock; a full batch moves under mutex_ to full_, is replayed on the
 * target in that order, and comes back through free_. One condition variable serves both waits,
 * for a free batch and for a full one.
 */
#include "view/queued_canvas.h"

#include <algorithm>

namespace orvin::view {
namespace {

// A batch is handed over when its shapes, text or points reach these sizes.
constexpr std::size_t kTextBytes = std::size_t{1} << 18;
constexpr std::size_t kPoints = std::size_t{1} << 15;

}  // namespace

QueuedCanvas::QueuedCanvas(Canvas& target) : target_(target) {
  for (Batch& batch : batches_) {
    batch.Reserve(kShapes);
    free_.push_back(&batch);
  }
  filling_ = free_.back();
  free_.pop_back();
  thread_ = std::thread([this] { Draw(); });
}

QueuedCanvas::~QueuedCanvas() { Finish(); }

QueuedCanvas::Batch& QueuedCanvas::Filling() {
  // Checked before a shape is added, so one shape may carry a batch past the text or point limit.
  // With 8192 shapes held, the next call hands them over.
  if (filling_->shapes() >= kShapes || filling_->text_bytes() >= kTextBytes ||
      filling_->points() >= kPoints) {
    Hand();
  }
  return *filling_;
}

void QueuedCanvas::Hand() {
  std::unique_lock<std::mutex> lock(mutex_);
  full_.push_back(filling_);
  changed_.notify_all();
  changed_.wait(lock, [this] { return !free_.empty(); });
  filling_ = free_.back();
  free_.pop_back();
}

void QueuedCanvas::Draw() {
  for (;;) {
    Batch* batch = nullptr;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return !full_.empty() || ending_; });
      // An empty queue here means ending_ is set, so batches still queued at the end are drawn
      // first.
      if (full_.empty()) return;
      batch = full_.front();
      full_.erase(full_.begin());
    }
    // Replayed without the lock, as the batch is in neither list now; the caller can go on filling
    // another.
    batch->Replay(target_);
    batch->Clear();
    std::lock_guard<std::mutex> lock(mutex_);
    free_.push_back(batch);
    changed_.notify_all();
  }
}

void QueuedCanvas::Finish() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!filling_->empty()) full_.push_back(filling_);
    // No shape may be added after this, as Filling() reads through the pointer.
    filling_ = nullptr;
    ending_ = true;
    changed_.notify_all();
  }
  thread_.join();
}

void QueuedCanvas::Segment(int layer, Stroke stroke, Point a, Point b, double width) {
  Filling().Segment(layer, stroke, a, b, width);
}

void QueuedCanvas::Dot(int layer, Point p) { Filling().Dot(layer, p); }

void QueuedCanvas::Circle(int layer, Point centre, double radius) {
  Filling().Circle(layer, centre, radius);
}

void QueuedCanvas::Arc(int layer, Point centre, double radius, double from, double to, bool ccw) {
  Filling().Arc(layer, centre, radius, from, to, ccw);
}

void QueuedCanvas::Text(int layer, const Transform& frame, double height, std::string_view text) {
  Filling().Text(layer, frame, height, text);
}

void QueuedCanvas::Fill(int layer, const Point* points, const bool* starts, int count) {
  Filling().Fill(layer, points, starts, count);
}

void QueuedCanvas::Missing(Point at, std::string_view name) { Filling().Missing(at, name); }

}  // namespace orvin::view
