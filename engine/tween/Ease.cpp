/*
 * Maps animation progress to eased progress, either by a named formula or by a curve through
 * user-given keys. The named eases share one table for parsing and printing, while Curve sorts its
 * keys once on construction so that evaluation can search them.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "engine/scene/Math.h"

namespace engine::tween {

namespace {

constexpr std::array<std::pair<Ease, std::string_view>, 13> kNames{{
    {Ease::Linear, "Linear"},
    {Ease::InSine, "InSine"},
    {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"},
    {Ease::InQuad, "InQuad"},
    {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},
    {Ease::InCubic, "InCubic"},
    {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"},
    {Ease::InBack, "InBack"},
    {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},
}};

}  // namespace

// Does not clamp t; the formulas run from 0 at t = 0 to 1 at t = 1. Only the Back eases use s,
// which sets how far they overshoot.
float Evaluate(Ease ease, float t, float s) {
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return -0.5f * (std::cos(kPi * t) - 1);
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return -t * (t - 2);
    case Ease::InOutQuad:
      if (t < 0.5f) return 2 * t * t;
      // Both halves meet at 0.5 when t is 0.5.
      return -1 + (4 - 2 * t) * t;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      float u = t - 1;
      return u * u * u + 1;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4 * t * t * t;
      float u = 2 * t - 2;
      return 0.5f * u * u * u + 1;
    }
    case Ease::InBack:
      // Dips below zero first: with s = 1 and t = 0.25 the result is -0.03125.
      return t * t * ((s + 1) * t - s);
    case Ease::OutBack: {
      float u = t - 1;
      return u * u * ((s + 1) * u + s) + 1;
    }
    case Ease::InOutBack: {
      float s2 = s * 1.525f;
      float u = t * 2;
      if (u < 1) return 0.5f * (u * u * ((s2 + 1) * u - s2));
      u -= 2;
      return 0.5f * (u * u * ((s2 + 1) * u + s2) + 2);
    }
  }
  return t;
}

// The match is exact and case-sensitive; an unknown name gives no value.
std::optional<Ease> ParseEase(std::string_view name) {
  for (auto& [e, n] : kNames)
    if (n == name) return e;
  return std::nullopt;
}

std::string_view EaseName(Ease ease) {
  for (auto& [e, n] : kNames)
    if (e == ease) return n;
  return "Linear";
}

// The stable sort keeps keys with equal times in the order given, which makes a deliberate jump
// possible.
Curve::Curve(std::vector<Key> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

Curve Curve::Linear() { return Curve({{0, 0, 1, 1}, {1, 1, 1, 1}}); }

Curve Curve::EaseInOut() { return Curve({{0, 0, 0, 0}, {1, 1, 0, 0}}); }

float Curve::Evaluate(float t) const {
  if (keys_.empty()) return 0;
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  // Finds the first key later than t, so for t between the outer keys the segment is the one
  // starting at or before t. At a duplicated time the last of those keys wins.
  auto hi = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Key& k) { return v < k.time; });
  const Key& k1 = *hi;
  const Key& k0 = *(hi - 1);
  float span = k1.time - k0.time;
  if (span <= 0) return k1.value;
  float u = (t - k0.time) / span;
  float u2 = u * u, u3 = u2 * u;
  float h00 = 2 * u3 - 3 * u2 + 1;
  float h10 = u3 - 2 * u2 + u;
  float h01 = -2 * u3 + 3 * u2;
  float h11 = u3 - u2;
  // Cubic Hermite interpolation; tangents are slopes per unit of time, so they are scaled by the
  // segment's length. EaseInOut at 0.25 gives 0.15625.
  return h00 * k0.value + h10 * span * k0.outTangent + h01 * k1.value + h11 * span * k1.inTangent;
}

}  // namespace engine::tween
