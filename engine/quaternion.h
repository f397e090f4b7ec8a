// engine::Quaternion: a rotation. Euler angles are degrees applied about z, then x, then y (the
// convention of `Transform::localEulerAngles`); eulerAngles gives each angle in [0, 360).
// Plain value; any thread.
#pragma once

#include "engine/vector.h"

namespace engine {

struct Quaternion {
  double x = 0, y = 0, z = 0, w = 1;

  static Quaternion identity() { return {}; }
  static Quaternion Euler(Vector3 degrees);
  static Quaternion Euler(double x, double y, double z) { return Euler(Vector3{x, y, z}); }
  // A rotation of `degrees` about `axis` (identity for a zero axis).
  static Quaternion AngleAxis(double degrees, Vector3 axis);
  static double Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // The angle in degrees between two rotations.
  static double Angle(const Quaternion& a, const Quaternion& b);
  static Quaternion Inverse(const Quaternion& q);

  Vector3 eulerAngles() const;
  Quaternion normalized() const;

  // a then b applied to a vector is b * a: (a * b) * v rotates by b first.
  friend Quaternion operator*(const Quaternion& a, const Quaternion& b);
  friend Vector3 operator*(const Quaternion& q, const Vector3& v);
  bool operator==(const Quaternion&) const = default;
};

}  // namespace engine
