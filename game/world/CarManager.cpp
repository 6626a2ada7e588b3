/*
 * Holds vehicle arrivals between their production and their dispatch, and looks up the lots they
 * use. CreateCar appends a kind and its time to two parallel deques, and TakeNextCar removes the
 * same index from both. For buses, the open bays of the matching lot cap how many may wait.
 * GetParking searches the lots that OnSingletonInit collects, so before that call every lot counts
 * as having no bays.
 */
#include "game/world/CarManager.h"

#include <algorithm>

#include "engine/time/Time.h"

#include "game/world/MapManager.h"
#include "game/world/ParkingBase.h"
#include "game/world/PointManager.h"

namespace ZorviGame {

void CarManager::OnSingletonInit() {
  PointManager* points = PointManager::Instance();
  EnterPos = points->FindNode("车辆出现点");
  TheShipEnterPos = points->FindNode("船出生点");
  SuperCarPos = points->FindNode("土豪车生成点");
  SuperCarExitPos = points->FindNode("土豪车离开点");
  ExitPos = points->FindNode("车辆消失点");

  MapManager* map = MapManager::Instance();
  _busParking = dynamic_cast<ParkingBase*>(map->GetBuilding(BuildingID::停车场1));
  _busParking2 = dynamic_cast<ParkingBase*>(map->GetBuilding(BuildingID::停车场2));
  _parkings.clear();
  // A lot missing from the map is left out, so GetParking can read every entry without a null
  // check.
  if (_busParking) _parkings.push_back(_busParking);
  if (_busParking2) _parkings.push_back(_busParking2);

  // QueueDatas holds bare pointers into _queueStore, so the two are emptied and refilled together.
  _queueStore.clear();
  QueueDatas.clear();
  for (int k = 1; k <= kQueuePlaces; ++k) {
    auto q = std::make_unique<QueueData>();
    q->Point = points->FindNode("停车场排队队列" + std::to_string(k));
    q->Index = k;
    QueueDatas.push_back(q.get());
    _queueStore.push_back(std::move(q));
  }
}

namespace {
bool IsBus(CarType type) { return type == CarType::Bus || type == CarType::Bus2; }
}  // namespace

void CarManager::CreateCar(CarType type) {
  // With 3 open bays and 3 buses waiting, the fourth is turned away; with no open bay one may
  // still wait. The other kinds have no cap.
  if (IsBus(type) && Waiting(type) >= std::max(1, OpenSpaces(type))) {
    ++_turnedAway[Slot(type)];
    return;
  }
  _ready2CreateList.push_back(type);
  _producedAt.push_back(engine::Time::time());
}

int CarManager::Waiting(CarType type) const {
  return static_cast<int>(std::count(_ready2CreateList.begin(), _ready2CreateList.end(), type));
}

bool CarManager::TakeNextCar(CarType& out, const std::function<bool(CarType)>& accept) {
  for (size_t i = 0; i < _ready2CreateList.size(); ++i) {
    const CarType type = _ready2CreateList[i];
    // A refused bus keeps its place while later entries may overtake it: from Bus, Bus2 with Bus
    // refused, Bus2 is taken.
    if (accept && IsBus(type) && !accept(type)) continue;
    out = type;
    if (i < _producedAt.size()) {
      double& longest = _longestWait[Slot(type)];
      longest = std::max(longest, engine::Time::time() - _producedAt[i]);
      _producedAt.erase(_producedAt.begin() + static_cast<std::ptrdiff_t>(i));
    }
    _ready2CreateList.erase(_ready2CreateList.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
  }
  return false;
}

int CarManager::OpenSpaces(CarType type) const {
  ParkingBase* lot = GetParking(type);
  if (!lot || lot->Level() <= 0) return 0;
  int n = 0;
  for (ParkingSpace* s : lot->Spaces()) n += s->IsUnlock;
  return n;
}

int CarManager::FreeSpaces(CarType type) const {
  ParkingBase* lot = GetParking(type);
  if (!lot || lot->Level() <= 0) return 0;
  int n = 0;
  for (ParkingSpace* s : lot->Spaces()) n += s->IsUnlock && !s->IsUsing();
  return n;
}

ParkingBase* CarManager::GetParking(CarType type) const {
  for (ParkingBase* p : _parkings)
    if (p->CarType == type) return p;
  return nullptr;
}

void CarManager::OnDestroy() {
  SceneObject_Ex::OnDestroy();
  // Only the registered manager clears the slot; destroying another instance leaves it alone.
  if (GameContext::HasCurrent() && GameContext::Current().Peek<CarManager>() == this)
    GameContext::Current().Adopt<CarManager>(nullptr);
}

}  // namespace ZorviGame
