/*
 * Chooses the corners in pixel coordinates, maps them to world coordinates in a separate loop, and
 * appends that loop to `out` only when enough corners remain.
 */
#include "geometry/image_frame.h"

#include <cstddef>

namespace orvin::geometry {

bool ImageFrameLoop(const ImagePlacement& image, std::vector<Vec3>* out) {
  if (Length(Cross(image.u, image.v)) == 0.0) return false;
  std::vector<Vec2> corners;
  const bool use_clip = image.clipped && image.clip.size() >= 2;
  if (use_clip && image.clip.size() > 2) {
    corners = image.clip;
    if (corners.back() == corners.front()) corners.pop_back();
  } else {
    const Vec2 low = use_clip ? image.clip[0] : Vec2{-0.5, -0.5};
    const Vec2 high = use_clip ? image.clip[1] : image.size - Vec2{0.5, 0.5};
    corners = {low, {high.x, low.y}, high, {low.x, high.y}};
  }
  std::vector<Vec3> loop;
  loop.reserve(corners.size());
  for (const Vec2& p : corners) {
    const Vec3 at = image.insertion + (p.x + 0.5) * image.u + (image.size.y - p.y - 0.5) * image.v;
    // Compared after mapping, so pixel corners that land on one world point count once.
    if (loop.empty() || !(loop.back() == at)) loop.push_back(at);
  }
  while (loop.size() > 1 && loop.back() == loop.front()) loop.pop_back();
  // A picture 0 pixels wide yields two points twice each, leaving two corners here.
  if (loop.size() < 3) return false;
  out->insert(out->end(), loop.begin(), loop.end());
  return true;
}

}  // namespace orvin::geometry
