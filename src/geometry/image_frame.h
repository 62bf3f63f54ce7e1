// The frame of a raster IMAGE or a WIPEOUT: its clip boundary, or the whole
// picture when it is not clipped, as a closed loop in world coordinates.
#pragma once

#include <vector>

#include "geometry/vec.h"

namespace orvin::geometry {

/// Where a picture lies and how it is clipped (groups 10, 11, 12, 13, 14).
struct ImagePlacement {
  Vec3 insertion;          ///< 10: the lower left corner of the picture
  Vec3 u;                  ///< 11: one pixel along the picture's bottom edge
  Vec3 v;                  ///< 12: one pixel up its left edge
  Vec2 size;               ///< 13: width and height in pixels
  std::vector<Vec2> clip;  ///< 14: the clip boundary in pixel coordinates
  bool clipped = false;    ///< the clip boundary is in force
};

/// note [image frame]: appends the frame's corners, without repeating the
/// first. Pixel coordinates run right and down from the centre of the top
/// left pixel, so the whole picture spans (-0.5, -0.5) to (width - 0.5,
/// height - 0.5), and pixel (x, y) lies at insertion + (x + 0.5) u +
/// (height - y - 0.5) v. A clip boundary of two vertices is the rectangle
/// they span, of three or more the polygon through them (a last vertex
/// equal to the first closes it and is left out). Unclipped, or with fewer
/// than two clip vertices, the frame is the whole picture. False, and
/// nothing appended, when the frame has no area: u or v zero or parallel,
/// or fewer than three distinct corners.
[[nodiscard]] bool ImageFrameLoop(const ImagePlacement& image, std::vector<Vec3>* out);

}  // namespace orvin::geometry
