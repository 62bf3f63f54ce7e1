// Polylines as the converter must see them, and 3DFACEs with invisible
// edges. The converter draws every polyline segment straight at its start
// width and joins every vertex record, so: bulged segments become chord
// vertices and tapered ones steps of constant width; a 2D polyline in
// object coordinates is brought to the world; polyface and M x N meshes
// become LINEs of their visible edges; a spline-fit polyline loses its
// frame vertices. A polyline that needs none of this passes unchanged.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "geometry/mesh_edges.h"
#include "geometry/ocs.h"
#include "geometry/wide_polyline.h"
#include "prep/rules/curve_output.h"
#include "prep/rules/polylines.h"
#include "prep/rules/registry.h"

namespace orvin::prep {

using geometry::Vec2;
using geometry::Vec3;

namespace {

constexpr long kClosed = 1;
constexpr long kSplineFit = 4;
constexpr long k3dPolyline = 8;
constexpr long kMesh = 16;
constexpr long kNClosed = 32;
constexpr long kPolyface = 64;
constexpr long kFrameVertex = 16;   // vertex flag: spline frame control point
constexpr long kFaceLocation = 64;  // vertex flag: a polyface mesh location

/// One VERTEX part of a polyline entity, as read.
struct VertexPart {
  std::size_t from = 0;
  std::size_t to = 0;
  long flags = 0;
  geometry::PolylineVertex vertex;
  Vec3 point;
};

/// The output polyline being built; apart from the context's scratch,
/// which holds the polyline that EmitPolyline reads.
Entity& Rebuilt() {
  thread_local Entity rebuilt;
  rebuilt.Clear();
  return rebuilt;
}

void EmitMeshEdges(RuleContext& context, const Entity& polyline, std::size_t head_end,
                   const std::vector<Vec3>& points, const std::vector<geometry::MeshEdge>& edges) {
  for (const geometry::MeshEdge& edge : edges) {
    EmitLine(context, polyline, 0, head_end, points[edge.from], points[edge.to]);
  }
}

void EmitPolyface(RuleContext& context, const Entity& polyline, std::size_t head_end,
                  const std::vector<VertexPart>& parts) {
  std::vector<Vec3> points;
  std::vector<geometry::PolyfaceFace> faces;
  for (const VertexPart& part : parts) {
    if ((part.flags & 128) != 0 && (part.flags & kFaceLocation) == 0) {
      geometry::PolyfaceFace face;
      for (int k = 0; k < 4; ++k) {
        face.index[k] = static_cast<int32_t>(polyline.IntOr(71 + k, 0, part.from, part.to));
      }
      faces.push_back(face);
    } else {
      points.push_back(part.point);
    }
  }
  std::vector<geometry::MeshEdge> edges;
  geometry::PolyfaceEdges(points, faces, &edges);
  context.report.Note(Rule::kMeshes, polyline.first_line(), "polyface mesh POLYLINE",
                      "joins all its vertex and face records into one zigzag",
                      "writes a LINE for each visible edge, shared edges once");
  EmitMeshEdges(context, polyline, head_end, points, edges);
}

void EmitGridMesh(RuleContext& context, const Entity& polyline, std::size_t head_end, long flags,
                  const std::vector<VertexPart>& parts) {
  std::vector<Vec3> points;
  points.reserve(parts.size());
  for (const VertexPart& part : parts) points.push_back(part.point);
  const long m = polyline.IntOr(71, 0, 0, head_end);
  const long n = polyline.IntOr(72, 0, 0, head_end);
  std::vector<geometry::MeshEdge> edges;
  // Counts beyond what a vertex list could hold are not believed.
  constexpr long kMaxSide = 1L << 16;
  if (m > 0 && n > 0 && m <= kMaxSide && n <= kMaxSide) {
    geometry::GridMeshEdges(points, static_cast<int>(m), static_cast<int>(n), (flags & kClosed) != 0,
                            (flags & kNClosed) != 0, &edges);
  }
  context.report.Note(Rule::kMeshes, polyline.first_line(), "M x N mesh POLYLINE",
                      "joins its vertices row after row into one zigzag",
                      "writes a LINE for each edge of the grid");
  EmitMeshEdges(context, polyline, head_end, points, edges);
}

/// A world point of a 2D polyline's object coordinates.
Vec2 ToWorld(Vec3 extrusion, bool world, bool down, Vec2 p, double elevation) {
  if (world) return p;
  if (down) return {-p.x, p.y};
  return geometry::Xy(geometry::OcsToWorld(extrusion, geometry::Lift(p, elevation)));
}

}  // namespace

// note [polyline parts]: `polyline` is the output form (POLYLINE head,
// VERTEX parts, SEQEND) that the POLYLINE and LWPOLYLINE rules make; each
// vertex already has its 40 from the head when it had none.
void EmitPolyline(RuleContext& context, const Entity& polyline) {
  const std::size_t head_end = polyline.NextPart(0);
  const long flags = polyline.IntOr(70, 0, 0, head_end);
  // A vertex without its end width takes the head's (41), or, when the
  // head has none either, keeps its start width: no taper is read into it.
  const long head_end_width = polyline.Find(41, 0, head_end);
  std::vector<VertexPart> parts;
  std::size_t seqend = polyline.size();
  for (std::size_t part = head_end; part < polyline.size();) {
    const std::size_t next = polyline.NextPart(part);
    if (polyline.text(part) == "VERTEX") {
      VertexPart v;
      v.from = part;
      v.to = next;
      v.flags = polyline.IntOr(70, 0, part, next);
      v.point = PointOf(polyline, 10, part, next);
      v.vertex.point = geometry::Xy(v.point);
      v.vertex.bulge = polyline.RealOr(42, 0.0, part, next);
      v.vertex.start_width = polyline.RealOr(40, 0.0, part, next);
      const double own_end = head_end_width >= 0
                                 ? polyline.RealOr(41, 0.0, static_cast<std::size_t>(head_end_width),
                                                   head_end)
                                 : v.vertex.start_width;
      v.vertex.end_width = polyline.RealOr(41, own_end, part, next);
      parts.push_back(v);
    } else if (seqend == polyline.size()) {
      seqend = part;
    }
    part = next;
  }
  if ((flags & kPolyface) != 0) return EmitPolyface(context, polyline, head_end, parts);
  if ((flags & kMesh) != 0) return EmitGridMesh(context, polyline, head_end, flags, parts);

  // A spline-fit polyline lists its frame before the fitted vertices;
  // readers draw the fitted ones (unless there are none).
  bool frames = false;
  if ((flags & kSplineFit) != 0) {
    std::vector<VertexPart> fitted;
    for (const VertexPart& v : parts) {
      if ((v.flags & kFrameVertex) == 0) fitted.push_back(v);
    }
    if (!fitted.empty() && fitted.size() != parts.size()) {
      frames = true;
      context.report.Note(Rule::kSplineFrames, polyline.first_line(), "spline-fit POLYLINE",
                          "draws its frame control points as part of the line",
                          "drops the frame vertices (flag 16)");
      parts.swap(fitted);
    }
  }

  const bool closed = (flags & kClosed) != 0;
  const bool flat = (flags & k3dPolyline) == 0;
  const Vec3 extrusion = ExtrusionOf(polyline, 0, head_end);
  const bool world = !flat || geometry::IsWorldExtrusion(extrusion);
  const bool down = !world && geometry::IsDownExtrusion(extrusion);
  std::size_t bulges = 0;
  std::size_t tapers = 0;
  if (flat) {
    const std::size_t segments = closed ? parts.size() : (parts.empty() ? 0 : parts.size() - 1);
    for (std::size_t i = 0; i < segments; ++i) {
      const geometry::PolylineVertex& v = parts[i].vertex;
      if (v.bulge != 0.0) ++bulges;
      if (v.start_width != v.end_width) ++tapers;
    }
  }
  if (!frames && bulges == 0 && tapers == 0 && world) {
    context.out.Emit(polyline);
    return;
  }

  Entity& out = Rebuilt();
  const double elevation = polyline.RealOr(30, 0.0, 0, head_end);
  for (std::size_t i = 0; i < head_end; ++i) {
    if (!world && polyline.code(i) == 30) continue;  // the world z varies along it
    out.Add(polyline.code(i), polyline.text(i), polyline.line(i));
  }
  if (bulges == 0 && tapers == 0 && world) {
    for (const VertexPart& v : parts) out.AddRange(polyline, v.from, v.to);
  } else {
    if (bulges != 0) {
      context.report.Note(Rule::kBulges, polyline.first_line(), "bulged polyline segments",
                          "draws them straight", "writes chord vertices within the chord tolerance",
                          bulges);
    }
    if (tapers != 0) {
      context.report.Note(Rule::kTapers, polyline.first_line(), "tapered polyline segments",
                          "draws them at their start width",
                          "cuts them into steps of constant width", tapers);
    }
    if (!world) {
      context.report.Note(Rule::kExtrusions, polyline.first_line(),
                          "POLYLINE in object coordinates", "reads them as world coordinates",
                          down ? "negates x" : "maps its points to the world");
    }
    std::vector<geometry::PolylineVertex> vertices;
    vertices.reserve(parts.size());
    double size = 0.0;
    for (const VertexPart& v : parts) {
      vertices.push_back(v.vertex);
      size = std::max({size, std::fabs(v.vertex.point.x), std::fabs(v.vertex.point.y)});
    }
    std::vector<geometry::WideVertex> wide;
    geometry::WidePolylineChords(vertices, closed, ChordTolerance(context, size), &wide,
                                 kOwnSizeFloor);
    const std::string layer(polyline.text(1));
    for (const geometry::WideVertex& w : wide) {
      const Vec2 p = ToWorld(extrusion, world, down, w.point, elevation);
      out.Add(0, "VERTEX");
      out.Add(8, layer);
      out.AddReal(10, p.x);
      out.AddReal(20, p.y);
      out.AddReal(40, w.start_width);
      out.AddReal(41, w.end_width);
    }
  }
  if (seqend < polyline.size()) {
    out.AddRange(polyline, seqend, polyline.NextPart(seqend));
  }
  context.out.Emit(out);
}

namespace {

EntityRule basic_face = nullptr;

// note [3dface edges]: bits 1, 2, 4 and 8 of group 70 hide the edges from
// the first corner to the second, the second to the third, the third to the
// fourth and the fourth to the first.
void FaceRule(RuleContext& context, const Entity& entity) {
  const long hidden = entity.IntOr(70, 0) & 15;
  if (hidden == 0) {
    basic_face(context, entity);
    return;
  }
  Vec3 corners[4];
  for (int k = 0; k < 3; ++k) corners[k] = PointOf(entity, 10 + k);
  corners[3] = entity.Find(13) >= 0 ? PointOf(entity, 13) : corners[2];
  context.report.Note(Rule::kFaceEdges, entity.first_line(), "3DFACE with invisible edges",
                      "outlines and fills the whole face", "writes a LINE for each visible edge");
  for (int k = 0; k < 4; ++k) {
    if ((hidden & (1L << k)) != 0) continue;
    const Vec3 a = corners[k];
    const Vec3 b = corners[(k + 1) % 4];
    if (a == b) continue;
    EmitLine(context, entity, 0, entity.size(), a, b);
  }
}

}  // namespace

void RegisterCurveRules(RuleTable& table) {
  basic_face = table.Find("3DFACE");
  table.Add("3DFACE", FaceRule);
  table.WantExtents();
}

}  // namespace orvin::prep
