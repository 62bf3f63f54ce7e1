/*
 * Cuts each polyline segment into straight pieces of constant width. WidePolylineChords walks the
 * segments and AppendSegment emits the start of each piece, so a segment's end point comes from
 * the next segment or the closing vertex. Output is appended, and existing contents of the vector
 * stay.
 */
#include "geometry/wide_polyline.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace orvin::geometry {
namespace {

// Appends the pieces of the segment that starts at `v` and ends at `to`.
void AppendSegment(const PolylineVertex& v, Vec2 to, double tolerance, double relative,
                   std::vector<WideVertex>* out) {
  const double w0 = v.start_width;
  const double dw = v.end_width - w0;
  if (v.point == to) {
    out->push_back({v.point, w0, w0});
    return;
  }
  BulgeArc arc;
  const bool bulged = ArcFromBulge(v.point, to, v.bulge, &arc);
  // The relative tolerance grows with the arc and can only loosen the absolute one, through the
  // max below.
  const double own = bulged ? relative * ArcSize(arc.radius, arc.sweep) : 0.0;
  const int chords = bulged ? ChordCount(arc.radius, arc.sweep, std::max(tolerance, own)) : 1;
  const int n = std::max(chords, TaperSteps(w0, v.end_width, tolerance));
  for (int k = 0; k < n; ++k) {
    const double t = static_cast<double>(k) / n;
    Vec2 p = v.point;
    // Piece 0 keeps the stored point exactly instead of recomputing it through cos and sin.
    if (k > 0) {
      if (bulged) {
        const double angle = arc.start_angle + arc.sweep * t;
        p = {arc.centre.x + arc.radius * std::cos(angle),
             arc.centre.y + arc.radius * std::sin(angle)};
      } else {
        p = Lerp(v.point, to, t);
      }
    }
    // From width 1 to 3 in 4 pieces the widths are 1.25, 1.75, 2.25 and 2.75.
    const double w = dw == 0.0 ? w0 : w0 + dw * ((static_cast<double>(k) + 0.5) / n);
    out->push_back({p, w, w});
  }
}

}  // namespace

void WidePolylineChords(const std::vector<PolylineVertex>& vertices, bool closed,
                        double tolerance, std::vector<WideVertex>* out, double relative) {
  const std::size_t count = vertices.size();
  if (count == 0) return;
  if (count == 1) {
    out->push_back({vertices[0].point, vertices[0].start_width, vertices[0].end_width});
    return;
  }
  const std::size_t segments = closed ? count : count - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    // The modulo joins the last vertex of a closed polyline to vertex 0.
    AppendSegment(vertices[i], vertices[(i + 1) % count].point, tolerance, relative, out);
  }
  if (!closed) {
    const PolylineVertex& last = vertices.back();
    out->push_back({last.point, last.start_width, last.end_width});
  }
}

}  // namespace orvin::geometry
