/*
 * Rotation arithmetic on x, y, z, w quaternions, with conversion to and from Euler degrees. Euler
 * composes three AngleAxis turns, and eulerAngles undoes that by reading the angles from rotation
 * matrix entries. A zero axis or zero quaternion yields identity instead of a division by zero.
 */
#include "engine/quaternion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr double kRad = std::numbers::pi / 180;

// An angle in degrees brought into [0, 360), with values a rounding error below 360 as 0.
double Wrap360(double degrees) {
  // fmod keeps the sign of its input, so -90 stays -90 and becomes 270 below.
  double d = std::fmod(degrees, 360.0);
  if (d < 0) d += 360;
  return d >= 360 - 1e-9 ? 0 : d;
}

}  // namespace

Quaternion operator*(const Quaternion& a, const Quaternion& b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vector3 operator*(const Quaternion& q, const Vector3& v) {
  // Expands q * v * inverse(q) into two cross products. This holds only for a unit q, which is not
  // normalised here.
  Vector3 u{q.x, q.y, q.z};
  Vector3 t = Vector3::Cross(u, v) * 2;
  return v + t * q.w + Vector3::Cross(u, t);
}

Quaternion Quaternion::AngleAxis(double degrees, Vector3 axis) {
  Vector3 n = axis.normalized();
  if (n == Vector3{}) return identity();
  double h = degrees * kRad / 2, s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::Euler(Vector3 d) {
  return AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1});
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
  double n = Dot(q, q);
  if (n == 0) return identity();
  // Dividing by the squared length makes this a true inverse for non-unit quaternions too.
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::normalized() const {
  double n = std::sqrt(Dot(*this, *this));
  return n > 0 ? Quaternion{x / n, y / n, z / n, w / n} : identity();
}

double Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  // q and -q are the same rotation, hence the absolute value; the cap keeps rounding from pushing
  // acos out of its domain.
  double d = std::min(std::abs(Dot(a.normalized(), b.normalized())), 1.0);
  return 2 * std::acos(d) / kRad;
}

Vector3 Quaternion::eulerAngles() const {
  Quaternion q = normalized();
  // The rotation matrix entries the z-x-y order needs.
  double m02 = 2 * (q.x * q.z + q.w * q.y), m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
  double m10 = 2 * (q.x * q.y + q.w * q.z), m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
  double m12 = 2 * (q.y * q.z - q.w * q.x);
  double m00 = 1 - 2 * (q.y * q.y + q.z * q.z), m20 = 2 * (q.x * q.z - q.w * q.y);
  double sx = std::clamp(-m12, -1.0, 1.0);
  double ex = std::asin(sx), ey, ez;
  if (std::abs(sx) < 1 - 1e-9) {
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {  // looking straight up or down: z folds into y
    // With x at 90 or -90 the entries used above vanish, and y and z turn about one line. Euler
    // (90, 30, 10) comes back as (90, 20, 0), the same rotation.
    ey = std::atan2(-m20, m00);
    ez = 0;
  }
  return {Wrap360(ex / kRad), Wrap360(ey / kRad), Wrap360(ez / kRad)};
}

}  // namespace engine
