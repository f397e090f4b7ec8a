// Small value types shared by the engine: Vector2, Vector3, Vector4, Color, Rect, with the vector
// helpers scripts and components use (dot products, lengths, normalising).
#pragma once

#include <cmath>

namespace engine {

// Plain groups of doubles that are combined component by component and passed by value. They are
// aggregates with no invariant to keep, and code builds them from brace lists, so the order of the
// fields matters: swapping two would silently change results. Lengths are the square root of a
// vector's dot product with itself. Equality is exact, with no tolerance, so two values that
// differ by a rounding error are unequal.
struct Vector2 {
  double x = 0, y = 0;
  friend Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
  friend Vector2 operator*(Vector2 a, double s) { return {a.x * s, a.y * s}; }
  static double Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  double magnitude() const { return std::sqrt(Dot(*this, *this)); }
  bool operator==(const Vector2&) const = default;
};

struct Vector3 {
  double x = 0, y = 0, z = 0;
  friend Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
  friend Vector3 operator*(Vector3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
  // Multiplies axis by axis, unlike Dot, which sums the products into one number.
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static double Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static Vector3 Cross(Vector3 a, Vector3 b) {
    // Perpendicular to both inputs, and the order matters: (1,0,0) with (0,1,0) gives (0,0,1),
    // while swapping them gives (0,0,-1).
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  // fmin and fmax prefer a number over NaN, so a NaN on one side yields the other side's
  // component.
  static Vector3 Min(Vector3 a, Vector3 b) { return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)}; }
  static Vector3 Max(Vector3 a, Vector3 b) { return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)}; }
  static double Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  double magnitude() const { return std::sqrt(Dot(*this, *this)); }
  // Saves the square root, which is enough when lengths are only compared; the other side of the
  // comparison must then be squared too.
  double sqrMagnitude() const { return Dot(*this, *this); }
  // The unit vector along this one; zero for a vector too short to have a direction.
  Vector3 normalized() const {
    double m = magnitude();
    // (3,0,4) has length 5 and becomes (0.6,0,0.8). The threshold also keeps 1 / m from dividing
    // by zero, and a NaN length fails it and gives zero.
    return m > 1e-5 ? *this * (1 / m) : Vector3{};
  }
  bool operator==(const Vector3&) const = default;
};

struct Vector4 {
  double x = 0, y = 0, z = 0, w = 0;
  friend Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
  friend Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
  friend Vector4 operator*(Vector4 a, double s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
  static double Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  double magnitude() const { return std::sqrt(Dot(*this, *this)); }
  bool operator==(const Vector4&) const = default;
};

struct Color {
  // A default colour is opaque white, not zero like the vectors.
  double r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

struct Rect {
  double x = 0, y = 0, width = 0, height = 0;
  // The left and top-most comparisons include x and y, the far edges are excluded: with x 0 and
  // width 10, 0 is inside and 10 is not, so a point on a shared edge belongs to one of two
  // adjoining rectangles. A width or height of zero or less contains nothing.
  bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  bool operator==(const Rect&) const = default;
};

}  // namespace engine
