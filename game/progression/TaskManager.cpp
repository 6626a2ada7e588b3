/*
 * Keeps the current stage number and the matching subset of the task table, and answers readiness
 * questions from that subset. A stage runs in a fixed order: CollectTask pays each ready task,
 * CompleteStateTask raises and stores the number, and GetStateTaskDatas must then refill the list.
 * Both lists point at rows owned by DataManager.
 */
#include "game/progression/TaskManager.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "game/core/EventManager.h"
#include "game/data/DataManager.h"
#include "game/data/GameDataManager.h"
#include "game/data/UserData.h"
#include "game/world/BuildingBase.h"
#include "game/world/CameraManager.h"
#include "game/world/MapManager.h"
#include "game/world/MapTapHandler.h"

namespace ZorviGame {

void TaskManager::OnSingletonInit() {
  _allTaskDatas.clear();
  for (const auto& row : DataManager::Instance()->GetAllTaskData()) _allTaskDatas.push_back(row.get());
  // Play reaches the stages 1 to one past the last stage that has tasks (the line has ended).
  int last = 1;
  for (const TaskData* t : _allTaskDatas) last = std::max(last, t->StateID);
  // If the highest stage with tasks is 5, the bounds are 1 and 6. Stage 6 matches no row, so the
  // list stays empty, which marks the end of the line.
  _curStateID = GameDataManager::Instance()->GetInt(UserData::TaskStateID, StoreDefault::TaskStateID, 1, last + 1);
  GetStateTaskDatas();
}

const std::vector<TaskData*>& TaskManager::GetStateTaskDatas() {
  _curTaskDatas.clear();
  for (TaskData* t : _allTaskDatas)
    if (t->StateID == _curStateID) _curTaskDatas.push_back(t);
  return _curTaskDatas;
}

bool TaskManager::HasReady2CompleteTask() const {
  return std::any_of(_curTaskDatas.begin(), _curTaskDatas.end(),
                     [](const TaskData* t) { return !t->IsCompleted() && t->IsReady2Complete(); });
}

bool TaskManager::IsReady2CompleteStateTask() const {
  // all_of is true for an empty list, so CanOpenStateChest also asks for at least one task;
  // otherwise the end of the line would offer a chest.
  return std::all_of(_curTaskDatas.begin(), _curTaskDatas.end(), [](const TaskData* t) { return t->IsCompleted(); });
}

bool TaskManager::CanOpenStateChest() const { return !_curTaskDatas.empty() && IsReady2CompleteStateTask(); }

int TaskManager::CompletedCount() const {
  return static_cast<int>(
      std::count_if(_curTaskDatas.begin(), _curTaskDatas.end(), [](const TaskData* t) { return t->IsCompleted(); }));
}

void TaskManager::CompleteStateTask() {
  ++_curStateID;
  GameDataManager::Instance()->SetInt(UserData::TaskStateID, _curStateID);
  EventManager::Instance()->Send(EventID::RefreshTaskUI, {});
}

bool TaskManager::CollectTask(TaskData& data) {
  // Testing completion first keeps a second call for the same task from paying again.
  if (data.IsCompleted() || !data.IsReady2Complete()) return false;
  DataManager* dm = DataManager::Instance();
  if (data.RewardType == 1)
    dm->AddMoney(data.Reward);
  else
    dm->AddDiamond(data.Reward);
  data.OnTaskComplete();
  EventManager::Instance()->Send(EventID::RefreshDataUI, {});
  return true;
}

void TaskManager::OnTaskGoAction(const TaskData& data) {
  if (data.Type < 1 || data.Type > 3) return;
  BuildingBase* building = MapManager::Instance()->GetBuilding(std::string_view(data.BuildingID));
  if (!building) {
    engine::log::Warning("任务前往失败,没有建筑:" + data.BuildingID);
    return;
  }
  CameraMoveType move = CameraMoveType::Unlock;
  std::string panel = "Page_UnLockBuilding";
  // Type 1, or a building still at level 0, keeps the unlock move and panel. A Type 2 task on a
  // level 0 building therefore leads to unlocking first.
  if (data.Type != 1 && building->Level() > 0) {
    // The parking move needs the text anywhere in the ID, while the treasury panel needs an exact
    // match and keeps the LevelUp move.
    move = data.BuildingID.find("停车场") != std::string::npos ? CameraMoveType::Parking : CameraMoveType::LevelUp;
    panel = data.BuildingID == "金库" ? "Page_Treasury" : "Page_LevelUp";
  }
  // Only the latest move can arrive (a new one stops the glide of the one before), so its own
  // token is the latest too; taking it also holds when the camera arrives at once, before the
  // move call has returned.
  _cameraGuid = CameraManager::Instance()->Move2BuildingWithToken(
      building, move, [this, panel, building](const std::string& token) {
        _cameraGuid = token;
        OpenBuildingPanel(panel, building, _cameraGuid);
      });
}

}  // namespace ZorviGame
