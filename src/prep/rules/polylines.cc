// POLYLINE with its VERTEXes and SEQEND, and LWPOLYLINE rewritten as one.

#include "prep/rules/polylines.h"

#include <string>

#include "prep/rules/output_entity.h"
#include "prep/rules/registry.h"

namespace orvin::prep {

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
