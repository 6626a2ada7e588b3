/*
 * Reads and writes an upgrade item's level and queue number in GameDataManager, under keys built
 * from the item's ID, and works out the discounted price of a level.
 */
#include "game/data/BuildingItemData.h"

#include "engine/log/Log.h"
#include "game/core/EventManager.h"
#include "game/data/DataManager.h"
#include "game/data/GameDataManager.h"
#include "game/data/UserData.h"

namespace ZorviGame {

int32_t BuildingItemData::Level() const {
  return GameDataManager::Instance()->GetIntHeld(Key(UserData::BuildingItemLv), 0, 0, MaxLevel());
}
void BuildingItemData::SetLevel(int32_t level) {
  GameDataManager::Instance()->SetInt(Key(UserData::BuildingItemLv), level);
}
int32_t BuildingItemData::QueueNum() const {
  return GameDataManager::Instance()->GetInt(Key(UserData::QueueNum), 0);
}
void BuildingItemData::SetQueueNum(int32_t n) {
  GameDataManager::Instance()->SetInt(Key(UserData::QueueNum), n);
}

// Price is indexed by the level being left. The result is cut, not rounded: 25 % off 250 is 187.5,
// returned as 187.
int32_t BuildingItemData::PriceAt(int32_t level) const {
  if (level < 0 || level >= MaxLevel()) return 0;  // nothing left to buy
  const BuildingData* building = DataManager::Instance()->GetBuildingData(BuildingID);
  const int32_t discount = building ? building->PriceBuffByStudy() : 0;
  const float factor = 1.0f - static_cast<float>(discount) / 100.0f;
  return static_cast<int32_t>(factor * static_cast<float>(Price[static_cast<size_t>(level)]));
}

// The level is stored before either event goes out, so a handler that calls Level() gets the
// raised value.
void BuildingItemData::DoLevelUp() {
  SetLevel(Level() + 1);
  if (Type == 3) EventManager::Instance()->Send(EventID::UnlockNewSpace, {BuildingID});
  EventManager::Instance()->Send(EventID::RefreshBuildingItemUI, {});
}

}  // namespace ZorviGame
