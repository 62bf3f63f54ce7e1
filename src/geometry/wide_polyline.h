// Polylines with bulges and per-vertex widths, as LWPOLYLINE and POLYLINE
// store them, cut into straight segments of constant width: the form a
// reader that draws every segment straight, at its start width, shows
// unchanged.
#pragma once

#include <vector>

#include "geometry/arcs.h"
#include "geometry/vec.h"

namespace orvin::geometry {

/// A polyline vertex as stored: the bulge and the widths belong to the
/// segment that starts here. Default widths of the polyline header are the
/// caller's to fill in.
struct PolylineVertex {
  Vec2 point;
  double bulge = 0.0;
  double start_width = 0.0;
  double end_width = 0.0;
};

/// note [wide chords]: appends the vertices of the polyline with every
/// segment straight and of constant width (start_width == end_width on each
/// vertex that starts a segment). A segment from w0 to w1 is cut into
/// n = max(chords, steps) equal pieces, where chords is ChordCount for its arc
/// (1 when straight) and steps is TaperSteps(w0, w1, tolerance); piece k runs
/// from parameter k/n to (k+1)/n of the arc or line and has the width of the
/// taper at its middle, w0 + (w1 - w0) (k + 1/2) / n. A straight segment of
/// constant width passes through unchanged, so the result is its own fixed
/// point. An open polyline ends with its last vertex as given; a closed one
/// has no repeated first vertex. A zero-length segment stays one vertex at
/// its start width. `relative`: note [own size], for each arc.
void WidePolylineChords(const std::vector<PolylineVertex>& vertices, bool closed,
                        double tolerance, std::vector<WideVertex>* out, double relative = 0.0);

}  // namespace orvin::geometry
