#pragma once
// The two vehicles that come on other triggers than the parking lots: the rich man's car, kept on
// the map by a spawner loop (the main HUD runs it), and the ship, which the player calls with the
// ship offer. The HUD, the offer panels and the headless runner share these steps.
#include "engine/time/Routine.h"
#include "game/core/Singleton.h"

namespace engine {
class SceneObject;
}

namespace ZorviGame {

class VipVisitors : public Singleton<VipVisitors> {
 public:
  // The super-car spawner, one loop at a time, owned by `owner` (the HUD): each cycle waits one
  // frame; while the rich-man window flag is set it waits 5 s, otherwise 1 s and then takes
  // "SuperCar" from the pool when no rich man's car is on the map. Starting again restarts it.
  void StartSuperCarSpawner(engine::SceneObject* owner);
  void StopSuperCarSpawner();
  bool SuperCarSpawnerRunning() const;

  // Brings the ship when none is on the map: takes "TheShip" from the pool, records it in the
  // game manager and posts RefreshDataUI. Null when a ship is already there.
  engine::SceneObject* CallTheShip();

  // The player has dealt with the rich man (his offer panel closed, whatever the choice): the
  // rich-man window flag is set, his dance ends and he goes back to his car.
  void DealWithRichMan();

 private:
  engine::Routine SuperCarLoop();
  engine::Routines::Id _spawner = 0;
};

}  // namespace ZorviGame
