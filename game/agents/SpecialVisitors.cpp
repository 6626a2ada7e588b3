/*
 * Brings the rich man's car and the ship onto the map from the pool, using GameManager's pointers
 * to tell whether one is already there.
 */
#include "game/agents/SpecialVisitors.h"

#include "game/core/EventManager.h"
#include "game/core/GameManager.h"
#include "game/core/PoolManager.h"

namespace ZorviGame {

void SpecialVisitors::StartSuperCarSpawner(engine::SceneObject* owner) {
  // Stopping first keeps a second start from leaving two loops running.
  StopSuperCarSpawner();
  _spawner = engine::Routines::Start(owner, SuperCarLoop());
}

void SpecialVisitors::StopSuperCarSpawner() {
  engine::Routines::Stop(_spawner);
  _spawner = 0;
}

bool SpecialVisitors::SuperCarSpawnerRunning() const { return _spawner != 0 && engine::Routines::IsRunning(_spawner); }

engine::Routine SpecialVisitors::SuperCarLoop() {
  for (;;) {
    co_await engine::WaitFrame{};
    GameManager* gm = GameManager::Instance();
    // While the flag is set, no new car is made and the loop looks again about every 5 s.
    if (gm->RichManWindow) {
      co_await engine::WaitSeconds{5};
      continue;
    }
    co_await engine::WaitSeconds{1};
    gm = GameManager::Instance();
    // Checked after the wait, since a car may have appeared meanwhile.
    if (!gm->SuperCar) gm->SuperCar = PoolManager::Instance()->CreateObj("SuperCar");
  }
}

engine::SceneObject* SpecialVisitors::CallTheShip() {
  GameManager* gm = GameManager::Instance();
  if (gm->TheShip) return nullptr;
  gm->TheShip = PoolManager::Instance()->CreateObj("TheShip");
  EventManager::Instance()->Send(EventID::RefreshDataUI);
  return gm->TheShip;
}

void SpecialVisitors::DealWithRichMan() { GameManager::Instance()->RichManWindow = true; }

}  // namespace ZorviGame
