#include "game/agents/CarDispatcher.h"

#include "engine/core/Random.h"
#include "engine/log/Log.h"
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
  CarType next{};
  cars->TakeNextCar(next);
  if (next != CarType::Bus && next != CarType::Bus2) return nullptr;
  cars->_nextCar = next;
  cars->_carIndex = engine::Random::Range(1, 6);
  const std::string pool = (next == CarType::Bus2 ? "Bus2" : "Bus") + std::to_string(cars->_carIndex);
  engine::SceneObject* bus = PoolManager::Instance()->CreateObj(pool);
  if (!bus) engine::log::Error("CarManager: the pool \"" + pool + "\" gives no bus");
  return bus;
}

}  // namespace ZorviGame
