#pragma once
// The parking lots: each built lot produces a bus arrival at its own rate, and its parking
// bays receive the buses along two curves (reversing in, driving out).
#include <array>
#include <string>
#include <vector>

#include "engine/scene/Math.h"
#include "engine/time/Routine.h"
#include "game/world/BuildingBase.h"
#include "game/world/CarManager.h"
#include "game/world/EquipmentBase.h"

namespace ZorviGame {

class CarBase;
class ParkingBase;

// One parking bay of a lot.
class ParkingSpace : public EquipmentBase {
 public:
  static constexpr int kPathPoints = 100;

  // Scene data: the curve's control point and where a parked bus stands (objects below the bay,
  // given by path or reference).
  engine::SceneObject* TurnPos = nullptr;
  engine::SceneObject* CarPos = nullptr;
  std::string _turnPosPath = "TurnPos";
  std::string _carPosPath = "CarPos";

  PointNode* DropPos = nullptr;  // where the passengers get out and come back to
  CarBase* Car = nullptr;        // the bus using the bay
  std::vector<engine::Vec3> BackPath;  // ActionPos -> TurnPos -> CarPos, t = 0 .. 0.99
  std::vector<engine::Vec3> GoPath;    // CarPos -> TurnPos -> ActionPos, t = 0 .. 0.99
  engine::SceneObject* objLock = nullptr;
  engine::SceneObject* objUnlock = nullptr;
  ParkingSpace* NextPark = nullptr;

  // Replaces the station set-up: the bay itself is never hidden or switched by level.
  void Init(BuildingBase* lot) override;
  void DoUnlock() override;
  // Lock marker while the lot is unbuilt or the bay locked; unlock marker otherwise.
  void Check();
  void DoUse(CarBase* car);
  void DoLevel();

  static engine::Vec3 CalculateBezierPoint(float t, engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2);
};

class ParkingBase : public BuildingBase {
 public:
  // Scene data: the kind of bus this lot produces and receives.
  ZorviGame::CarType CarType = ZorviGame::CarType::Bus;

  void Init() override;
  void DoBuildAction() override {}
  void OnBuildComplete() override;
  // (Re)starts the production timer; never runs two.
  virtual void Start2CreateCar();
  bool IsProducing() const;

  // The lot's bays in Equipments order.
  std::vector<ParkingSpace*> Spaces() const;

 protected:
  // Each round: one frame, one arrival for the vehicle manager, then the lot's interval.
  engine::Routine Delay2CreateCar();
  // The kinds that raise the lot from 0 to 1 before the common set-up.
  bool _raiseAtInit = false;

 private:
  engine::Routines::Id _timer = 0;
};

// Parking lot 1: exists from the first start.
class BusParking : public ParkingBase {
 public:
  BusParking();
  void Init() override;
};

// Parking lot 2: built by the player.
class BusParking2 : public ParkingBase {
 public:
  BusParking2();
  void Init() override;
};

}  // namespace ZorviGame
