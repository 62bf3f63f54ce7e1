/*
 * Places text in two steps: a justified string becomes one run in a local frame plus the map to
 * its plane, and runs then pass through a map to become unmirrored texts. Both steps share the
 * run's frame, with x along the baseline and y towards the capitals. Justification measures the
 * string through TextWidth and TextInk, so centred, right and fitted text is placed by its ink and
 * not by its advance.
 */
#include "geometry/text_layout.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "geometry/angles.h"
#include "geometry/text_width.h"

namespace orvin::geometry {
namespace {

double AngleOf(Vec2 v) { return NormalizeDegrees(Degrees(std::atan2(v.y, v.x))); }

// True when direction `v` reads left to right: towards +x, or, standing
// upright within a ten-billionth, towards +y.
bool ReadsForward(Vec2 v) {
  // The margin grows with the vector's length, so an upright direction whose x is only rounding
  // noise from a 90 degree turn is judged by y at any scale.
  const double tiny = 1e-10 * Length(v);
  if (v.x > tiny) return true;
  if (v.x < -tiny) return false;
  return v.y > 0.0;
}

}  // namespace

JustifiedText JustifyText(const TextPlacement& p, std::string_view text) {
  JustifiedText out;
  int horizontal = p.horizontal;
  // Codes 3 to 5 settle the height of the baseline themselves, so the vertical code is dropped for
  // them.
  int vertical = horizontal >= 3 ? 0 : p.vertical;
  if (horizontal < 0 || horizontal > 5 || vertical < 0 || vertical > 3) horizontal = vertical = 0;
  const double width_factor = p.width_factor > 0.0 ? p.width_factor : 1.0;
  double height = p.height;
  double rotation = p.rotation;
  Vec2 anchor = horizontal == 0 && vertical == 0 ? p.first : p.has_second ? p.second : p.first;
  double width = TextWidth(text, height, width_factor);
  double x = 0.0;
  double y = 0.0;
  if (horizontal == 3 || horizontal == 5) {
    const Vec2 along = (p.has_second ? p.second : p.first) - p.first;
    const double length = Length(along);
    if (length > 0.0 && std::isfinite(length)) {
      rotation = Degrees(std::atan2(along.y, along.x));
      // With the origin midway between the points, a backward or upside-down flip keeps the text
      // between the same two points.
      anchor = Lerp(p.first, p.first + along, 0.5);
      InkSpan ink = TextInk(text, height, 1.0);
      if (horizontal == 3 && ink.right > ink.left) {
        // Ink 4 long between points 10 apart gives 2.5, so a height of 2 becomes 5; the left
        // bearing must grow with it.
        const double scale = length / (ink.right - ink.left);
        height *= scale;
        ink.left *= scale;
      }
      width = TextWidth(text, height, 1.0);
      x = -0.5 * length - ink.left;
    } else {
      anchor = p.first;
    }
  } else {
    const InkSpan ink = TextInk(text, height, width_factor);
    if (horizontal == 1 || horizontal == 4) x = -0.5 * (ink.left + ink.right);
    if (horizontal == 2) x = -ink.right;
    if (horizontal == 4) {
      // The descent and the capitals end up equally far from the point: height 4 and a descent
      // ratio of 0.25 give -1.5, so the text reaches from -2.5 to 2.5.
      y = -0.5 * (1.0 - DescentRatio()) * height;
    } else if (vertical == 1) {
      y = DescentRatio() * height;
    } else if (vertical == 2) {
      y = -0.5 * height;
    } else if (vertical == 3) {
      y = -height;
    }
  }
  const double mirror_x = (p.generation & 2) != 0 ? -1.0 : 1.0;
  const double mirror_y = (p.generation & 4) != 0 ? -1.0 : 1.0;
  out.to_plane = Compose(Compose(Translation(anchor), Rotation(rotation)),
                         Scaling(mirror_x, mirror_y));
  out.run.start = {x, y};
  out.run.width = width;
  out.run.height = height;
  out.run.text.assign(text);
  return out;
}

std::vector<PlacedText> PlaceRuns(const std::vector<TextRun>& runs, const Affine2& to_world) {
  std::vector<PlacedText> placed;
  const Vec2 ex = ApplyLinear(to_world, {1.0, 0.0});
  const Vec2 ey = ApplyLinear(to_world, {0.0, 1.0});
  const double length = Length(ex);
  // Written as a negated test so that a NaN length is rejected too.
  if (!(length > 0.0) || !std::isfinite(length)) return placed;
  // The world height of a unit of the frame's y, across the baseline: negative
  // when the map mirrors.
  const double across = Cross(ex, ey) / length;
  if (!(std::abs(across) > 1e-12 * length) || !std::isfinite(across)) return placed;
  const bool mirrored = across < 0.0;
  // A backward map with ex = (-1, 0) reverses; an upside-down one with ex = (1, 0) does not, and
  // its runs move to the top edge.
  const bool reverse = mirrored && ReadsForward(-ex);
  std::map<int, std::pair<double, double>> lines;  // line -> its left and right ends
  if (reverse) {
    for (const TextRun& run : runs) {
      auto [it, fresh] = lines.try_emplace(run.line, run.start.x, run.start.x + run.width);
      if (!fresh) {
        it->second.first = std::min(it->second.first, run.start.x);
        it->second.second = std::max(it->second.second, run.start.x + run.width);
      }
    }
  }
  placed.reserve(runs.size());
  for (const TextRun& run : runs) {
    PlacedText t;
    Vec2 start = run.start;
    Vec2 direction = ex;
    if (reverse) {
      // Read the other way along the box, from the place the run takes
      // when the line swaps end for end (note [unmirrored runs]).
      const auto& [left, right] = lines[run.line];
      // On a line from 0 to 10, runs starting at 0 and 4 now start at 10 and 6 and read towards
      // smaller x.
      start.x = left + right - run.start.x;
      direction = -ex;
    } else if (mirrored) {
      start.y += run.height;
    }
    t.start = Apply(to_world, start);
    t.height = run.height * std::abs(across);
    t.rotation = AngleOf(direction);
    t.text = run.text;
    placed.push_back(std::move(t));
  }
  return placed;
}

}  // namespace orvin::geometry
