/*
 * Gives people their animation and their paid service step. DoAction fills a bar over the head,
 * runs the performance's callback, then pays the building's revenue and records it in ResortStats.
 * Init resets the state of one visit, so a reused person starts afresh.
 */
#include "game/agents/HumanBase.h"

#include "engine/log/Log.h"
#include "engine/time/Routine.h"
#include "game/agents/ResortStats.h"
#include "game/data/DataManager.h"
#include "game/world/BuildingBase.h"
#include "game/world/EquipmentBase.h"
#include "game/world/PointManager.h"

namespace ZorviGame {

void HumanBase::OnCreate(const std::string& poolName) {
  if (!_isInit) _anim = gameObject()->GetComponentInChildren<engine::anim::Animator>();
  AIBase::OnCreate(poolName);
}

void HumanBase::Init(PointNode* point, CarBase* car) {
  BezierMover = gameObject()->GetComponent<engine::nav::CurveMover>();
  if (BezierMover) BezierMover->SetEnabled(false);
  IsBackCar = false;
  Car = car;
  if (point) PlaceAt(point->Position());
  CheckInState = ShowerState = false;
  gameObject()->SetLocalEulerAngles({0, 180, 0});
  IsGuest = false;
}

void HumanBase::PlayAnim(const std::string& clipName, std::function<void()> onComplete) {
  float length = 0;
  if (_anim) {
    _anim->Play(clipName);
    // Without an animator the length stays 0, so onComplete is still scheduled and nothing waiting
    // on it hangs.
    length = _anim->ClipLength(clipName);
  }
  if (onComplete) engine::Routines::Delay(gameObject(), length, std::move(onComplete));
}

void HumanBase::DoAction(std::function<void()> callback, bool needAddMoney) {
  // Fixed at the start: the callback may send the guest to another building, yet the one that gave
  // the service must be paid.
  BuildingBase* building = TargetBuilding;
  BuildingData* data = building ? building->Data() : nullptr;
  const float seconds = data ? static_cast<float>(data->Duration()) : 0.0f;
  HeadTips* tips = Tips();
  tips->ShowProgress(seconds, [this, building, tips, callback = std::move(callback), needAddMoney] {
    if (callback) callback();
    if (!needAddMoney) return;
    BuildingData* d = building ? building->Data() : nullptr;
    if (!d) {
      engine::log::Warning(gameObject()->name() + ": a paid service without a building pays nothing");
      return;
    }
    const int revenue = d->Revenue();
    DataManager* money = DataManager::Instance();
    // The change in money is recorded beside the revenue: if the treasury takes only 5 of 20, 5
    // counts as credited.
    const double before = money->Money();
    tips->ShowPay(revenue);
    ResortStats::Instance()->Paid(building->ID, revenue, money->Money() - before);
  });
}

void HumanBase::ReleaseStation(EquipmentBase* station) {
  if (!station) return;
  station->SetIsUsing(false);
  ResortStats::Instance()->ReleaseStation(station);
}

}  // namespace ZorviGame
