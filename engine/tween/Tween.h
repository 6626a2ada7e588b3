#pragma once
// Tweens and sequences. (Being written: the tween engineer extends this file.)
namespace engine {

// Advances every live tween; the current engine owns one.
class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  void Update(float scaledDt, float unscaledDt);
  void KillAll(bool complete = false);
};

}  // namespace engine
