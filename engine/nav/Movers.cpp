/*
 * Moves objects along paths, a bounded step each frame. PathFollower asks FindPath for waypoints
 * when needsPlan_ is set and walks them at maxSpeed, turning with Face; SetDestination,
 * SetGraphMask and Teleport raise that flag rather than plan, so several calls before the next
 * Advance cost one search. CurveMover turns its points into samples_ with the running length in
 * cumulative_, then travels by distance along them, which keeps the speed even however the points
 * are spaced. In both, Update passes the frame's time to Advance.
 */
#include "engine/nav/Movers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace engine::nav {

namespace {

constexpr float kEps = 1e-5f;

std::string Fmt(Vec3 v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
  return buf;
}

float AngleBetween(Quat a, Quat b) {
  // The dot product of unit quaternions is the cosine of half the angle between them: 0.7071 gives
  // 90 degrees. q and -q are the same rotation, hence the absolute value. The min below keeps
  // rounding from leaving d above 1, where acos returns NaN.
  float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  d = std::min(1.0f, d);
  return 2.0f * std::acos(d) * 57.29578f;
}

void Face(SceneObject* o, Vec3 dir, float maxDegrees) {
  // Height is dropped, so walking a slope turns the object without tilting it; a direction
  // straight up or down leaves it as it is.
  Vec3 flat{dir.x, 0, dir.z};
  if (flat.SqrMagnitude() < 1e-8f) return;
  Quat target = Quat::LookRotation(flat.Normalized());
  // What rotation() and SetRotation() do, with the parent's rotation worked out once.
  const SceneObject* parent = o->parent();
  const Quat parentRot = parent ? parent->rotation() : Quat{};
  auto turnTo = [&](Quat world) { o->SetLocalRotation(parent ? parentRot.Inverse() * world : world); };
  if (maxDegrees <= 0) {
    turnTo(target);
    return;
  }
  const Quat cur = parent ? parentRot * o->localRotation() : o->localRotation();
  float angle = AngleBetween(cur, target);
  if (angle <= maxDegrees || angle < 1e-3f) turnTo(target);
  else turnTo(Quat::Slerp(cur, target, maxDegrees / angle));
}

}  // namespace

// ---- PathFollower ---------------------------------------------------------------------------

void PathFollower::SetDestination(Vec3 p) {
  destination_ = p;
  hasDestination_ = true;
  reached_ = false;
  needsPlan_ = true;
}

void PathFollower::ClearDestination() {
  hasDestination_ = false;
  reached_ = false;
  needsPlan_ = false;
  path_.clear();
  next_ = 0;
  velocity_ = {};
  // Says that velocity_ is zero already, so a resting follower's Advance needn't write it again.
  stillSet_ = true;
}

void PathFollower::SetGraphMask(uint32_t mask) {
  if (mask == graphMask) return;
  graphMask = mask;
  if (hasDestination_ && !reached_) needsPlan_ = true;
}

void PathFollower::Teleport(Vec3 p) {
  gameObject()->SetPosition(p);
  if (hasDestination_) {
    reached_ = false;
    needsPlan_ = true;
  }
}

void PathFollower::Plan() {
  needsPlan_ = false;
  next_ = 0;
  SceneObject* o = gameObject();
  Vec3 from = o->position();
  lastResult_ = FindPath(*o->scene(), from, destination_, graphMask, path_);
  if (lastResult_ == PathResult::Partial)
    log::Warning("\"" + o->name() + "\" finds no path from " + Fmt(from) + " to " + Fmt(destination_) +
                 " on graph mask " + std::to_string(graphMask) + "; it walks as near as it can, then straight on");
}

float PathFollower::remainingDistance() const {
  if (!hasDestination_ || reached_) return 0;
  Vec3 at = gameObject()->position();
  if (needsPlan_) return Vec3::Distance(at, destination_);
  float d = 0;
  for (size_t i = static_cast<size_t>(next_); i < path_.size(); ++i) {
    d += Vec3::Distance(at, path_[i]);
    at = path_[i];
  }
  return d;
}

void PathFollower::TurnToward(Vec3 dir, float dt) {
  if (enableRotation) Face(gameObject(), dir, rotationSpeed > 0 ? rotationSpeed * dt : 0);
}

void PathFollower::Advance(float dt) {
  if (!canMove || !hasDestination_ || reached_) {
    if (!stillSet_) velocity_ = {};
    stillSet_ = true;
    return;
  }
  velocity_ = {};
  stillSet_ = false;
  if (needsPlan_) Plan();
  SceneObject* o = gameObject();
  Vec3 pos = o->position();
  const Vec3 start = pos;
  float step = std::max(0.0f, maxSpeed) * dt;
  const int n = static_cast<int>(path_.size());
  Vec3 heading{};
  // One step can pass several waypoints: with a step of 5 and waypoints 3 and then 4 away, it
  // reaches the first and covers 2/4 of the second leg.
  while (next_ < n) {
    Vec3 d = path_[next_] - pos;
    float dist = d.Magnitude();
    if (dist <= step + kEps) {
      pos = path_[next_];
      step -= dist;
      if (dist > kEps) heading = d;
      ++next_;
      continue;
    }
    // kEps lets the subtraction above leave step just below zero, which must not move the object
    // backwards.
    if (step <= 0) break;
    heading = d;
    pos += d * (step / dist);
    step = 0;
    break;
  }
  // An empty path counts as reached too. endReachedDistance applies on the last leg alone, so a
  // path that bends past its destination on the way isn't cut short.
  if (next_ >= n) reached_ = true;
  else if (endReachedDistance > 0 && next_ == n - 1 && Vec3::Distance(pos, destination_) <= endReachedDistance)
    reached_ = true;
  o->SetPosition(pos);
  if (dt > 0) velocity_ = (pos - start) / dt;
  if (heading.SqrMagnitude() > 0) TurnToward(heading, dt);
}

void PathFollower::Update() { Advance(Time::deltaTime()); }

// Reads only the first cache line, which the frame loop has asked for already. A follower standing
// still needs nothing more.
void PathFollower::Prefetch() const {
  if (!canMove || !hasDestination_ || reached_) return;
  __builtin_prefetch(reinterpret_cast<const char*>(this) + 64);
  if (static_cast<size_t>(next_) < path_.size()) __builtin_prefetch(path_.data() + next_);
}

// ---- CurveMover -----------------------------------------------------------------------------

namespace {

// Passes through p1 at t 0 and p2 at t 1; p0 and p3 only shape the bend.
Vec3 CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
  float t2 = t * t, t3 = t2 * t;
  return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
          (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
         0.5f;
}

constexpr int kSamplesPerLeg = 16;

}  // namespace

void CurveMover::SetPoints(std::vector<Vec3> pts) {
  points_ = std::move(pts);
  Rebuild();
  distance_ = 0;
  finished_ = false;
}

void CurveMover::Rebuild() {
  builtLoop_ = loop;
  builtSmooth_ = smooth;
  samples_.clear();
  cumulative_.clear();
  const int n = static_cast<int>(points_.size());
  if (n == 0) return;
  if (n == 1) {
    samples_.push_back(points_[0]);
  } else {
    // Four points make 4 legs in a loop and 3 when open, which is 3 * 16 + 1 = 49 samples if
    // smooth.
    const int legs = loop ? n : n - 1;
    auto at = [&](int i) {
      // The added n keeps a negative index in range: -1 of 4 points gives 3.
      if (loop) return points_[((i % n) + n) % n];
      return points_[std::clamp(i, 0, n - 1)];
    };
    for (int leg = 0; leg < legs; ++leg) {
      for (int s = 0; s < (smooth ? kSamplesPerLeg : 1); ++s) {
        float t = smooth ? static_cast<float>(s) / kSamplesPerLeg : 0.0f;
        samples_.push_back(smooth ? CatmullRom(at(leg - 1), at(leg), at(leg + 1), at(leg + 2), t) : at(leg));
      }
    }
    // Legs add their start but not their end, so the last point is added here; a loop closes on
    // its first.
    samples_.push_back(loop ? points_[0] : points_[n - 1]);
  }
  cumulative_.resize(samples_.size());
  cumulative_[0] = 0;
  for (size_t i = 1; i < samples_.size(); ++i)
    cumulative_[i] = cumulative_[i - 1] + Vec3::Distance(samples_[i - 1], samples_[i]);
}

Vec3 CurveMover::PointAt(float d) const {
  if (samples_.empty()) return gameObject() ? gameObject()->position() : Vec3{};
  float len = length();
  if (samples_.size() == 1 || len <= 0) return samples_[0];
  if (loop) {
    d = std::fmod(d, len);
    if (d < 0) d += len;
  } else {
    d = std::clamp(d, 0.0f, len);
  }
  // Finds the first sample beyond d: with lengths 0, 3, 7 and d 5 that is index 2, and t is (5 -
  // 3) / 4 = 0.5.
  auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), d);
  size_t i = static_cast<size_t>(std::max<std::ptrdiff_t>(1, it - cumulative_.begin()));
  if (i >= samples_.size()) return samples_.back();
  float segLen = cumulative_[i] - cumulative_[i - 1];
  float t = segLen > 0 ? (d - cumulative_[i - 1]) / segLen : 0;
  return Vec3::Lerp(samples_[i - 1], samples_[i], t);
}

float CurveMover::NearestDistance(Vec3 p) const {
  float best = 0, bestD = -1;
  for (size_t i = 0; i + 1 < samples_.size(); ++i) {
    Vec3 a = samples_[i], b = samples_[i + 1];
    Vec3 ab = b - a;
    float l2 = ab.SqrMagnitude();
    // Projects p onto the segment and clamps to its ends; on a zero-length segment t stays 0 to
    // avoid dividing by zero.
    float t = l2 > 0 ? std::clamp(Vec3::Dot(p - a, ab) / l2, 0.0f, 1.0f) : 0;
    float d = (a + ab * t - p).SqrMagnitude();
    if (bestD < 0 || d < bestD) {
      bestD = d;
      best = cumulative_[i] + (cumulative_[i + 1] - cumulative_[i]) * t;
    }
  }
  return best;
}

void CurveMover::Restart() {
  finished_ = false;
  distance_ = (startAtNearest && gameObject() && samples_.size() > 1) ? NearestDistance(gameObject()->position()) : 0;
}

// Enabling again starts over, at the beginning or the nearest point, not where it stopped.
void CurveMover::OnEnable() { Restart(); }

void CurveMover::Advance(float dt) {
  if (loop != builtLoop_ || smooth != builtSmooth_) Rebuild();  // switched after the points were given
  if (samples_.empty() || finished_) return;
  SceneObject* o = gameObject();
  float len = length();
  Vec3 before = o->position();
  distance_ += std::max(0.0f, speed) * dt;
  if (!loop && distance_ >= len) {
    distance_ = len;
    finished_ = true;
  } else if (loop && len > 0) {
    // Carries the overshoot into the next lap: 9.5 + 1 on a length of 10 gives 0.5.
    distance_ = std::fmod(distance_, len);
  }
  Vec3 p = PointAt(distance_);
  o->SetPosition(p);
  if (faceDirection) Face(o, p - before, 0);
}

void CurveMover::Update() { Advance(Time::deltaTime()); }

}  // namespace engine::nav
