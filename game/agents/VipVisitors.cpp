/*
 * A coroutine keeps one rich man's car coming, while the ship is created on request and announced
 * by a data refresh event.
 */
#include "game/agents/VipVisitors.h"

#include "game/core/EventManager.h"
#include "game/core/GameManager.h"
#include "game/core/PoolManager.h"

namespace ZorviGame {

void VipVisitors::StartSuperCarSpawner(engine::SceneObject* owner) {
  StopSuperCarSpawner();
  _spawner = engine::Routines::Start(owner, SuperCarLoop());
}

void VipVisitors::StopSuperCarSpawner() {
  engine::Routines::Stop(_spawner);
  // Clearing the handle makes the running check false at once.
  _spawner = 0;
}

bool VipVisitors::SuperCarSpawnerRunning() const { return _spawner != 0 && engine::Routines::IsRunning(_spawner); }

engine::Routine VipVisitors::SuperCarLoop() {
  for (;;) {
    co_await engine::WaitFrame{};
    GameManager* gm = GameManager::Instance();
    // The flag is read before the one-second wait, so setting it during that wait does not hold
    // back the car about to be made.
    if (gm->RichManWindow) {
      co_await engine::WaitSeconds{5};
      continue;
    }
    co_await engine::WaitSeconds{1};
    gm = GameManager::Instance();
    if (!gm->SuperCar) gm->SuperCar = PoolManager::Instance()->CreateObj("SuperCar");
  }
}

engine::SceneObject* VipVisitors::CallTheShip() {
  GameManager* gm = GameManager::Instance();
  // Null tells the caller that a ship is already present and nothing was created or sent.
  if (gm->TheShip) return nullptr;
  gm->TheShip = PoolManager::Instance()->CreateObj("TheShip");
  EventManager::Instance()->Send(EventID::RefreshDataUI);
  return gm->TheShip;
}

void VipVisitors::DealWithRichMan() { GameManager::Instance()->RichManWindow = true; }

}  // namespace ZorviGame
