// Affine maps of the plane and of space: composition, application, and the
// tests an INSERT needs (is the map a similarity, does it mirror) with its
// decomposition back into an insertion point, scales and a rotation.
#pragma once

#include <optional>

#include "geometry/vec.h"

namespace orvin::geometry {

/// x' = a x + b y + c, y' = d x + e y + f.
struct Affine2 {
  double a = 1.0, b = 0.0, c = 0.0;
  double d = 0.0, e = 1.0, f = 0.0;
};

/// p' = M p + t, with M's columns the images of the unit axes.
struct Affine3 {
  Vec3 x_axis{1.0, 0.0, 0.0};
  Vec3 y_axis{0.0, 1.0, 0.0};
  Vec3 z_axis{0.0, 0.0, 1.0};
  Vec3 origin{};
};

/// `outer` after `inner`: Compose(A, B) applied to p is A(B(p)).
Affine2 Compose(const Affine2& outer, const Affine2& inner);
/// `outer` after `inner`.
Affine3 Compose(const Affine3& outer, const Affine3& inner);

/// The image of a point.
Vec2 Apply(const Affine2& m, Vec2 p);
/// The image of a point.
Vec3 Apply(const Affine3& m, Vec3 p);
/// The image of a direction (translation ignored).
Vec2 ApplyLinear(const Affine2& m, Vec2 v);
/// The image of a direction (translation ignored).
Vec3 ApplyLinear(const Affine3& m, Vec3 v);

/// Translation by `t`.
Affine2 Translation(Vec2 t);
/// Counter-clockwise rotation about the origin.
Affine2 Rotation(double degrees);
/// Scaling along the axes.
Affine2 Scaling(double sx, double sy);

/// Determinant of the linear part (negative when the map mirrors).
double Determinant(const Affine2& m);
/// True when the map mirrors (negative determinant).
bool IsMirror(const Affine2& m);
/// True when both axes keep one common length ratio and stay perpendicular:
/// circles map to circles. Mirrored similarities count.
bool IsSimilarity(const Affine2& m);
/// True when both axis images have the same length (perpendicular or not).
bool HasUniformScale(const Affine2& m);

/// The plane map that a space map induces on z = 0, read in world x and y
/// (the image of (x, y, 0), with z dropped).
Affine2 ProjectXy(const Affine3& m);
/// True when the map keeps z = 0 parallel to the world plane, so that a
/// drawing in z = 0 maps to a drawing seen undistorted from above.
bool KeepsPlane(const Affine3& m);

/// An INSERT's placement: block point (0,0) goes to `point`, then scales
/// along the block axes, then a counter-clockwise rotation.
struct Placement {
  Vec2 point;
  double x_scale = 1.0;
  double y_scale = 1.0;
  double rotation = 0.0;  ///< degrees in [0, 360)
};

/// The placement of a similarity: one positive scale, y_scale negated when the
/// map mirrors (a mirror across the block's x axis, then the rotation).
/// Empty when the map is no similarity.
std::optional<Placement> Decompose(const Affine2& m);

/// The map of an INSERT in its own plane: block `base` to the origin, scaled
/// by (sx, sy, sz), rotated, moved to `point`.
Affine3 InsertMap(Vec3 point, Vec3 base, double sx, double sy, double sz,
                  double rotation_degrees);

}  // namespace orvin::geometry
