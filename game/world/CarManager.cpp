#include "game/world/CarManager.h"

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
  if (_busParking) _parkings.push_back(_busParking);
  if (_busParking2) _parkings.push_back(_busParking2);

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

void CarManager::CreateCar(CarType type) { _ready2CreateList.push_back(type); }

bool CarManager::TakeNextCar(CarType& out) {
  if (_ready2CreateList.empty()) return false;
  out = _ready2CreateList.front();
  _ready2CreateList.pop_front();
  return true;
}

ParkingBase* CarManager::GetParking(CarType type) const {
  for (ParkingBase* p : _parkings)
    if (p->CarType == type) return p;
  return nullptr;
}

void CarManager::OnDestroy() {
  SceneObject_Ex::OnDestroy();
  if (GameContext::HasCurrent() && GameContext::Current().Peek<CarManager>() == this)
    GameContext::Current().Adopt<CarManager>(nullptr);
}

}  // namespace ZorviGame
