/*
 * Turns arcs and polyline bulges into chord vertices and cuts tapered straight segments into steps
 * of constant width. FlattenBulge first recovers the arc with ArcFromBulge; then, as FlattenArc
 * does, it raises the tolerance to a share of ArcSize and asks ChordCount how many equal chords to
 * write. StepTaper takes its count from TaperSteps in a similar way. Results are appended to the
 * caller's vector, and the two segment functions leave out the end point, which the next segment
 * supplies.
 */
#include "geometry/arcs.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/angles.h"

namespace orvin::geometry {

bool ArcFromBulge(Vec2 from, Vec2 to, double bulge, BulgeArc* arc) {
  const Vec2 chord = to - from;
  const double length = Length(chord);
  if (bulge == 0.0 || length == 0.0 || !std::isfinite(bulge)) return false;
  // note [bulge]
  const Vec2 middle = Lerp(from, to, 0.5);
  // A factor of the chord, not a distance: for a chord of length 2 and bulge 0.5 it is 0.375, so
  // the centre lies 0.75 off the middle and the radius is 1.25. Past |bulge| = 1 the sign flips
  // and the centre changes sides.
  const double offset = (1.0 - bulge * bulge) / (4.0 * bulge);
  arc->centre = middle + offset * Perp(chord);
  arc->radius = length * (1.0 + bulge * bulge) / (4.0 * std::fabs(bulge));
  arc->start_angle = std::atan2(from.y - arc->centre.y, from.x - arc->centre.x);
  arc->end_angle = std::atan2(to.y - arc->centre.y, to.x - arc->centre.x);
  arc->sweep = 4.0 * std::atan(bulge);
  // A bulge past 1e154 squares to infinity: no arc that a drawing can hold.
  return std::isfinite(arc->radius) && std::isfinite(arc->centre.x) && std::isfinite(arc->centre.y);
}

double ArcSize(double radius, double sweep) {
  const double angle = std::fabs(sweep);
  // Written as negated tests so that NaN also gives 0.
  if (!(radius > 0.0) || !(angle > 0.0)) return 0.0;
  if (angle > std::numbers::pi) return radius;
  return 2.0 * radius * std::sin(0.5 * angle) / std::numbers::sqrt2;
}

int ChordCount(double radius, double sweep, double tolerance) {
  const double angle = std::fabs(sweep);
  if (!(radius > 0.0) || !(angle > 0.0) || !std::isfinite(angle)) return 1;
  double step = Radians(kMaxChordDegrees);
  if (tolerance > 0.0 && tolerance < radius) {
    // A chord spanning `a` lies r (1 - cos(a / 2)) = 2 r sin^2(a / 4) from
    // the arc at most. Solved with asin: 1 - tolerance / radius rounds to 1
    // for a radius 10^16 times the tolerance (a nearly straight bulge), and
    // acos(1) = 0 would ask for the most chords.
    step = std::min(step, 4.0 * std::asin(std::sqrt(tolerance / (2.0 * radius))));
  } else if (!(tolerance > 0.0)) {
    return std::min(kMaxChords, static_cast<int>(std::ceil(angle / step - 1e-9)));
  }
  // The 1e-9 keeps rounding noise from adding a chord: 90 degrees in 10-degree steps may divide to
  // just over 9 and would otherwise give 10.
  const double count = std::ceil(angle / step - 1e-9);
  // Compared as a double before the cast, since converting a count beyond the range of int is
  // undefined; the negated test also catches NaN.
  if (!(count < static_cast<double>(kMaxChords))) return kMaxChords;
  return std::max(1, static_cast<int>(count));
}

void FlattenArc(Vec2 centre, double radius, double start_angle, double sweep,
                double tolerance, std::vector<Vec2>* out, double relative) {
  tolerance = std::max(tolerance, relative * ArcSize(radius, sweep));
  const int n = ChordCount(radius, sweep, tolerance);
  for (int i = 0; i <= n; ++i) {
    const double angle = start_angle + sweep * (static_cast<double>(i) / n);
    out->push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
  }
}

void FlattenBulge(Vec2 from, Vec2 to, double bulge, double start_width,
                  double end_width, double tolerance, std::vector<WideVertex>* out,
                  double relative) {
  BulgeArc arc;
  if (!ArcFromBulge(from, to, bulge, &arc)) {
    out->push_back({from, start_width, end_width});
    return;
  }
  tolerance = std::max(tolerance, relative * ArcSize(arc.radius, arc.sweep));
  const int n = ChordCount(arc.radius, arc.sweep, tolerance);
  const double dw = end_width - start_width;
  for (int i = 0; i < n; ++i) {
    const double t0 = static_cast<double>(i) / n;
    const double t1 = static_cast<double>(i + 1) / n;
    // The first vertex is copied, not computed from the arc, so neighbouring segments meet at
    // exactly the same point.
    Vec2 p = from;
    if (i > 0) {
      const double angle = arc.start_angle + arc.sweep * t0;
      p = {arc.centre.x + arc.radius * std::cos(angle),
           arc.centre.y + arc.radius * std::sin(angle)};
    }
    out->push_back({p, start_width + dw * t0, i + 1 == n ? end_width : start_width + dw * t1});
  }
}

int TaperSteps(double start_width, double end_width, double tolerance) {
  const double dw = std::fabs(end_width - start_width);
  if (dw == 0.0 || !std::isfinite(dw)) return 1;
  if (!(tolerance > 0.0)) return kMaxTaperSteps;
  // A step of constant middle width is off by dw / (2 n) in width, that is
  // dw / (4 n) on each edge.
  const double count = std::ceil(dw / (4.0 * tolerance) - 1e-9);
  if (!(count < kMaxTaperSteps)) return kMaxTaperSteps;
  return std::max(1, static_cast<int>(count));
}

void StepTaper(Vec2 from, Vec2 to, double start_width, double end_width,
               double tolerance, std::vector<WideVertex>* out) {
  const int n = TaperSteps(start_width, end_width, tolerance);
  const double dw = end_width - start_width;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / n;
    // The width at the step's middle: a taper from 0 to 4 in 4 steps gives 0.5, 1.5, 2.5 and 3.5.
    const double w = start_width + dw * ((static_cast<double>(i) + 0.5) / n);
    out->push_back({i == 0 ? from : Lerp(from, to, t), w, w});
  }
}

}  // namespace orvin::geometry
