#pragma once
// Vehicles: the buses of the two lots, the rich man's car and the ship. A vehicle brings its
// passengers, waits until the kind's number of them has come back, and pays its lot on leaving.
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "game/agents/AIBase.h"
#include "game/world/CarManager.h"

namespace ZorviGame {

class Customer;
class HumanBase;
class ParkingSpace;
class PointNode;

class CarBase : public AIBase {
 public:
  // Set by the kind when its tree is loaded.
  ZorviGame::CarType CarType = ZorviGame::CarType::Bus;
  // The space taken (none otherwise).
  ZorviGame::ParkingSpace* ParkingSpace = nullptr;
  // Set when a space is taken, reset at each use.
  bool IsGuest = false;
  // The guest created last, and the guests of the current visit.
  ZorviGame::Customer* Customer = nullptr;
  std::vector<ZorviGame::Customer*> Customers;
  // Guests that have come back.
  int CustomerCount = 0;
  engine::anim::Animator* _anim = nullptr;
  // Child "VFX": the exhaust or wake, shown while driving out.
  engine::SceneObject* objVFX = nullptr;
  // Where the passengers get out (the ship and the rich man's car; buses use their space's).
  PointNode* DropPos = nullptr;

  WorldAgentKind AgentKind() const override { return WorldAgentKind::Vehicle; }

  void OnCreate(const std::string& poolName) override;
  void LoadBehavior() override;
  void PlayAnim(const std::string& clipName, std::function<void()> onComplete = {}) override;
  // Pays the parking building's Revenue through the head tips.
  void ShowPay();
  // CustomerCount equals the kind's number.
  virtual bool IsReady2Exit() const { return CustomerCount == ReadyCount(); }
  // Takes a guest from the pool by the kind's rule and sets it up at the drop-off point. The
  // caller adds it to Customers. Null when the pool cannot make one.
  virtual HumanBase* CreateCustomer(engine::SceneObject* parent);

  // The kind's rules.
  virtual ZorviGame::CarType Kind() const { return ZorviGame::CarType::Bus; }
  virtual int ReadyCount() const { return 3; }
  virtual const char* TreeName() const { return "车辆"; }
  // The pool name of the next passenger.
  virtual std::string PassengerPool() const;
  // "Customer" + a number drawn uniformly from first … last.
  static std::string DrawPool(int first, int last);
  // Where passengers get out and come back to.
  virtual PointNode* DropPoint() const;
  // Where the guest is parented (none: it stays under its pool's holder).
  virtual engine::SceneObject* PassengerParent(engine::SceneObject* parent) const { return parent; }

  // One report of a full car park per visit.
  bool _reportedFullParking = false;
};

// Buses of parking lot 1: only "Customer1" guests, placed under the map, during the first tutorial.
class Bus : public CarBase {
 public:
  std::string PassengerPool() const override;
  engine::SceneObject* PassengerParent(engine::SceneObject* parent) const override;
};

// Buses of parking lot 2.
class Bus2 : public CarBase {
 public:
  ZorviGame::CarType Kind() const override { return ZorviGame::CarType::Bus2; }
  std::string PassengerPool() const override;
};

// The rich man's car: one passenger, the rich man.
class SuperCar : public CarBase {
 public:
  void OnCreate(const std::string& poolName) override;
  ZorviGame::CarType Kind() const override { return ZorviGame::CarType::SuperCar; }
  int ReadyCount() const override { return 1; }
  const char* TreeName() const override { return "土豪车"; }
  std::string PassengerPool() const override { return "RichMan"; }
  PointNode* DropPoint() const override { return DropPos; }
};

// The ship: eight passengers from "Customer6" … "Customer10".
class TheShip : public CarBase {
 public:
  void OnCreate(const std::string& poolName) override;
  ZorviGame::CarType Kind() const override { return ZorviGame::CarType::TheShip; }
  int ReadyCount() const override { return 8; }
  const char* TreeName() const override { return "theshiptree"; }
  std::string PassengerPool() const override;
  PointNode* DropPoint() const override { return DropPos; }
};

}  // namespace ZorviGame
