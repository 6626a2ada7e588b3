#include "game/ui/CashFlight.h"

#include <memory>

#include "engine/core/Random.h"
#include "engine/time/Routine.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/core/PoolManager.h"
#include "game/core/Util.h"
#include "game/ui/Page_Widgets.h"

namespace ZorviGame {

namespace {
// The burst ranges are given in world units; on a panel's canvas one unit is this many canvas
// units, so the burst reads on a phone screen.
constexpr float kCanvasPerUnit = 200;
constexpr float kFlyIconSize = 220;  // the pooled icon shows at 0.3 of this
}  // namespace

void CashFlight(engine::SceneObject* root, const std::string& poolName, engine::SceneObject* spawnPos,
                engine::SceneObject* endPos, int count, std::function<void()> onArrive, std::function<void()> onAll) {
  if (!root || !spawnPos || !endPos || count <= 0) return;
  const bool coins = poolName == kCoinPool;
  const float spread = (coins ? 0.5f : 0.3f) * kCanvasPerUnit;
  const float outTime = coins ? 0.45f : 0.75f;
  auto remaining = std::make_shared<int>(count);
  auto arrive = std::make_shared<std::function<void()>>(std::move(onArrive));
  auto all = std::make_shared<std::function<void()>>(std::move(onAll));
  for (int i = 1; i <= count; ++i) {
    engine::Routines::Delay(root, 0.05f * static_cast<float>(i), [=] {
      engine::SceneObject* o = PoolManager::Instance()->CreateObj(poolName, root);
      auto* pooled = o ? o->GetComponent<PoolObj>() : nullptr;
      if (!pooled) return;
      // The pooled icon is a plain object: it becomes a picture on the panel's canvas.
      auto* rt = Util::GetOrAddComponent<engine::ui::RectTransform>(o);
      rt->sizeDelta = {kFlyIconSize, kFlyIconSize};
      auto* img = Util::GetOrAddComponent<engine::ui::Image>(o);
      img->SetSprite(coins ? "money" : "diamond");
      img->preserveAspect = true;
      img->raycastTarget = false;
      o->SetAsLastSibling();
      const engine::Vec3 from = root->InverseTransformPoint(spawnPos->position());
      const engine::Vec3 to = root->InverseTransformPoint(endPos->position());
      o->SetLocalPosition(from);
      const engine::Vec3 burst{from.x + engine::Random::Range(-spread, spread),
                               from.y + engine::Random::Range(-spread, spread), from.z};
      auto s = engine::tween::NewSequence();
      s.SetTarget(o);
      s.Append(engine::tween::DOLocalMove(o, burst, outTime));
      s.AppendInterval(0.04f * static_cast<float>(i));
      s.Append(engine::tween::DOLocalMove(o, to, 0.75f).SetEase(engine::tween::Ease::InQuad));
      s.OnComplete([o, pooled, poolName, remaining, arrive, all] {
        if (!o->destroyed()) PoolManager::Instance()->Recycle(poolName, pooled);
        if (*arrive) (*arrive)();
        if (--*remaining == 0) {
          widgets::PlaySound("yx_money");
          if (*all) (*all)();
        }
      });
    });
  }
}

}  // namespace ZorviGame
