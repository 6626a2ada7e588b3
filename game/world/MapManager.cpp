/*
 * Registers the map's buildings, hands out workers and sums the income. OnSingletonInit gathers
 * the buildings under this object, sorts them by BelongType, and only then offers itself as income
 * source and announces the data. SetWorker and RecycleWorker keep one list entry per busy worker,
 * and the size of that list against WorkerNum decides whether another job may start.
 */
#include "game/world/MapManager.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "game/world/BuildingBase.h"

namespace ZorviGame {

void MapManager::OnSingletonInit() {
  if (_initialised) return;
  _initialised = true;
  AllBuilding = gameObject()->GetComponentsInChildren<BuildingBase>(true);
  HumanBuilding.clear();
  CarBuilding.clear();
  for (BuildingBase* b : AllBuilding) {
    b->Init();
    // Read after Init. A building without data, or of another type, is found only in AllBuilding.
    const int belong = b->Data() ? b->Data()->BelongType : 0;
    if (belong == 1) HumanBuilding.push_back(b);
    else if (belong == 2) CarBuilding.push_back(b);
  }
  DataManager::Instance()->SetIncomeSource(this);
  // A HUD opened before the map existed showed no income: it reads the real numbers now.
  EventManager::Instance()->Send(EventID::RefreshDataUI, {});
}

void MapManager::OnDestroy() {
  SceneObject_Ex::OnDestroy();
  if (!GameContext::HasCurrent()) return;
  auto& ctx = GameContext::Current();
  // Cleared only while it still points here, so a source set by another map stays.
  if (auto* data = ctx.Peek<DataManager>(); data && data->IncomeSource() == this) data->SetIncomeSource(nullptr);
  if (ctx.Peek<MapManager>() == this) ctx.Adopt<MapManager>(nullptr);
}

BuildingBase* MapManager::GetBuilding(BuildingID id) const {
  for (BuildingBase* b : AllBuilding)
    if (b->ID == id) return b;
  // An unknown ID is logged and gives null, which callers have to expect.
  engine::log::Error("找不到ID为<color=green>" + EnumName(id) + "</color>的建筑");
  return nullptr;
}

BuildingBase* MapManager::GetBuilding(std::string_view id) const {
  for (BuildingBase* b : AllBuilding)
    if (b->IDText() == id) return b;
  engine::log::Error("找不到ID为<color=green>" + std::string(id) + "</color>的建筑");
  return nullptr;
}

bool MapManager::SetWorker(BuildingData* building) {
  // With 2 workers and 2 entries a third job is refused, and the panel gets the building that will
  // finish soonest.
  if (static_cast<int>(_workerInBuilding.size()) < DataManager::Instance()->WorkerNum()) {
    _workerInBuilding.push_back(building);
    return true;
  }
  auto data = std::make_shared<Page_UnLockBuilding_QueueIsFullData>();
  data->buildingBase = GetMinTimerWorkdingBuilding();
  UIManager::Instance()->OpenUI(kBuilderBusyPanel, UILevel::PopUI, data);
  return false;
}

void MapManager::RecycleWorker(BuildingData* building) {
  // Removes at most one entry, freeing one worker; a building not listed changes nothing.
  auto it = std::find(_workerInBuilding.begin(), _workerInBuilding.end(), building);
  if (it != _workerInBuilding.end()) _workerInBuilding.erase(it);
}

BuildingBase* MapManager::GetMinTimerWorkdingBuilding() const {
  BuildingData* best = nullptr;
  int bestTime = 0;
  for (BuildingData* d : _workerInBuilding) {
    const int t = d->RemainingTime();
    if (!best || t < bestTime) {  // strictly less: a tie keeps the build started first
      best = d;
      bestTime = t;
    }
  }
  return best ? GetBuilding(std::string_view(best->ID)) : nullptr;
}

double MapManager::AllBuildIncomeSpeed() const {
  double sum = 0;
  for (BuildingBase* b : AllBuilding) {
    BuildingData* d = b->Data();
    if (!d || d->Level() <= 0) continue;
    // A speed of 5 with 3 unlocked stations adds 15.
    sum += d->ProperyIncomeSpeed() * b->UnlockEquipsNum();
  }
  return sum;
}

}  // namespace ZorviGame
