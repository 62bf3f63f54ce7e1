// POLYLINE with its VERTEX entries and SEQEND: the header's closed flag and
// default width are kept, the vertices collected (scaled, rounded to 32 bits,
// the Origin not yet subtracted) and all segments written at SEQEND.
#pragma once

#include <cstdint>
#include <vector>

#include "convert/convert_context.h"

namespace orvin {

/// The four polyline actions and the VertexList they share.
class Polyline {
 public:
  /// Vertices held without growing the list; longer polylines grow it once.
  static constexpr std::size_t kInitialCapacity = 50;

  /// `origin` is the Origin of the current output.
  Polyline(ConvertContext& context, const Origin& origin);

  /// After the POLYLINE keyword: group 70 := 0, group 40 := 0.0.
  void Start();
  /// After the header's pairs: keeps the closed flag and default width,
  /// empties the VertexList and clears group 40.
  void Header();
  /// After one VERTEX's pairs: appends the vertex.
  void Vertex();
  /// At SEQEND: one "r" record per segment, the closing segment last.
  void End();

 private:
  /// One VertexList entry: output units without the Origin, width in DXF units.
  struct StoredVertex {
    float x;
    float y;
    float width;
  };

  /// One "r" record from vertex `from` to vertex `to` with the width of `from`.
  void WriteSegment(const StoredVertex& from, const StoredVertex& to);

  ConvertContext& context_;
  const Origin& origin_;
  /// Cleared per polyline, its capacity kept (note [vertex list]).
  std::vector<StoredVertex> vertices_;
  int16_t closed_flag_ = 0;
  float default_width_ = 0.0f;
};

}  // namespace orvin
