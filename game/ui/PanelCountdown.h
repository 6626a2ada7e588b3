#pragma once
// The countdown the building and research panels show: a bar that fills linearly from the part
// already done to full, and a whole-second count from the time left down to 0 that calls back at
// every new value and once at the end. Bound to the panel's object, so it stops with the panel.
#include <functional>

#include "engine/tween/Tween.h"

namespace engine {
class SceneObject;
namespace ui {
class Image;
}
}  // namespace engine

namespace ZorviGame {

class PanelCountdown {
 public:
  // Starts over (a running one is stopped first): fill (may be null) from (maxCd - curCd) / maxCd
  // to 1 over curCd seconds, onStep(curCd) at once and at every later value, onEnd at 0.
  void Start(engine::SceneObject* owner, engine::ui::Image* fill, int maxCd, int curCd, std::function<void(int)> onStep,
             std::function<void()> onEnd = {});
  void Stop();
  bool Running() const { return _count.IsActive(); }

 private:
  engine::tween::Tween _count;
  engine::tween::Tween _fill;
};

}  // namespace ZorviGame
