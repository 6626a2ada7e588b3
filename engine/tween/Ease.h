#pragma once
// Easing curves: the standard Penner shapes and keyframed curves authored in content.
#include <optional>
#include <string_view>
#include <vector>

namespace engine::tween {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InBack, OutBack, InOutBack,
};

// Back eases overshoot by about 10% with this constant.
inline constexpr float kBackOvershoot = 1.70158f;

// The eased fraction for t in [0, 1]; 0 maps to 0 and 1 to 1 for every ease.
// `overshoot` only shapes the back eases.
float Evaluate(Ease ease, float t, float overshoot = kBackOvershoot);

// "OutQuad" <-> Ease::OutQuad, for eases named in trees and layouts (case-sensitive).
std::optional<Ease> ParseEase(std::string_view name);
std::string_view EaseName(Ease ease);

// A keyframed curve (cubic Hermite between keys, flat outside the first and last key).
// Used as a custom ease: time and value both run over [0, 1] in the usual case.
class Curve {
 public:
  struct Key {
    float time = 0, value = 0;
    float inTangent = 0, outTangent = 0;  // slopes (value per time) on each side of the key
  };
  Curve() = default;
  explicit Curve(std::vector<Key> keys);  // sorted by time here
  static Curve Linear();     // (0,0) -> (1,1), straight
  static Curve EaseInOut();  // (0,0) -> (1,1), flat at both ends

  float Evaluate(float t) const;  // 0 for a curve without keys
  const std::vector<Key>& keys() const { return keys_; }

 private:
  std::vector<Key> keys_;
};

}  // namespace engine::tween
