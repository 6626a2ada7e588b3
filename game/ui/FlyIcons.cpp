/*
 * Flies pooled icons across a panel and reports when they land. FlyIcon takes one object from the
 * pool, dresses it as a picture and plays a tween sequence of burst, pause and flight, whose
 * completion gives the icon back and calls the caller. FlyIcons launches a batch through it, at
 * once or on timers owned by root, and counts the landings down to a single final callback.
 * RecycleFlyingIcons cuts this short for icons still on root.
 */
#include "game/ui/FlyIcons.h"

#include <memory>
#include <vector>

#include "engine/core/Random.h"
#include "engine/time/Routine.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/core/PoolManager.h"
#include "game/core/Util.h"

namespace ZorviGame {

namespace {
constexpr float kFlyIconSize = 220;  // the pooled icon shows at 0.3 of this
}  // namespace

std::string FlyIconSprite(const std::string& poolName) {
  return poolName == widgets::kCoinPool || poolName == "tx_pr_cp" ? "money" : "diamond";
}

FlyTiming widgets::RewardFlyTiming(const std::string& poolName) {
  const bool coins = poolName == kCoinPool;
  FlyTiming t;
  // The ranges scale to canvas units: coins scatter up to 0.5 x 200 = 100 to each side, diamonds
  // up to 0.3 x 200 = 60.
  t.spread = (coins ? 0.5f : 0.3f) * kFlyCanvasPerUnit;
  t.outTime = coins ? 0.45f : 0.75f;
  t.gapStep = 0.04f;
  return t;
}

bool FlyIcon(engine::SceneObject* root, const std::string& poolName, engine::SceneObject* spawnPos,
             engine::SceneObject* endPos, int index, const FlyTiming& timing, std::function<void()> onArrived) {
  if (!root || !spawnPos || !endPos) return false;
  engine::SceneObject* o = PoolManager::Instance()->CreateObj(poolName, root);
  auto* pooled = o ? o->GetComponent<PoolObj>() : nullptr;
  if (!pooled) return false;
  // The pooled icon is a plain object: it becomes a picture on the panel's canvas.
  auto* rt = Util::GetOrAddComponent<engine::ui::RectTransform>(o);
  rt->sizeDelta = {kFlyIconSize, kFlyIconSize};
  auto* img = Util::GetOrAddComponent<engine::ui::Image>(o);
  img->SetSprite(FlyIconSprite(poolName));
  img->preserveAspect = true;
  img->raycastTarget = false;
  o->SetAsLastSibling();
  // Both ends are put in root's local space because the tweens move the local position. They are
  // read once here, so a counter that moves later is not followed.
  const engine::Vec3 from = root->InverseTransformPoint(spawnPos->position());
  const engine::Vec3 to = root->InverseTransformPoint(endPos->position());
  o->SetLocalPosition(from);
  const engine::Vec3 burst{from.x + engine::Random::Range(-timing.spread, timing.spread),
                           from.y + engine::Random::Range(-timing.spread, timing.spread), from.z};
  auto s = engine::tween::NewSequence();
  // The target ties the sequence to the icon, which is how RecycleFlyingIcons can kill it by
  // object.
  s.SetTarget(o);
  s.Append(engine::tween::DOLocalMove(o, burst, timing.outTime));
  // The pause grows with the number: at a gapStep of 0.04, icon 5 waits 0.2 s, so icons that burst
  // together still land one after another.
  if (timing.gapStep > 0) s.AppendInterval(timing.gapStep * static_cast<float>(index));
  s.Append(engine::tween::DOLocalMove(o, to, timing.inTime).SetEase(engine::tween::Ease::InQuad));
  s.OnComplete([o, pooled, poolName, onArrived = std::move(onArrived)] {
    // An icon already sent back is inactive and must not enter the pool twice; onArrived runs in
    // either case.
    if (!o->destroyed() && o->activeSelf()) PoolManager::Instance()->Recycle(poolName, pooled);
    if (onArrived) onArrived();
  });
  return true;
}

void FlyIcons(engine::SceneObject* root, const std::string& poolName, engine::SceneObject* spawnPos,
              engine::SceneObject* endPos, int count, const FlyTiming& timing, std::function<void()> onAllArrived) {
  if (!root || !spawnPos || !endPos || count <= 0) return;
  // The counter and callback live on the heap because the timers and tweens that use them outlast
  // this call.
  auto remaining = std::make_shared<int>(count);
  auto done = std::make_shared<std::function<void()>>(std::move(onAllArrived));
  auto arrived = [remaining, done] {
    if (--*remaining == 0 && *done) (*done)();
  };
  const int first = timing.countFromOne ? 1 : 0;
  for (int i = first; i < first + count; ++i) {
    auto launch = [=] {
      // An icon that can't fly counts as arrived, or the countdown would never reach zero.
      if (!FlyIcon(root, poolName, spawnPos, endPos, i, timing, arrived)) arrived();
    };
    if (timing.spawnStep > 0)
      engine::Routines::Delay(root, timing.spawnStep * static_cast<float>(i), launch);
    else
      launch();
  }
}

void RecycleFlyingIcons(engine::SceneObject* root) {
  auto* pool = GameContext::HasCurrent() ? GameContext::Current().Peek<PoolManager>() : nullptr;
  if (!root || !pool) return;
  std::vector<PoolObj*> flying;
  // The icons are gathered first, since recycling may change root's children during the walk.
  for (int i = 0; i < root->childCount(); ++i)
    if (auto* o = root->GetChild(i)->GetComponent<PoolObj>(); o && o->gameObject()->activeSelf()) flying.push_back(o);
  for (PoolObj* o : flying) {
    engine::tween::Kill(o->gameObject());
    // The object's name serves as the pool name, so a flying icon must not be renamed.
    pool->Recycle(o->gameObject()->name(), o);
  }
}

}  // namespace ZorviGame
