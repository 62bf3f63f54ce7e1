#include "convert/polyline.h"

#include "convert/record_writer.h"

namespace orvin {

// note [vertex list]
// A polyline may have any number of vertices; none is dropped. The list is
// cleared, not freed, by each header action, so after the first polyline of a
// size no vertex allocates, and memory is bounded by the longest polyline.
Polyline::Polyline(ConvertContext& context, const Origin& origin)
    : context_(context), origin_(origin) {
  vertices_.reserve(kInitialCapacity);
}

void Polyline::Start() {
  context_.store.SetInt(70, 0);
  context_.store.SetReal(40, 0.0f);
}

void Polyline::Header() {
  GroupStore& store = context_.store;
  closed_flag_ = static_cast<int16_t>(store.Int(70) & 1);
  vertices_.clear();
  default_width_ = store.Real(40);
  store.SetReal(40, 0.0f);
}

// note [vertex rounding]
// A vertex is scaled and rounded to a 32-bit real when it is stored; the
// Origin is subtracted only when the segments are written. A vertex on a
// block's base point therefore comes out as exactly 0, where a LINE end at
// the same point keeps the Origin's rounding residual.
void Polyline::Vertex() {
  const GroupStore& store = context_.store;
  const float x = static_cast<float>(static_cast<double>(store.Real(10)) * COORD_SCALE);
  const float y = static_cast<float>(static_cast<double>(store.Real(20)) * COORD_SCALE);
  const float width = store.Real(40) > 0.0f ? store.Real(40) : default_width_;
  vertices_.push_back(StoredVertex{x, y, width});
}

void Polyline::WriteSegment(const StoredVertex& from, const StoredVertex& to) {
  const double ox = static_cast<double>(origin_.x);
  const double oy = static_cast<double>(origin_.y);
  WriteSegmentRecord(*context_.streams.current_output, 'r', context_.LookupLayer(),
                     static_cast<double>(from.x) - ox, static_cast<double>(from.y) - oy,
                     static_cast<double>(to.x) - ox, static_cast<double>(to.y) - oy,
                     static_cast<double>(from.width));
}

// A closed polyline without vertices writes nothing; with one vertex its
// closing segment runs from that vertex to itself.
void Polyline::End() {
  const std::size_t count = vertices_.size();
  for (std::size_t i = 0; i + 1 < count; ++i) WriteSegment(vertices_[i], vertices_[i + 1]);
  if (closed_flag_ == 1 && count > 0) WriteSegment(vertices_[count - 1], vertices_[0]);
}

}  // namespace orvin
