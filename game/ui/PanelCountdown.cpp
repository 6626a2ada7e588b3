/*
 * Runs two linear tweens of equal length side by side, one for the bar and one for the seconds,
 * and keeps both handles so that a restart or Stop ends them together.
 */
#include "game/ui/PanelCountdown.h"

#include <algorithm>
#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/UITween.h"

namespace ZorviGame {

void PanelCountdown::Start(engine::SceneObject* owner, engine::ui::Image* fill, int maxCd, int curCd,
                           std::function<void(int)> onStep, std::function<void()> onEnd) {
  Stop();
  const int left = std::max(curCd, 0);
  const float seconds = static_cast<float>(left);
  if (fill) {
    // With maxCd 60 and curCd 45 the bar starts at 15 / 60 = 0.25; a maxCd of 0 shows it full.
    fill->fillAmount = maxCd > 0 ? std::clamp(static_cast<float>(maxCd - left) / static_cast<float>(maxCd), 0.0f, 1.0f)
                                 : 1.0f;
    _fill = engine::ui::DOFillAmount(fill, 1, seconds).SetEase(engine::tween::Ease::Linear);
  }
  if (onStep) onStep(left);
  auto counter = std::make_shared<int>(left);
  _count = engine::tween::To([counter] { return *counter; },
                             [counter, onStep](int v) {
                               // The tween can deliver the same whole number repeatedly; the
                               // shared counter holds the last one reported, which keeps onStep to
                               // changes.
                               if (v == *counter) return;
                               *counter = v;
                               if (onStep) onStep(v);
                             },
                             0, seconds)
               .SetEase(engine::tween::Ease::Linear)
               .SetTarget(owner)
               .OnComplete([onEnd] {
                 if (onEnd) onEnd();
               });
}

void PanelCountdown::Stop() {
  if (_count.IsActive()) _count.Kill();
  if (_fill.IsActive()) _fill.Kill();
}

}  // namespace ZorviGame
