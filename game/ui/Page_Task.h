#pragma once
// The task panel: the current stage's progress bar ending in its chest, and up to three open
// tasks of the stage as rows, each with its description, progress, reward and one button (go,
// collect or done). When every task of the stage is taken the chest wakes up; opening it
// completes the stage, pays 10 diamonds that fly to the counter and lists the next stage.
#include <functional>
#include <string>
#include <vector>

#include "game/ui/UIData.h"

namespace ZorviGame {

class Page_Task;
class TaskChest;
class TaskData;

// One task of the panel (pool and layout "page_taskitem").
class Page_TaskItem : public engine::Behaviour {
 public:
  static constexpr const char* kPoolName = "page_taskitem";
  static constexpr float kWidth = 1000;
  static constexpr float kHeight = 200;
  enum ButtonIndex : int { kGo = 0, kCollect = 1, kDone = 2 };

  // The row of a pooled object: its widgets come from the layout the first time.
  static Page_TaskItem* Of(engine::SceneObject* pooled);

  void Init(TaskData* data, Page_Task* owner);
  void OnButtonClick();
  TaskData* Data() const { return _data; }
  // The button shown (kGo, kCollect or kDone).
  int ShownButton() const { return _shown; }

 private:
  void FindWidgets();
  TaskData* _data = nullptr;
  Page_Task* _owner = nullptr;
  int _shown = kGo;
  engine::SceneObject* Text_ItemDes = nullptr;
  engine::SceneObject* Text_Progress = nullptr;
  engine::SceneObject* Image_Progress = nullptr;
  engine::SceneObject* Text_RewardNumber = nullptr;
  engine::SceneObject* Image_Corret = nullptr;
  engine::SceneObject* Buttonlist = nullptr;
  engine::SceneObject* RewardTypelist = nullptr;
};

class Page_Task : public UIPanel<Page_TaskData> {
 public:
  static constexpr const char* Name = "Page_Task";
  static constexpr int kMaxRows = 3;
  static constexpr int kFlyCount = 12;
  static constexpr const char* kDiamondPool = "tx_pr_zs";
  // The chest's steps, in seconds after the press.
  static constexpr float kOpenDelay = 0.1f;
  static constexpr float kFlyDelay = 0.7f;
  static constexpr float kStopDelay = 1.6f;
  static constexpr float kCloseBlock = 0.95f;  // after the diamonds take off

  std::vector<Page_TaskItem*> page_TaskItemsList;
  int _curCompleteTaskNum = 0;
  bool canClose = false;  // set while the chest opens: the close button waits

  // The interstitial request of the chest (tests count it here; see ShowFullAds).
  std::function<void()> requestFullAds;

  void OnInit(std::shared_ptr<IUIData> uiData) override;
  void OnOpen(std::shared_ptr<IUIData> uiData) override;
  void OnClose() override;
  void ClearUIComponents() override;
  void DoEvent(int eventID, const EventArgs& param) override;

  // ---- Control actions -----------------------------------------------------------------
  void Close();
  void OnClickBaoxiang();
  void OnclickBaoxiangTip();

  // ---- Operations ----------------------------------------------------------------------
  void UpdateUI();
  void UpdateTop();
  // Closes the panel at once, without its motion (a row's go action, the first tutorial).
  void CloseNow();
  const std::vector<TaskData*>& StageList() const { return *_taskDataslists; }
  TaskChest* Chest() const { return _chest; }
  bool ChestOpening() const { return _chestOpening; }

 private:
  void UpdateRows();
  void RecycleRows();
  void ShowFullAds();
  void CashGetAni(int CreateNum, std::function<void()> onComplete = {});
  engine::SceneObject* W(std::string_view name) const;

  const std::vector<TaskData*>* _taskDataslists = nullptr;
  engine::SceneObject* _main = nullptr;
  TaskChest* _chest = nullptr;
  bool _chestOpening = false;
};

}  // namespace ZorviGame
