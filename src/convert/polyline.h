// POLYLINE with its VERTEX entries and SEQEND: the vertices are collected and
// all segments written at SEQEND.
#pragma once

#include <vector>

#include "convert/convert_context.h"

namespace orvin {

/// The four polyline actions and the VertexList they share.
class Polyline {
 public:
  explicit Polyline(ConvertContext& context);

  void Start();
  void Header();
  void Vertex();
  void End();

 private:
  struct StoredVertex {
    float x;
    float y;
    float width;
  };

  ConvertContext& context_;
  std::vector<StoredVertex> vertices_;
  int closed_flag_ = 0;
  float default_width_ = 0.0f;
};

}  // namespace orvin
