// POLYLINE with its VERTEXes and SEQEND, and LWPOLYLINE rewritten as one;
// then polylines as the converter must see them. The converter draws every
// polyline segment straight at its start width and joins every vertex
// record, so: bulged segments become chord vertices and tapered ones steps
// of constant width; a 2D polyline in object coordinates is brought to the
// world; polyface and M x N meshes become LINEs of their visible edges; a
// spline-fit polyline loses its frame vertices. A polyline that needs none
// of this passes unchanged.

#include "prep/rules/polylines.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "geometry/mesh_edges.h"
#include "geometry/ocs.h"
#include "geometry/wide_polyline.h"
#include "prep/rules/curve_output.h"
#include "prep/rules/output_entity.h"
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

/// The VERTEX parts of `polyline`; `*seqend` the index of its SEQEND (size() when none).
std::vector<VertexPart> ReadVertices(const Entity& polyline, std::size_t head_end, std::size_t* seqend) {
  // A vertex without its end width takes the head's (41), or, when the
  // head has none either, keeps its start width: no taper is read into it.
  const long head_end_width = polyline.Find(41, 0, head_end);
  std::vector<VertexPart> parts;
  *seqend = polyline.size();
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
    } else if (*seqend == polyline.size()) {
      *seqend = part;
    }
    part = next;
  }
  return parts;
}

/// A spline-fit polyline lists its frame before the fitted vertices;
/// readers draw the fitted ones (unless there are none). True when frame
/// vertices were dropped from `parts`.
bool DropFrames(RuleContext& context, const Entity& polyline, std::vector<VertexPart>* parts) {
  std::vector<VertexPart> fitted;
  for (const VertexPart& v : *parts) {
    if ((v.flags & kFrameVertex) == 0) fitted.push_back(v);
  }
  if (fitted.empty() || fitted.size() == parts->size()) return false;
  context.report.Note(Rule::kSplineFrames, polyline.first_line(), "spline-fit POLYLINE",
                      "draws its frame control points as part of the line",
                      "drops the frame vertices (flag 16)");
  parts->swap(fitted);
  return true;
}

/// What a polyline needs from the rules: its segments with bulges and
/// tapers, and whether its points are world ones.
struct PolylineShape {
  bool closed = false;
  bool world = true;  // its points are world coordinates
  bool down = false;  // extrusion (0,0,-1)
  Vec3 extrusion;
  std::size_t bulges = 0;
  std::size_t tapers = 0;
  [[nodiscard]] bool straight() const { return bulges == 0 && tapers == 0; }
};

PolylineShape ShapeOf(const Entity& polyline, std::size_t head_end, long flags,
                      const std::vector<VertexPart>& parts) {
  PolylineShape shape;
  shape.closed = (flags & kClosed) != 0;
  const bool flat = (flags & k3dPolyline) == 0;
  shape.extrusion = ExtrusionOf(polyline, 0, head_end);
  shape.world = !flat || geometry::IsWorldExtrusion(shape.extrusion);
  shape.down = !shape.world && geometry::IsDownExtrusion(shape.extrusion);
  if (!flat) return shape;
  const std::size_t segments = shape.closed ? parts.size() : (parts.empty() ? 0 : parts.size() - 1);
  for (std::size_t i = 0; i < segments; ++i) {
    const geometry::PolylineVertex& v = parts[i].vertex;
    if (v.bulge != 0.0) ++shape.bulges;
    if (v.start_width != v.end_width) ++shape.tapers;
  }
  return shape;
}

void NoteShape(RuleContext& context, const Entity& polyline, const PolylineShape& shape) {
  if (shape.bulges != 0) {
    context.report.Note(Rule::kBulges, polyline.first_line(), "bulged polyline segments",
                        "draws them straight", "writes chord vertices within the chord tolerance",
                        shape.bulges);
  }
  if (shape.tapers != 0) {
    context.report.Note(Rule::kTapers, polyline.first_line(), "tapered polyline segments",
                        "draws them at their start width",
                        "cuts them into steps of constant width", shape.tapers);
  }
  if (!shape.world) {
    context.report.Note(Rule::kExtrusions, polyline.first_line(),
                        "POLYLINE in object coordinates", "reads them as world coordinates",
                        shape.down ? "negates x" : "maps its points to the world");
  }
}

/// Appends the vertices of the chords and width steps of `parts`, in world coordinates.
void AddChordVertices(RuleContext& context, const Entity& polyline, const std::vector<VertexPart>& parts,
                      const PolylineShape& shape, double elevation, Entity& out) {
  std::vector<geometry::PolylineVertex> vertices;
  vertices.reserve(parts.size());
  double size = 0.0;
  for (const VertexPart& v : parts) {
    vertices.push_back(v.vertex);
    size = std::max({size, std::fabs(v.vertex.point.x), std::fabs(v.vertex.point.y)});
  }
  std::vector<geometry::WideVertex> wide;
  geometry::WidePolylineChords(vertices, shape.closed, ChordTolerance(context, size), &wide,
                               kOwnSizeFloor);
  const std::string layer(polyline.text(1));
  for (const geometry::WideVertex& w : wide) {
    const Vec2 p = ToWorld(shape.extrusion, shape.world, shape.down, w.point, elevation);
    out.Add(0, "VERTEX");
    out.Add(8, layer);
    out.AddReal(10, p.x);
    out.AddReal(20, p.y);
    out.AddReal(40, w.start_width);
    out.AddReal(41, w.end_width);
  }
}

}  // namespace

// note [polyline parts]: `polyline` is the output form (POLYLINE head,
// VERTEX parts, SEQEND) that the POLYLINE and LWPOLYLINE rules make; each
// vertex already has its 40 from the head when it had none.
void EmitPolyline(RuleContext& context, const Entity& polyline) {
  const std::size_t head_end = polyline.NextPart(0);
  const long flags = polyline.IntOr(70, 0, 0, head_end);
  std::size_t seqend;
  std::vector<VertexPart> parts = ReadVertices(polyline, head_end, &seqend);
  if ((flags & kPolyface) != 0) return EmitPolyface(context, polyline, head_end, parts);
  if ((flags & kMesh) != 0) return EmitGridMesh(context, polyline, head_end, flags, parts);
  const bool frames = (flags & kSplineFit) != 0 && DropFrames(context, polyline, &parts);
  const PolylineShape shape = ShapeOf(polyline, head_end, flags, parts);
  if (!frames && shape.straight() && shape.world) {
    context.out.Emit(polyline);
    return;
  }
  Entity& out = context.state.rebuilt;
  out.Clear();
  const double elevation = polyline.RealOr(30, 0.0, 0, head_end);
  for (std::size_t i = 0; i < head_end; ++i) {
    if (!shape.world && polyline.code(i) == 30) continue;  // the world z varies along it
    out.Add(polyline.code(i), polyline.text(i), polyline.line(i));
  }
  if (shape.straight() && shape.world) {
    for (const VertexPart& v : parts) out.AddRange(polyline, v.from, v.to);
  } else {
    NoteShape(context, polyline, shape);
    AddChordVertices(context, polyline, parts, shape, elevation, out);
  }
  if (seqend < polyline.size()) {
    out.AddRange(polyline, seqend, polyline.NextPart(seqend));
  }
  context.out.Emit(out);
}

namespace {

// note [vertex widths]: the converter keeps the last 40 read for a vertex that
// has none, where DXF means the polyline's default start width; each vertex
// therefore gets its 40 from the polyline when it lacks one.
void PolylineRule(RuleContext& context, const Entity& entity) {
  Entity& out = context.scratch;
  out.Clear();
  const std::size_t head_end = entity.NextPart(0);
  const bool layer = StartOutput(out, "POLYLINE", entity, 0, head_end);
  // A copy of its own, since out keeps growing while the vertices and the SEQEND still need this
  // layer.
  const std::string polyline_layer(out.text(1));
  int values = AddDefaults(out, 2, {{66, "1"}, {70, "0"}});
  NoteDefaults(context, entity, 0, layer, values);
  // Looked up in the head only, so that a vertex's 40 is not taken for the default. With 40/2.5 in
  // the head, a vertex without a 40 gets 2.5 and one with 40/1 keeps 1.
  const std::string width(entity.TextOr(40, "0", 0, head_end));
  bool seqend = false;
  for (std::size_t part = head_end; part < entity.size();) {
    const std::size_t next = entity.NextPart(part);
    if (entity.text(part) == "VERTEX") {
      const std::size_t start = out.size();
      const bool vertex_layer = StartOutput(out, "VERTEX", entity, part, next, polyline_layer);
      // The vertex's own pairs begin at start + 2, after its keyword and layer. A search from an
      // earlier index would find the 10 of the head or of a previous vertex and add nothing.
      const int vertex_values = AddDefaults(out, start + 2, {{10, "0"}, {20, "0"}});
      const int vertex_width = AddDefaults(out, start + 2, {{40, width.c_str()}});
      NoteDefaults(context, entity, part, vertex_layer, vertex_values + vertex_width);
    } else {  // SEQEND: exactly one layer pair
      seqend = true;
      const long own = entity.Find(8, part + 1, next);
      out.Add(0, "SEQEND", entity.line(part));
      out.Add(8, own >= 0 ? entity.text(static_cast<std::size_t>(own)) : std::string_view(polyline_layer));
      // The count includes the keyword: 2 pairs with a layer, 1 without. A SEQEND with a layer and
      // a handle has 3 and is noted here; one with only a handle has 2 where 1 is expected, so it
      // is noted here and not as lacking a layer.
      if (next - part != (own >= 0 ? 2u : 1u)) {
        context.report.Note(Rule::kSeqend, entity.line(part), "SEQEND with pairs other than one layer",
                            "stops with a syntax error at the second pair", "keeps only its layer");
      } else if (own < 0) {
        context.report.Note(Rule::kSeqend, entity.line(part), "SEQEND without a layer",
                            "keeps the text of the pair before", "writes the polyline's layer");
      }
    }
    part = next;
  }
  // EmitPolyline takes an entity that ends in a SEQEND, so one is added when the source ran out
  // before it.
  if (!seqend) {
    context.report.Note(Rule::kSeqend, entity.first_line(), "POLYLINE without SEQEND",
                        "stops with a syntax error", "supplies the SEQEND");
    out.Add(0, "SEQEND");
    out.Add(8, polyline_layer);
  }
  EmitPolyline(context, out);
}

// LWPOLYLINE: flags (closed, linetype generation), constant width 43,
// elevation 38, then per vertex 10, 20 and the optional 40, 41, 42.
void LwpolylineRule(RuleContext& context, const Entity& entity) {
  context.report.Note(Rule::kLwpolylines, entity.first_line(), "LWPOLYLINE",
                      "merges it into the entity before (or stops when it comes first)",
                      "writes a POLYLINE with its vertices");
  Entity& out = context.scratch;
  out.Clear();
  // A missing layer and an empty one both come out empty here, and both become layer 0.
  const std::string_view own_layer = entity.TextOr(8, "");
  const std::string polyline_layer(own_layer.empty() ? std::string_view("0") : own_layer);
  out.Add(0, "POLYLINE", entity.first_line());
  out.Add(8, polyline_layer);
  NoteDefaults(context, entity, 0, own_layer.empty(), 0);
  for (std::size_t i = 1; i < entity.size(); ++i) {
    const int code = entity.code(i);
    // Linetype, color, thickness and extrusion carry over to the head. The other pairs are either
    // rewritten below or left out.
    if (code == 6 || code == 62 || code == 39 || (code >= 210 && code <= 230)) out.Add(code, entity.text(i), entity.line(i));
  }
  const std::string_view elevation = entity.TextOr(38, "");
  const std::string_view constant = entity.TextOr(43, "0");
  out.Add(66, "1");
  out.Add(10, "0");
  out.Add(20, "0");
  if (!elevation.empty()) out.Add(30, elevation);
  // The mask 129 keeps the two flags that mean the same in a POLYLINE: 70/129 stays 129, while
  // 70/5 becomes 1.
  out.AddInt(70, entity.IntOr(70, 0) & (1 | 128));
  // The constant width serves twice, as the head's default widths and as the fallback of each
  // vertex without its own 40 or 41.
  out.Add(40, constant);
  out.Add(41, constant);
  // Each 10 starts a vertex; its 20, 40, 41 and 42 follow until the next 10.
  for (std::size_t i = 1; i < entity.size(); ++i) {
    if (entity.code(i) != 10) continue;
    // The range [i, end) keeps the lookups below inside one vertex, so a missing 20 becomes 0 and
    // is not borrowed from the next vertex.
    std::size_t end = i + 1;
    while (end < entity.size() && entity.code(end) != 10) ++end;
    out.Add(0, "VERTEX", entity.line(i));
    out.Add(8, polyline_layer);
    out.Add(10, entity.text(i), entity.line(i));
    out.Add(20, entity.TextOr(20, "0", i, end));
    if (!elevation.empty()) out.Add(30, elevation);
    out.Add(40, entity.TextOr(40, constant, i, end));
    out.Add(41, entity.TextOr(41, constant, i, end));
    const long bulge = entity.Find(42, i, end);
    if (bulge >= 0) out.Add(42, entity.text(static_cast<std::size_t>(bulge)));
    // The loop's ++i then lands on the next 10: for a vertex at 5 and the next at 9, end is 9, i
    // becomes 8 and the loop goes on at 9.
    i = end - 1;
  }
  out.Add(0, "SEQEND");
  out.Add(8, polyline_layer);
  EmitPolyline(context, out);
}

// PolylineRule handles the VERTEX and SEQEND parts inside its own entity, so these kinds come here
// only when they stand alone. Nothing is emitted, which is what drops them.
void StrayRule(RuleContext& context, const Entity& entity) {
  const bool seqend = entity.kind() == "SEQEND";
  context.report.Note(seqend ? Rule::kSeqend : Rule::kUnknownEntities, entity.first_line(),
                      std::string(entity.kind()) + " outside a POLYLINE",
                      "stops with a syntax error", "drops it");
}

}  // namespace

void RegisterPolylineRules(RuleTable& table) {
  table.Add("POLYLINE", PolylineRule);
  table.Add("LWPOLYLINE", LwpolylineRule);
  table.Add("VERTEX", StrayRule);
  table.Add("SEQEND", StrayRule);
}

}  // namespace orvin::prep
