/*
 * Builds, combines and takes apart the rotations of Quat. Euler, AngleAxis and LookRotation make
 * unit quaternions, the two products chain them or turn a vector, and EulerAngles undoes Euler.
 * Degrees are turned into radians on the way in and back on the way out.
 */
#include "engine/scene/Math.h"

#include <algorithm>

namespace engine {

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

// Brings an angle into [0, 360): -30 gives 330 and 725 gives 5.
float WrapDegrees(float d) {
  d = std::fmod(d, 360.0f);
  if (d < 0) d += 360.0f;
  // A tiny negative value plus 360 can round to exactly 360.
  if (d >= 360.0f) d -= 360.0f;
  return d;
}

}  // namespace

Quat Quat::Euler(Vec3 degrees) {
  const float hx = degrees.x * kDegToRad * 0.5f;
  const float hy = degrees.y * kDegToRad * 0.5f;
  const float hz = degrees.z * kDegToRad * 0.5f;
  const Quat qx{std::sin(hx), 0, 0, std::cos(hx)};
  const Quat qy{0, std::sin(hy), 0, std::cos(hy)};
  const Quat qz{0, 0, std::sin(hz), std::cos(hz)};
  // The rightmost factor acts first. EulerAngles() takes apart exactly this order, so the two must
  // change together.
  return qy * qx * qz;
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  Vec3 a = axis.Normalized();
  // Normalized() gives zero for an axis too short to have a direction.
  if (a.SqrMagnitude() == 0) return Identity();
  const float h = degrees * kDegToRad * 0.5f;
  const float s = std::sin(h);
  return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.Normalized();
  if (f.SqrMagnitude() == 0) return Identity();
  Vec3 r = Vec3::Cross(up, f);
  if (r.SqrMagnitude() < 1e-12f) {
    // Looking along `up`: any right-hand side perpendicular to the view will do.
    Vec3 alt = std::fabs(f.z) < 0.9f ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
    r = Vec3::Cross(alt, f);
  }
  r = r.Normalized();
  const Vec3 u = Vec3::Cross(f, r);
  // Rotation matrix with columns right, up, forward.
  const float m00 = r.x, m01 = u.x, m02 = f.x;
  const float m10 = r.y, m11 = u.y, m12 = f.y;
  const float m20 = r.z, m21 = u.z, m22 = f.z;
  Quat q;
  const float trace = m00 + m11 + m22;
  // Each branch first finds one component as s / 4 and divides by s for the rest, so it picks one
  // well away from zero. A half turn about y has m11 = 1 and a trace of -1, so s is 4 and y is 1.
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  if (dot < 0) {  // take the short way round
    b = {-b.x, -b.y, -b.z, -b.w};
    dot = -dot;
  }
  // Within about 3.6 degrees of rotation sinTheta nears zero, so a straight blend, normalized
  // again, replaces the division.
  if (dot > 0.9995f) {
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                a.w + (b.w - a.w) * t}.Normalized();
  }
  const float theta = std::acos(std::min(dot, 1.0f));
  const float sinTheta = std::sin(theta);
  const float wa = std::sin((1 - t) * theta) / sinTheta;
  const float wb = std::sin(t * theta) / sinTheta;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

Vec3 Quat::EulerAngles() const {
  // Inverse of Euler(): R = Ry * Rx * Rz.
  const float r12 = 2 * (y * z - w * x);
  // Rounding can push the value just past 1, where asin gives NaN.
  const float sinPitch = std::clamp(-r12, -1.0f, 1.0f);
  float ex, ey, ez;
  if (std::fabs(sinPitch) < 0.99999f) {
    ex = std::asin(sinPitch);
    ey = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y));
    ez = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z));
  } else {
    // Gimbal lock: put all of the yaw-roll freedom into yaw.
    ex = sinPitch > 0 ? 1.57079632679f : -1.57079632679f;
    // At pitch 90 only yaw minus roll shows: Euler(90, 30, 10) comes back as about (90, 20, 0),
    // the same rotation.
    ey = std::atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z));
    ez = 0;
  }
  return {WrapDegrees(ex * kRadToDeg), WrapDegrees(ey * kRadToDeg), WrapDegrees(ez * kRadToDeg)};
}

Quat Quat::operator*(Quat o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y,
          w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w,
          w * o.w - x * o.x - y * o.y - z * o.z};
}

// Gives q * v * inverse(q) with two cross products; this holds only for a unit quaternion.
Vec3 Quat::operator*(Vec3 v) const {
  const Vec3 u{x, y, z};
  const Vec3 t = Vec3::Cross(u, v) * 2.0f;
  return v + t * w + Vec3::Cross(u, t);
}

}  // namespace engine
