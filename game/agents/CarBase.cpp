/*
 * Runs a vehicle's visit from leaving the pool to paying its lot. OnCreate resets the visit's
 * state and places the vehicle, CreateCustomer draws guests by the kind's virtual rules, and
 * ShowPay collects the revenue. The kinds differ in those rules and in the points they set before
 * the shared OnCreate runs.
 */
#include "game/agents/CarBase.h"

#include "engine/core/Random.h"
#include "engine/log/Log.h"
#include "engine/time/Routine.h"
#include "game/agents/Customer.h"
#include "game/agents/ResortStats.h"
#include "game/data/DataManager.h"
#include "game/progression/GuideID.h"
#include "game/world/MapManager.h"
#include "game/world/ParkingBase.h"
#include "game/world/PointManager.h"

namespace ZorviGame {

void CarBase::OnCreate(const std::string& poolName) {
  CustomerCount = 0;
  Customers.clear();
  Customer = nullptr;
  _reportedFullParking = false;
  // AIBase::OnCreate sets _isInit, so this test must come before that call; after it, the lookups
  // would never run.
  if (!_isInit) {
    _anim = gameObject()->GetComponentInChildren<engine::anim::Animator>(true);
    objVFX = gameObject()->Find("VFX");
  }
  AIBase::OnCreate(poolName);
  const ZorviGame::CarType kind = Kind();
  // The ship and the rich man's car have already set CurPoint in their own OnCreate. Placing waits
  // until after AIBase::OnCreate, so that _ai exists and its old destination can be cleared.
  if (kind != ZorviGame::CarType::TheShip && kind != ZorviGame::CarType::SuperCar)
    CurPoint = CarManager::Instance()->EnterPos;
  if (CurPoint) PlaceAt(CurPoint->Position());
  if (kind == ZorviGame::CarType::TheShip) {
    gameObject()->SetLocalEulerAngles({0, -90, 0});
    if (_ai) _ai->enableRotation = true;
  } else {
    gameObject()->SetLocalEulerAngles({0, 180, 0});
  }
  // CarDispatcher counts vehicles with IsGuest false as still on their way to a bay, so a reused
  // bus must start from false again.
  IsGuest = false;
  ParkingSpace = nullptr;
  ResortStats::Instance()->VehicleArrived(kind);
}

void CarBase::LoadBehavior() {
  CarType = Kind();
  LoadTree(TreeName());
}

void CarBase::PlayAnim(const std::string& clipName, std::function<void()> onComplete) {
  float length = 0;
  if (_anim) {
    _anim->Play(clipName);
    length = _anim->ClipLength(clipName);
  }
  // Without an animator the length stays 0, and onComplete is still scheduled, so a caller waiting
  // for the clip goes on.
  if (onComplete) engine::Routines::Delay(gameObject(), length, std::move(onComplete));
}

void CarBase::ShowPay() {
  BuildingBase* lot = ParkingSpace ? ParkingSpace->DependyBuilding : nullptr;
  BuildingData* data = lot ? lot->Data() : nullptr;
  if (!data) {
    engine::log::Warning(gameObject()->name() + ": leaves without a parking space to pay for");
    return;
  }
  const int revenue = data->Revenue();
  DataManager* money = DataManager::Instance();
  // The balance is read before and after ShowPay, so the statistics receive the actual change in
  // money next to the nominal revenue.
  const double before = money->Money();
  Tips()->ShowPay(revenue);
  ResortStats::Instance()->Paid(lot->ID, revenue, money->Money() - before);
}

std::string CarBase::DrawPool(int first, int last) {
  // Range excludes its upper bound, hence last + 1: DrawPool(6, 10) draws from 6 up to but not
  // including 11, giving "Customer6" to "Customer10".
  return "Customer" + std::to_string(engine::Random::Range(first, last + 1));
}

// A vehicle of no particular kind.
std::string CarBase::PassengerPool() const { return DrawPool(1, 3); }

PointNode* CarBase::DropPoint() const { return ParkingSpace ? ParkingSpace->DropPos : nullptr; }

HumanBase* CarBase::CreateCustomer(engine::SceneObject* parent) {
  const std::string pool = PassengerPool();
  // The type is qualified because the member named Customer hides it inside this class.
  auto* guest = PoolManager::Instance()->CreateObj<ZorviGame::Customer>(pool, PassengerParent(parent));
  if (!guest) {
    engine::log::Error(gameObject()->name() + ": the pool \"" + pool + "\" gives no guest");
    return nullptr;
  }
  Customer = guest;
  // For a bus the drop point comes from ParkingSpace, so before a space is taken the guest is
  // given a null point.
  guest->Init(DropPoint(), this);
  ResortStats::Instance()->GuestArrived(Kind());
  return guest;
}

// ---- Kinds ------------------------------------------------------------------------------------

std::string Bus::PassengerPool() const {
  if (InFirstTutorial()) return "Customer1";
  return DrawPool(1, 5);
}

engine::SceneObject* Bus::PassengerParent(engine::SceneObject* parent) const {
  if (!InFirstTutorial()) return parent;
  // The tutorial looks for its guests on the map.
  MapManager* map = MapManager::Instance();
  return map ? map->gameObject() : parent;
}

void SuperCar::OnCreate(const std::string& poolName) {
  DropPos = PointManager::Instance()->FindNode("土豪下车点");
  // Set before the base call, which places the car at CurPoint.
  CurPoint = CarManager::Instance()->SuperCarPos;
  CarBase::OnCreate(poolName);
}

void TheShip::OnCreate(const std::string& poolName) {
  DropPos = PointManager::Instance()->FindNode("船泊人物下车点");
  CurPoint = CarManager::Instance()->TheShipEnterPos;
  CarBase::OnCreate(poolName);
  // Has to follow the base call, which finds the animator on first use.
  PlayAnim(Idle);
}

std::string Bus2::PassengerPool() const { return DrawPool(1, 5); }

std::string TheShip::PassengerPool() const { return DrawPool(6, 10); }

}  // namespace ZorviGame
