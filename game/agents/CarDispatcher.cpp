#include "game/agents/CarDispatcher.h"

#include <array>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/log/Log.h"
#include "game/agents/CarBase.h"
#include "game/core/PoolManager.h"
#include "game/progression/GuideID.h"
#include "game/world/CarManager.h"

namespace ZorviGame {

void CarDispatcher::Setup() {
  CarManager::Instance();
  if (IsGuideClear(GuideID::新手引导)) StartCreatCar();
}

void CarDispatcher::StartCreatCar() {
  if (IsDispensing()) return;
  CarManager* cars = CarManager::Instance();
  _timer = engine::Routines::Repeat(cars->gameObject(), kFirstAfter, kEvery, [this] { CreateCar(); });
}

void CarDispatcher::Stop() {
  engine::Routines::Stop(_timer);
  _timer = 0;
}

bool CarDispatcher::IsDispensing() const { return _timer != 0 && engine::Routines::IsRunning(_timer); }

engine::SceneObject* CarDispatcher::CreateCar() {
  CarManager* cars = CarManager::Instance();
  if (cars->Ready2CreateList().empty()) return nullptr;
  bool queueFull = !cars->QueueDatas.empty();
  for (const QueueData* q : cars->QueueDatas)
    if (!q->Obj) queueFull = false;
  if (queueFull) {
    ++_heldBack;
    return nullptr;
  }
  // The oldest arrival whose lot has a bay for it: a bus sent to a full lot would hold the front
  // of the shared car queue and block the other lot's buses behind it.
  std::array<int, 4> coming{};
  for (CarBase* car : engine::Engine::Current().scene().FindObjectsOfType<CarBase>(false))
    if (!car->IsGuest) ++coming[static_cast<size_t>(car->CarType) & 3];
  auto hasBay = [&](CarType type) {
    const int free = cars->FreeSpaces(type), onTheWay = coming[static_cast<size_t>(type) & 3];
    if (free > onTheWay) return true;
    // One bus more may wait at the front for the next bay of its lot while that blocks nobody:
    // the other lot has no arrival waiting (one that comes later waits at most one visit).
    const CarType other = type == CarType::Bus ? CarType::Bus2 : CarType::Bus;
    return onTheWay == free && cars->Waiting(other) == 0;
  };
  CarType next{};
  if (!cars->TakeNextCar(next, hasBay)) {
    ++_waitedForBay;
    return nullptr;
  }
  if (next != CarType::Bus && next != CarType::Bus2) return nullptr;
  cars->_nextCar = next;
  cars->_carIndex = engine::Random::Range(1, 6);
  const std::string pool = (next == CarType::Bus2 ? "Bus2" : "Bus") + std::to_string(cars->_carIndex);
  engine::SceneObject* bus = PoolManager::Instance()->CreateObj(pool);
  if (!bus) engine::log::Error("CarManager: the pool \"" + pool + "\" gives no bus");
  return bus;
}

}  // namespace ZorviGame
