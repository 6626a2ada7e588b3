#pragma once
// The task manager: the current stage of tasks (stored as "TaskStateID", from 1), its task list,
// the readiness questions of the task panel and the HUD's badge, paying a task's reward, opening
// a finished stage's chest, and the go action that glides the camera to a task's building and
// opens the panel where the task is done.
//
//   TaskManager* tasks = GameEntry::Task();
//   for (TaskData* t : tasks->GetStateTaskDatas()) ...;
//   if (tasks->IsReady2CompleteStateTask()) tasks->CompleteStateTask();
#include <string>
#include <vector>

#include "game/core/Singleton.h"
#include "game/data/TaskData.h"

namespace ZorviGame {

class BuildingBase;

class TaskManager : public Singleton<TaskManager> {
 public:
  // What a stage's chest pays.
  static constexpr int kChestDiamonds = 10;

  // Takes the task table and the stored stage, and fills the stage's list.
  void OnSingletonInit() override;

  // Refills the list (the same object every time) with the current stage's tasks in table order.
  const std::vector<TaskData*>& GetStateTaskDatas();
  const std::vector<TaskData*>& CurTaskDatas() const { return _curTaskDatas; }
  int CurStateID() const { return _curStateID; }

  // Some task of the stage is ready and not yet taken (the HUD's badge).
  bool HasReady2CompleteTask() const;
  // Every task of the stage is taken (true for a stage without tasks).
  bool IsReady2CompleteStateTask() const;
  // The stage has tasks and every one is taken: its chest can be opened.
  bool CanOpenStateChest() const;
  // Number of taken tasks of the stage.
  int CompletedCount() const;

  void CompleteTask(TaskData& data) { data.OnTaskComplete(); }
  // On to the next stage: stores it and posts RefreshTaskUI. The list is refilled by the caller.
  void CompleteStateTask();

  // Pays a ready task's reward (money through the treasury cap for RewardType 1, else diamonds),
  // marks it taken and posts RefreshDataUI. False, and nothing paid, for a task not ready or
  // already taken.
  bool CollectTask(TaskData& data);

  // The go action: the camera glides to the task's building; on arrival the unlock, treasury or
  // building panel opens there with the move's token.
  void OnTaskGoAction(const TaskData& data);
  const std::string& CameraGuid() const { return _cameraGuid; }

 private:
  std::vector<TaskData*> _allTaskDatas;
  std::vector<TaskData*> _curTaskDatas;
  int _curStateID = 1;
  std::string _cameraGuid;
};

}  // namespace ZorviGame
