#include "game/ui/FlyIcons.h"

#include "engine/core/Random.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/core/PoolManager.h"
#include "game/core/Util.h"

namespace ZorviGame::widgets {

namespace {
// The burst is given in world units; on a canvas one unit is this many canvas units, so the
// burst reads on a phone screen.
constexpr float kCanvasPerUnit = 200;
constexpr float kFlyIconSize = 220;  // the pooled icon shows at 0.3 of this
}  // namespace

bool FlyIcon(const std::string& pool, engine::SceneObject* canvas, engine::SceneObject* spawnPos,
             engine::SceneObject* endPos, int index, std::function<void()> onArrived) {
  if (!canvas || !spawnPos || !endPos) return false;
  engine::SceneObject* o = PoolManager::Instance()->CreateObj(pool, canvas);
  auto* pooled = o ? o->GetComponent<PoolObj>() : nullptr;
  if (!pooled) return false;
  const bool coins = pool == kCoinPool;
  const float spread = (coins ? 0.5f : 0.3f) * kCanvasPerUnit;
  const float outTime = coins ? 0.45f : 0.75f;
  // The pooled icon is a plain object: it becomes a picture on the canvas.
  auto* rt = Util::GetOrAddComponent<engine::ui::RectTransform>(o);
  rt->sizeDelta = {kFlyIconSize, kFlyIconSize};
  auto* img = Util::GetOrAddComponent<engine::ui::Image>(o);
  img->SetSprite(coins ? "money" : "diamond");
  img->preserveAspect = true;
  img->raycastTarget = false;
  o->SetAsLastSibling();
  const engine::Vec3 from = canvas->InverseTransformPoint(spawnPos->position());
  const engine::Vec3 to = canvas->InverseTransformPoint(endPos->position());
  o->SetLocalPosition(from);
  const engine::Vec3 burst{from.x + engine::Random::Range(-spread, spread),
                           from.y + engine::Random::Range(-spread, spread), from.z};
  auto s = engine::tween::NewSequence();
  s.SetTarget(o);
  s.Append(engine::tween::DOLocalMove(o, burst, outTime));
  s.AppendInterval(0.04f * static_cast<float>(index));
  s.Append(engine::tween::DOLocalMove(o, to, 0.75f).SetEase(engine::tween::Ease::InQuad));
  s.OnComplete([o, pooled, pool, onArrived = std::move(onArrived)] {
    if (!o->destroyed()) PoolManager::Instance()->Recycle(pool, pooled);
    if (onArrived) onArrived();
  });
  return true;
}

}  // namespace ZorviGame::widgets
