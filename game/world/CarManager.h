#pragma once
// The vehicle kinds and the vehicle manager's world half: the nodes vehicles enter and leave by,
// the car queue in front of the lots, the two lots, and the list of arrivals the lots produced
// and nobody has dispensed yet. The dispenser that turns entries into buses comes with the agents.
#include <deque>
#include <memory>
#include <vector>

#include "game/core/SceneObject_Ex.h"
#include "game/core/Singleton.h"
#include "game/world/BuildingBase.h"

namespace ZorviGame {

enum class CarType : int { Bus = 0, Bus2 = 1, TheShip = 2, SuperCar = 3 };

class ParkingBase;
class PointNode;

class CarManager : public SceneObject_Ex, public Singleton<CarManager> {
 public:
  static constexpr int kQueuePlaces = 5;

  PointNode* EnterPos = nullptr;         // "车辆出现点"
  PointNode* TheShipEnterPos = nullptr;  // "船出生点"
  PointNode* SuperCarPos = nullptr;      // "土豪车生成点"
  PointNode* SuperCarExitPos = nullptr;  // "土豪车离开点"
  PointNode* ExitPos = nullptr;          // "车辆消失点"
  // The car queue, "停车场排队队列1" … 5, place 1 at the front.
  std::vector<QueueData*> QueueDatas;

  // Set-up after the map: nodes, lots, car queue.
  void OnSingletonInit() override;

  // One arrival of this kind is due (the lots call it).
  void CreateCar(CarType type);
  // The first lot whose CarType is type; null otherwise.
  ParkingBase* GetParking(CarType type) const;

  // Arrivals produced and not yet dispensed, oldest first.
  const std::deque<CarType>& Ready2CreateList() const { return _ready2CreateList; }
  // Takes the oldest entry (false when there is none), for the dispenser.
  bool TakeNextCar(CarType& out);

  ParkingBase* _busParking = nullptr;
  ParkingBase* _busParking2 = nullptr;
  std::vector<ParkingBase*> _parkings;
  int _carIndex = 0;
  CarType _nextCar = CarType::Bus;

 protected:
  void OnDestroy() override;

  std::deque<CarType> _ready2CreateList;
  std::vector<std::unique_ptr<QueueData>> _queueStore;
};

}  // namespace ZorviGame
