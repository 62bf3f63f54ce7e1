/*
 * Records drawing calls as plain Shape entries and plays them back on a second thread. The drawing
 * methods write to filling_ without a lock, because that batch belongs to the caller until Hand or
 * Finish puts it into full_. Draw takes batches from the front of full_, replays them and returns
 * them through free_, so shapes reach the target in call order. mutex_ guards both lists and
 * ending_, and changed_ wakes either side. The drawing methods must be called from one thread at a
 * time, and none may follow Finish, which sets filling_ to null.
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
    // Add keeps the size within this capacity, so the vector does not reallocate while a batch
    // fills.
    batch.shapes.reserve(kShapes);
    free_.push_back(&batch);
  }
  filling_ = free_.back();
  free_.pop_back();
  // Started last, because Draw may use the lists at once.
  thread_ = std::thread([this] { Draw(); });
}

QueuedCanvas::~QueuedCanvas() { Finish(); }

QueuedCanvas::Shape& QueuedCanvas::Add(Kind kind, int layer) {
  // The sizes are tested before the shape is added, so one long text can carry a batch past
  // kTextBytes; the next Add then hands it over. Hand replaces filling_, so callers must read
  // their offsets after Add, not before.
  if (filling_->shapes.size() >= kShapes || filling_->text.size() >= kTextBytes ||
      filling_->points.size() >= kPoints) {
    Hand();
  }
  Shape& shape = filling_->shapes.emplace_back();
  shape.kind = kind;
  shape.layer = layer;
  return shape;
}

void QueuedCanvas::Hand() {
  std::unique_lock<std::mutex> lock(mutex_);
  full_.push_back(filling_);
  changed_.notify_all();
  // Blocks the caller while the other batches are queued or being drawn. The wait releases mutex_,
  // which Draw needs to give a batch back.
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
      // ending_ alone does not stop the loop: batches still queued are drawn first.
      if (full_.empty()) return;
      batch = full_.front();
      full_.erase(full_.begin());
    }
    // Runs without the lock, so the caller can hand over another batch meanwhile.
    Replay(*batch);
    batch->shapes.clear();
    batch->text.clear();
    batch->points.clear();
    batch->starts.clear();
    std::lock_guard<std::mutex> lock(mutex_);
    free_.push_back(batch);
    changed_.notify_all();
  }
}

void QueuedCanvas::Finish() {
  // Makes a second call harmless, such as the destructor's after an explicit Finish.
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!filling_->shapes.empty()) full_.push_back(filling_);
    filling_ = nullptr;
    ending_ = true;
    changed_.notify_all();
  }
  thread_.join();
}

void QueuedCanvas::Replay(const Batch& batch) {
  for (const Shape& s : batch.shapes) {
    const double* d = s.d;
    switch (s.kind) {
      case Kind::kSegment:
        target_.Segment(s.layer, s.stroke, Point{d[0], d[1]}, Point{d[2], d[3]}, d[4]);
        break;
      case Kind::kDot:
        target_.Dot(s.layer, Point{d[0], d[1]});
        break;
      case Kind::kCircle:
        target_.Circle(s.layer, Point{d[0], d[1]}, d[2]);
        break;
      case Kind::kArc:
        target_.Arc(s.layer, Point{d[0], d[1]}, d[2], d[3], d[4], s.ccw);
        break;
      case Kind::kText:
        target_.Text(s.layer, Transform{d[0], d[1], d[2], d[3], d[4], d[5]}, d[6],
                     std::string_view(batch.text).substr(s.begin, s.size));
        break;
      case Kind::kFill: {
        // std::vector<bool> packs its bits and has no bool array to point at, so the flags are
        // unpacked here. Fill stores at most 256 points a shape, which fits.
        bool starts[256];
        const int count = static_cast<int>(std::min<std::uint32_t>(s.size, 256));
        for (int i = 0; i < count; ++i) starts[i] = batch.starts[s.begin + static_cast<unsigned>(i)];
        target_.Fill(s.layer, batch.points.data() + s.begin, starts, count);
        break;
      }
      case Kind::kMissing:
        target_.Missing(Point{d[0], d[1]}, std::string_view(batch.text).substr(s.begin, s.size));
        break;
    }
  }
}

void QueuedCanvas::Segment(int layer, Stroke stroke, Point a, Point b, double width) {
  Shape& s = Add(Kind::kSegment, layer);
  s.stroke = stroke;
  s.d[0] = a.x;
  s.d[1] = a.y;
  s.d[2] = b.x;
  s.d[3] = b.y;
  s.d[4] = width;
}

void QueuedCanvas::Dot(int layer, Point p) {
  Shape& s = Add(Kind::kDot, layer);
  s.d[0] = p.x;
  s.d[1] = p.y;
}

void QueuedCanvas::Circle(int layer, Point centre, double radius) {
  Shape& s = Add(Kind::kCircle, layer);
  s.d[0] = centre.x;
  s.d[1] = centre.y;
  s.d[2] = radius;
}

void QueuedCanvas::Arc(int layer, Point centre, double radius, double from, double to, bool ccw) {
  Shape& s = Add(Kind::kArc, layer);
  s.ccw = ccw;
  s.d[0] = centre.x;
  s.d[1] = centre.y;
  s.d[2] = radius;
  s.d[3] = from;
  s.d[4] = to;
}

void QueuedCanvas::Text(int layer, const Transform& frame, double height, std::string_view text) {
  Shape& s = Add(Kind::kText, layer);
  s.d[0] = frame.a;
  s.d[1] = frame.b;
  s.d[2] = frame.c;
  s.d[3] = frame.d;
  s.d[4] = frame.e;
  s.d[5] = frame.f;
  s.d[6] = height;
  // An offset rather than a pointer, since appending may move the text.
  s.begin = static_cast<std::uint32_t>(filling_->text.size());
  s.size = static_cast<std::uint32_t>(text.size());
  filling_->text.append(text);
}

void QueuedCanvas::Fill(int layer, const Point* points, const bool* starts, int count) {
  Shape& s = Add(Kind::kFill, layer);
  // points and starts grow together, so one offset serves both.
  s.begin = static_cast<std::uint32_t>(filling_->points.size());
  s.size = static_cast<std::uint32_t>(std::clamp(count, 0, 256));
  for (std::uint32_t i = 0; i < s.size; ++i) {
    filling_->points.push_back(points[i]);
    filling_->starts.push_back(starts[i]);
  }
}

void QueuedCanvas::Missing(Point at, std::string_view name) {
  // The layer is a filler; Replay does not pass it on.
  Shape& s = Add(Kind::kMissing, 0);
  s.d[0] = at.x;
  s.d[1] = at.y;
  s.begin = static_cast<std::uint32_t>(filling_->text.size());
  s.size = static_cast<std::uint32_t>(name.size());
  filling_->text.append(name);
}

}  // namespace orvin::view
