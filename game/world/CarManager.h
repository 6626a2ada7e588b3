#pragma once
// The vehicle kinds and the vehicle manager's world half: the nodes vehicles enter and leave by,
// the car queue in front of the lots, the two lots, and the list of arrivals the lots produced
// and nobody has dispensed yet. The dispenser that turns entries into buses comes with the agents.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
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

  // One arrival of this kind is due (the lots call it). Each lot keeps at most as many arrivals
  // waiting as it has open bays (at least one): a further one finds the lot full and drives on
  // (TurnedAway), so neither the list nor any wait grows without bound.
  void CreateCar(CarType type);
  // The first lot whose CarType is type; null otherwise.
  ParkingBase* GetParking(CarType type) const;
  // Bays of the kind's lot a bus can park in (the lot built, the bay unlocked), and those free.
  int OpenSpaces(CarType type) const;
  int FreeSpaces(CarType type) const;

  // Arrivals produced and not yet dispensed, oldest first.
  const std::deque<CarType>& Ready2CreateList() const { return _ready2CreateList; }
  int Waiting(CarType type) const;
  // Takes the oldest entry (false when there is none), for the dispenser; with `accept`, the
  // oldest entry it accepts (entries of kinds other than the buses are always taken).
  bool TakeNextCar(CarType& out, const std::function<bool(CarType)>& accept = {});
  // Arrivals a full lot could not keep waiting, and the longest wait of a dispensed one
  // (game seconds from its production), by kind.
  int64_t TurnedAway(CarType type) const { return _turnedAway[Slot(type)]; }
  double LongestWait(CarType type) const { return _longestWait[Slot(type)]; }

  ParkingBase* _busParking = nullptr;
  ParkingBase* _busParking2 = nullptr;
  std::vector<ParkingBase*> _parkings;
  int _carIndex = 0;
  CarType _nextCar = CarType::Bus;

 protected:
  void OnDestroy() override;

  static size_t Slot(CarType type) { return static_cast<size_t>(type) & 3; }
  std::deque<CarType> _ready2CreateList;
  std::deque<double> _producedAt;  // beside _ready2CreateList: when each entry was produced
  std::array<int64_t, 4> _turnedAway{};
  std::array<double, 4> _longestWait{};
  std::vector<std::unique_ptr<QueueData>> _queueStore;
};

}  // namespace ZorviGame
