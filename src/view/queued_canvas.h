// A Canvas that hands the shapes to another Canvas on a thread of its own, so
// that reading the records and drawing them overlap. Shapes travel in a few
// batches of fixed capacity: memory does not grow with the drawing, and the
// reader waits when the drawing thread falls behind.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "view/canvas.h"
#include "view/shape_list.h"

namespace orvin::view {

class QueuedCanvas final : public Canvas {
 public:
  /// Starts the drawing thread, which draws on `target`.
  explicit QueuedCanvas(Canvas& target);
  /// Finishes (see Finish()).
  ~QueuedCanvas() override;
  QueuedCanvas(const QueuedCanvas&) = delete;
  QueuedCanvas& operator=(const QueuedCanvas&) = delete;

  void Segment(int layer, Stroke stroke, Point a, Point b, double width) override;
  void Dot(int layer, Point p) override;
  void Circle(int layer, Point centre, double radius) override;
  void Arc(int layer, Point centre, double radius, double from, double to, bool ccw) override;
  void Text(int layer, const Transform& frame, double height, std::string_view text) override;
  void Fill(int layer, const Point* points, const bool* starts, int count) override;
  void Missing(Point at, std::string_view name) override;

  /// Waits until every shape is drawn on the target and ends the thread.
  void Finish();

 private:
  static constexpr std::size_t kShapes = 8192;
  static constexpr int kBatches = 3;

  using Batch = ShapeList;
  /// The batch to add a shape to: a full one is handed over first.
  Batch& Filling();
  /// Hands the batch being filled to the drawing thread and takes a free one.
  void Hand();
  void Draw();  // the drawing thread

  Canvas& target_;
  Batch batches_[kBatches];
  std::vector<Batch*> free_;
  std::vector<Batch*> full_;  // in order
  Batch* filling_ = nullptr;
  bool ending_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;
};

}  // namespace orvin::view
