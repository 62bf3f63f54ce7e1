// Plain 2D and 3D vectors of doubles for the curve and transform functions.
// Value types with the usual arithmetic; nothing here allocates or rounds to
// 32 bits (the record writer decides where values become float).
#pragma once

#include <cmath>

namespace orvin::geometry {

/// A point or direction in the plane.
struct Vec2 {
  double x = 0.0;
  double y = 0.0;
};

/// A point or direction in space.
struct Vec3 {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vec2 operator-(Vec2 a) { return {-a.x, -a.y}; }
constexpr Vec2 operator*(double s, Vec2 a) { return {s * a.x, s * a.y}; }
constexpr Vec2 operator*(Vec2 a, double s) { return {s * a.x, s * a.y}; }
constexpr bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }

constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
constexpr Vec3 operator*(double s, Vec3 a) { return {s * a.x, s * a.y, s * a.z}; }
constexpr Vec3 operator*(Vec3 a, double s) { return {s * a.x, s * a.y, s * a.z}; }
constexpr bool operator==(Vec3 a, Vec3 b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

/// Dot product.
constexpr double Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
/// z component of the cross product (positive when b is counter-clockwise of a).
constexpr double Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
/// `a` turned a quarter counter-clockwise.
constexpr Vec2 Perp(Vec2 a) { return {-a.y, a.x}; }
/// Euclidean length.
inline double Length(Vec2 a) { return std::hypot(a.x, a.y); }
/// Distance between two points.
inline double Distance(Vec2 a, Vec2 b) { return Length(b - a); }
/// Linear interpolation: `a` at 0, `b` at 1.
constexpr Vec2 Lerp(Vec2 a, Vec2 b, double t) { return a + t * (b - a); }

/// Dot product.
constexpr double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
/// Cross product.
constexpr Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
/// Euclidean length.
inline double Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
/// Distance between two points.
inline double Distance(Vec3 a, Vec3 b) { return Length(b - a); }
/// `a` scaled to length 1; the zero vector stays zero.
inline Vec3 Normalized(Vec3 a) {
  const double length = Length(a);
  return length > 0.0 ? (1.0 / length) * a : a;
}
/// The x and y of a point in space.
constexpr Vec2 Xy(Vec3 a) { return {a.x, a.y}; }
/// A plane point lifted to z = `z`.
constexpr Vec3 Lift(Vec2 a, double z = 0.0) { return {a.x, a.y, z}; }

}  // namespace orvin::geometry
