/*
 * Measures a task's progress from the current level of its target and keeps the completion flag in
 * the store under a prefix plus ID.
 */
#include "game/data/TaskData.h"

#include "game/core/EventManager.h"
#include "game/data/DataManager.h"
#include "game/data/GameDataManager.h"
#include "game/data/UserData.h"

namespace ZorviGame {

int32_t TaskData::CurCount() const {
  auto* dm = DataManager::Instance();
  if (Type == 1 || Type == 2) {
    const BuildingData* b = dm->GetBuildingData(TargetID);
    // A target missing from the table counts as level 0, so a task with a positive NeedCount stays
    // unready.
    return b ? b->Level() : 0;
  }
  if (Type == 3) {
    const BuildingItemData* item = dm->GetBuildingItemData(TargetID);
    return item ? item->Level() : 0;
  }
  return 0;
}

bool TaskData::IsCompleted() const { return GameDataManager::Instance()->GetBool(UserData::TaskID + ID, false); }
void TaskData::SetIsCompleted(bool on) { GameDataManager::Instance()->SetBool(UserData::TaskID + ID, on); }

void TaskData::OnTaskComplete() {
  SetIsCompleted(true);
  EventManager::Instance()->Send(EventID::RefreshTaskUI, {});
}

}  // namespace ZorviGame
