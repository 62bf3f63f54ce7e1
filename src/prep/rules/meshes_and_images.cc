// MESH as the edges of its faces, each shared edge once, as LINEs; IMAGE
// and WIPEOUT as their frames, closed polylines. The picture of an image
// and the mask of a wipeout are not drawn.

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/image_frame.h"
#include "geometry/mesh_edges.h"
#include "prep/rules/curve_output.h"
#include "prep/rules/registry.h"

namespace orvin::prep {

using geometry::Vec2;
using geometry::Vec3;

namespace {

constexpr const char* kConverterDoes = "merges it into the entity before (or stops when it comes first)";

// note [mesh pairs]: after 92 (the number of vertices) come the vertices
// (10, 20, 30 each), then 93 (the size of the face list) and the list as
// 90 pairs: each face its number of corners, then their indices. Neither
// count is believed beyond the pairs that follow it. The subdivision level
// (91) smooths the mesh in a reader that draws it so; the edges written are
// those of the faces as given.
void MeshRule(RuleContext& context, const Entity& entity) {
  std::vector<Vec3> vertices;
  std::vector<int64_t> face_list;
  const long vertices_at = entity.Find(92);
  std::size_t i = vertices_at >= 0 ? static_cast<std::size_t>(vertices_at) + 1 : entity.size();
  for (; i < entity.size(); ++i) {
    const int code = entity.code(i);
    const double value = entity.RealOr(code, 0.0, i, i + 1);
    if (code == 10) {
      vertices.push_back(Vec3{value, 0.0, 0.0});
    } else if (code == 20 && !vertices.empty()) {
      vertices.back().y = value;
    } else if (code == 30 && !vertices.empty()) {
      vertices.back().z = value;
    } else {
      break;
    }
  }
  if (i < entity.size() && entity.code(i) == 93) {
    for (++i; i < entity.size() && entity.code(i) == 90; ++i) {
      face_list.push_back(entity.IntOr(90, 0, i, i + 1));
    }
  }
  std::vector<geometry::MeshEdge> edges;
  geometry::FaceListEdges(vertices, face_list, &edges);
  if (edges.empty()) {
    context.report.Note(Rule::kMeshes, entity.first_line(), "MESH without faces", kConverterDoes, "drops it");
    return;
  }
  const bool smoothed = entity.IntOr(91, 0) > 0;
  context.report.Note(Rule::kMeshes, entity.first_line(), smoothed ? "smoothed MESH" : "MESH", kConverterDoes,
                      smoothed ? "writes the edges of its faces as LINEs, without the smoothing"
                               : "writes the edges of its faces as LINEs");
  for (const geometry::MeshEdge& edge : edges) {
    EmitLine(context, entity, 0, entity.size(), vertices[edge.from], vertices[edge.to]);
  }
}

/// The clip vertices (14, 24) after the count (91).
std::vector<Vec2> ClipVertices(const Entity& entity) {
  std::vector<Vec2> clip;
  const long count_at = entity.Find(91);
  if (count_at < 0) return clip;
  for (std::size_t i = static_cast<std::size_t>(count_at) + 1; i < entity.size(); ++i) {
    const int code = entity.code(i);
    const double value = entity.RealOr(code, 0.0, i, i + 1);
    if (code == 14) {
      clip.push_back(Vec2{value, 0.0});
    } else if (code == 24 && !clip.empty()) {
      clip.back().y = value;
    } else if (code != 34) {
      break;
    }
  }
  return clip;
}

// note [image clipping]: an IMAGE is clipped when its clipping state (280)
// is on, or, without one, when its display flags (70) have 4, use the clip
// boundary; a rectangular boundary (71 = 1) is its first two vertices. A
// WIPEOUT is always its clip boundary: that is the area it masks.
void ImageRule(RuleContext& context, const Entity& entity) {
  const bool wipeout = entity.kind() == "WIPEOUT";
  geometry::ImagePlacement image;
  image.insertion = PointOf(entity, 10);
  image.u = PointOf(entity, 11);
  image.v = PointOf(entity, 12);
  image.size = geometry::Xy(PointOf(entity, 13));
  image.clip = ClipVertices(entity);
  if (entity.IntOr(71, 2) == 1 && image.clip.size() > 2) image.clip.resize(2);
  const long flags = entity.IntOr(70, 0);
  image.clipped = wipeout || entity.IntOr(280, (flags & 4) != 0 ? 1 : 0) == 1;
  std::vector<Vec3> loop;
  if (!geometry::ImageFrameLoop(image, &loop)) {
    context.report.NoteWith(Rule::kImageFrames, entity.first_line(),
                            [&] { return std::string(entity.kind()) + " without an area"; }, kConverterDoes,
                            "drops it");
    return;
  }
  context.report.Note(Rule::kImageFrames, entity.first_line(), wipeout ? "WIPEOUT" : "IMAGE", kConverterDoes,
                      wipeout ? "writes its frame as a closed polyline; the area it masks stays open"
                              : "writes its frame as a closed polyline, without the picture");
  EmitPoints(context, entity, Flat(loop), true);
}

}  // namespace

void RegisterMeshAndImageRules(RuleTable& table) {
  table.Add("MESH", MeshRule);
  table.Add("IMAGE", ImageRule);
  table.Add("WIPEOUT", ImageRule);
}

}  // namespace orvin::prep
