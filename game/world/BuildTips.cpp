/*
 * Decides in each LateUpdate whether the hint pulses, rests or is hidden, from the building's
 * level, its prices and the player's money. The scene children are looked up once on the first
 * frame, and nothing is shown until the parent building has a record. Pulse and Stop share
 * _isPlay, so calling them frame after frame starts or ends the scale tween only when the answer
 * changes.
 */
#include "game/world/BuildTips.h"

#include "engine/tween/Tween.h"
#include "game/data/DataManager.h"
#include "game/world/BuildingBase.h"

namespace ZorviGame {

namespace tw = engine::tween;

namespace {
constexpr float kPulseScale = 1.5f;
constexpr float kPulseTime = 1.0f;
constexpr float kRestoreTime = 0.1f;
}  // namespace

void BuildTips::Start() {
  _started = true;
  engine::SceneObject* self = gameObject();
  objRoot = self->childCount() > 0 ? self->GetChild(0) : nullptr;
  transAdd = objRoot && objRoot->childCount() > 0 ? objRoot->GetChild(0) : nullptr;
  transArrow = objRoot && objRoot->childCount() > 1 ? objRoot->GetChild(1) : nullptr;
}

// The scale is restored only if a pulse was running, while the arrow is hidden whether or not one
// was.
void BuildTips::Stop(bool withArrow) {
  if (_isPlay) {
    _isPlay = false;
    if (transAdd) {
      tw::Kill(transAdd);
      tw::DOScale(transAdd, 1.0f, kRestoreTime).SetEase(tw::Ease::Linear);
    }
  }
  if (withArrow && transArrow) {
    tw::Kill(transArrow);
    transArrow->SetActive(false);
  }
}

void BuildTips::Pulse() {
  // Without this guard a new endless tween would be started each frame.
  if (_isPlay) return;
  _isPlay = true;
  if (transAdd)
    tw::DOScale(transAdd, kPulseScale, kPulseTime).SetEase(tw::Ease::InOutSine).SetLoops(-1, tw::LoopType::Yoyo);
}

void BuildTips::LateUpdate() {
  if (!_started) Start();
  // The building's record is there once the map has set the building up.
  if (!data)
    if (auto* b = gameObject()->GetComponentInParent<BuildingBase>()) data = b->Data();
  if (!data) return;

  if (data->InBuilding()) {
    if (_isPlay) {
      if (transAdd) tw::Kill(transAdd);
      if (transArrow) tw::Kill(transArrow);
    }
    if (objRoot) objRoot->SetActive(false);
    return;
  }
  // Every frame for every building: each stored value is read once.
  const int32_t level = data->Level();
  if (level > 0 && !IsCarTips) {
    Stop(false);
    return;
  }
  const double money = DataManager::Instance()->Money();
  if (!IsCarTips) {
    // Only an unbuilt building gets this far, as a higher level has returned above. The price is
    // asked for only below the maximum level.
    bool ready = !(level >= data->MaxLevel) && money >= data->PriceAt(level);
    for (const Dependy& d : data->DependyAt(level)) ready = ready && d.IsAchieved();
    if (ready) Pulse();
    else Stop(true);
    return;
  }
  // Over a lot: pulse while every next parking bay of this rank is affordable.
  for (const std::string& id : data->ItemsAt(level)) {
    if (id.find("停车位") == std::string::npos) continue;
    BuildingItemData* item = DataManager::Instance()->GetBuildingItemData(id);
    if (!item) continue;
    const int32_t itemLevel = item->Level();
    if (itemLevel >= item->MaxLevel()) continue;
    // Each price is compared with the whole purse, not with the sum: 100 money against bays at 60
    // and 80 still pulses, though both together cost 140.
    if (money < item->PriceAt(itemLevel)) {
      Stop(true);
      return;
    }
  }
  Pulse();
}

}  // namespace ZorviGame
