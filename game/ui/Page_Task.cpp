/*
 * Lists the open tasks of the current stage and hands out the stage's chest once all of them are
 * completed. UpdateUI rebuilds the pooled rows and the top bar from the task manager's list, and
 * runs again on RefreshTaskUI. A row's button collects its task or leads to where it is done.
 * Opening the chest runs a chain of delayed steps, during which _chestOpening keeps UpdateTop away
 * from the chest and canClose holds off Close.
 */
#include "game/ui/Page_Task.h"

#include "engine/anim/Animation.h"
#include "engine/time/Routine.h"
#include "game/core/LocalizationText.h"
#include "game/core/PoolManager.h"
#include "game/core/Util.h"
#include "game/data/DataManager.h"
#include "game/progression/GuideID.h"
#include "game/progression/TaskManager.h"
#include "game/ui/FlyIcons.h"
#include "game/ui/Page_Widgets.h"
#include "game/ui/TaskChest.h"
#include "game/ui/UIManager.h"

namespace ZorviGame {

namespace {
using engine::SceneObject;

// Gives the loops a lasting empty list to refer to while _taskDataslists is null, so they need no
// null branch of their own.
const std::vector<TaskData*>& NoTasks() {
  static const std::vector<TaskData*> none;
  return none;
}
}  // namespace

// ---- Row ------------------------------------------------------------------------------------

Page_TaskItem* Page_TaskItem::Of(SceneObject* pooled) {
  if (!pooled) return nullptr;
  // A pooled object that already carries the component has been built before and is reused as it
  // is. Layout, component and click handlers are thus made once per object, not once per use.
  if (auto* row = pooled->GetComponent<Page_TaskItem>()) return row;
  widgets::BuildPooledRow(pooled, kPoolName, {kWidth, kHeight});
  auto* row = pooled->AddComponent<Page_TaskItem>();
  row->FindWidgets();
  return row;
}

void Page_TaskItem::FindWidgets() {
  SceneObject* root = gameObject();
  Text_ItemDes = widgets::Find(root, "Text_ItemDes");
  Text_Progress = widgets::Find(root, "Text_Progress");
  Image_Progress = widgets::Find(root, "Image_Progress");
  Text_RewardNumber = widgets::Find(root, "Text_RewardNumber");
  Image_Corret = widgets::Find(root, "Image_Corret");
  Buttonlist = widgets::Find(root, "Buttonlist");
  RewardTypelist = widgets::Find(root, "RewardTypelist");
  // The handlers are attached here and not in Init, which runs on each reuse and would add them
  // again and again. They read _data and _owner at the time of the tap.
  if (Buttonlist)
    for (int i = 0; i < Buttonlist->childCount(); ++i) widgets::OnClick(Buttonlist->GetChild(i), [this] { OnButtonClick(); });
}

void Page_TaskItem::Init(TaskData* data, Page_Task* owner) {
  _data = data;
  _owner = owner;
  if (!data) return;
  widgets::SetText(Text_ItemDes, widgets::Localized(data->Des));
  widgets::SetActive(Image_Corret, false);

  // Completed is tested before ready, so a task that has been taken never offers the collect
  // button. The result doubles as the child number in Buttonlist, so the order of those children
  // must match the constants.
  _shown = data->IsCompleted() ? kDone : data->IsReady2Complete() ? kCollect : kGo;
  if (Buttonlist)
    for (int i = 0; i < Buttonlist->childCount(); ++i) widgets::SetActive(Buttonlist->GetChild(i), i == _shown);
  if (_shown == kCollect) widgets::SetActive(Image_Corret, true);

  // Money shows the coin, diamonds (RewardType 2) the diamond; other types no icon.
  const int icon = data->RewardType == 1 ? 0 : data->RewardType == 2 ? 1 : -1;
  if (RewardTypelist)
    for (int i = 0; i < RewardTypelist->childCount(); ++i) widgets::SetActive(RewardTypelist->GetChild(i), i == icon);
  widgets::SetText(Text_RewardNumber, std::to_string(data->Reward));

  const int cur = data->CurCount();
  widgets::SetText(Text_Progress, std::to_string(cur) + "/" + std::to_string(data->NeedCount));
  // The bar is capped at full while the text is not: 3 of 4 fills 0.75, and a count of 7 for 5
  // shows "7/5" with a full bar. A NeedCount of 0 counts as full and avoids dividing by zero.
  const float fill = data->NeedCount > 0 ? std::min(1.0f, static_cast<float>(cur) / static_cast<float>(data->NeedCount)) : 1.0f;
  widgets::SetFill(Image_Progress, fill);
}

void Page_TaskItem::OnButtonClick() {
  // Task and panel are copied to locals because the row may be recycled or given another task
  // before the method ends.
  TaskData* data = _data;
  Page_Task* owner = _owner;
  if (!data) return;
  if (_shown == kDone) return;
  // The task is asked again instead of relying on _shown, since it may have become ready after the
  // row was drawn.
  if (!data->IsCompleted() && data->IsReady2Complete()) {
    widgets::PlaySound("yx_complete1");
    // Taking the task rebuilds the panel: this row may be back in its pool when this returns.
    TaskManager::Instance()->CollectTask(*data);
  } else {
    TaskManager::Instance()->OnTaskGoAction(*data);
    if (owner) owner->CloseNow();
  }
  if (!IsGuideClear(GuideID::新手引导)) {
    EventManager::Instance()->Send(EventID::FinishOneGuide, {GuideStep::TaskEntryPressed});
    EventManager::Instance()->Send(EventID::StartSpecialReward, {});
    // The panel may already be closed by the branch above or by the events. The pointer is only
    // compared with the open panel, and used just when they are the same.
    if (owner && UIManager::Instance()->GetUI(Page_Task::Name) == owner) owner->CloseNow();
  }
}

// ---- Panel ----------------------------------------------------------------------------------

SceneObject* Page_Task::W(std::string_view name) const { return widgets::Find(gameObject(), name); }

void Page_Task::OnInit(std::shared_ptr<IUIData> uiData) {
  UIPanel::OnInit(std::move(uiData));
  _main = W("Main");
  _chest = TaskChest::Of(W("BaoXiang"));
  // Keeps the address of the manager's list for as long as the panel is open. Later stages are
  // read through this same pointer, so the manager must refill that list rather than hand out
  // another one.
  _taskDataslists = &TaskManager::Instance()->GetStateTaskDatas();
  widgets::OnClick(W("Btn_Close"), [this] { Close(); });
  widgets::OnClick(W("Button_NoReady"), [this] { OnClickBaoxiang(); });
  widgets::OnClick(W("BaoXiang"), [this] { OnClickBaoxiang(); });
  widgets::OnClick(W("Image_BaoXiangQiPao"), [this] { OnclickBaoxiangTip(); });
  UpdateUI();
}

void Page_Task::OnOpen(std::shared_ptr<IUIData> uiData) {
  UIPanel::OnOpen(std::move(uiData));
  // Despite its name, canClose set to true makes Close do nothing; false means the panel may be
  // closed.
  canClose = false;
  widgets::PlaySound("yx_popup");
  if (_main) Util::DoRectMoveUp(_main);
}

void Page_Task::OnClose() {
  UIPanel::OnClose();
  // The delayed chest steps hold a pointer to this panel, so they are stopped before the rows and
  // icons are given back.
  engine::Routines::StopAll(gameObject());
  RecycleRows();
  RecycleFlyingIcons(gameObject());
  _chestOpening = false;
  canClose = false;
}

void Page_Task::ClearUIComponents() {
  UIPanel::ClearUIComponents();
  page_TaskItemsList.clear();
  _main = nullptr;
  _chest = nullptr;
  _taskDataslists = nullptr;
}

// Listens to RefreshTaskUI only. UpdateUI itself sends RefreshDataUI, so reacting to that event
// here would make it call itself without end.
void Page_Task::DoEvent(int eventID, const EventArgs&) {
  if (static_cast<EventID>(eventID) == EventID::RefreshTaskUI) UpdateUI();
}

void Page_Task::UpdateUI() {
  UpdateRows();
  UpdateTop();
  EventManager::Instance()->Send(EventID::RefreshDataUI, {});
}

void Page_Task::RecycleRows() {
  auto* pool = GameContext::HasCurrent() ? GameContext::Current().Peek<PoolManager>() : nullptr;
  // Without a pool the rows are only forgotten. The list is emptied either way, so no row can be
  // recycled twice.
  for (Page_TaskItem* row : page_TaskItemsList)
    if (auto* obj = row->gameObject()->GetComponent<PoolObj>(); obj && pool) pool->Recycle(Page_TaskItem::kPoolName, obj);
  page_TaskItemsList.clear();
}

void Page_Task::UpdateRows() {
  RecycleRows();
  SceneObject* content = W("Content");
  for (TaskData* t : _taskDataslists ? *_taskDataslists : NoTasks()) {
    // The limit counts rows made, not tasks looked at, so completed tasks take up no place.
    if (static_cast<int>(page_TaskItemsList.size()) >= kMaxRows) break;
    if (t->IsCompleted()) continue;
    Page_TaskItem* row = Page_TaskItem::Of(PoolManager::Instance()->CreateObj(Page_TaskItem::kPoolName, content));
    if (!row) continue;
    // A reused object may sit anywhere among the children; moving it to the end keeps the rows in
    // the order of the task list.
    row->gameObject()->SetAsLastSibling();
    row->Init(t, this);
    page_TaskItemsList.push_back(row);
  }
}

// With 3 of 4 tasks completed the bar is at 0.75, the text reads "3/4", and the not-ready button
// stands in for the chest. At 4 of 4 the hint and the chest appear instead.
void Page_Task::UpdateTop() {
  const std::vector<TaskData*>& list = _taskDataslists ? *_taskDataslists : NoTasks();
  _curCompleteTaskNum = 0;
  for (const TaskData* t : list) _curCompleteTaskNum += t->IsCompleted() ? 1 : 0;
  const int size = static_cast<int>(list.size());
  // The task line has ended: no bar, no chest, a word of praise.
  widgets::SetActive(W("Image_ProgressBg"), size > 0);
  widgets::SetFill(W("Image_ProgressFn"), size > 0 ? static_cast<float>(_curCompleteTaskNum) / static_cast<float>(size) : 1.0f);
  widgets::SetText(W("Text_SmallTip"), std::to_string(_curCompleteTaskNum) + "/" + std::to_string(size));
  if (SceneObject* hint = W("Text_StageHint")) {
    widgets::SetActive(hint, size == 0 || _curCompleteTaskNum == size);
    if (auto* text = hint->GetComponent<LocalizationText>()) text->ChangeKey(size == 0 ? "所有任务已完成" : "打开宝箱领取奖励");
  }
  if (_chestOpening) return;  // the chest plays its opening until the panel is rebuilt
  // An empty stage's chest cannot be opened, so it is not offered either.
  const bool ready = size > 0 && _curCompleteTaskNum == size;
  widgets::SetActive(W("Button_NoReady"), !ready && size > 0);
  // Once the chest is ready a tap opens it, so the bubble of the not-ready state has to go.
  if (ready) widgets::SetActive(W("Image_BaoXiangQiPao"), false);
  if (_chest) {
    const bool wasActive = _chest->gameObject()->activeSelf();
    widgets::SetActive(_chest->gameObject(), ready);
    // The waiting animation starts only when the chest has just appeared or is in another state;
    // otherwise each refresh would restart it.
    if (ready && (!wasActive || !_chest->Animator() || !_chest->Animator()->IsInState("stan01"))) _chest->Play("stan01");
  }
}

void Page_Task::Close() {
  if (canClose) return;
  CloseSelfAfter(&Util::DoRectMoveDown, _main);
}

// Closes at once, without the motion and without looking at canClose.
void Page_Task::CloseNow() { UIManager::Instance()->CloseUI(this); }

void Page_Task::ShowFullAds() {
  // The interstitial between stages; the advertising service decides whether one shows.
  if (requestFullAds) requestFullAds();
}

void Page_Task::OnClickBaoxiang() {
  TaskManager* tasks = TaskManager::Instance();
  // A second tap during the opening is dropped, so one stage cannot be completed twice. An empty
  // stage does nothing.
  if (_chestOpening || !_taskDataslists || _taskDataslists->empty()) return;
  if (!tasks->IsReady2CompleteStateTask()) {
    SceneObject* bubble = W("Image_BaoXiangQiPao");
    // While tasks are still open, each tap turns the bubble on or off.
    widgets::SetActive(bubble, bubble && !bubble->activeSelf());
    return;
  }
  ShowFullAds();
  // Set before the stage is completed, so that a refresh arriving from then on leaves the chest to
  // its animation.
  _chestOpening = true;
  tasks->CompleteStateTask();
  widgets::PlaySound("yx_box");
  canClose = true;
  SceneObject* root = gameObject();
  // The later delays are started inside this one, so kOpenDelay is subtracted from them; kFlyDelay
  // and kStopDelay thus both count from the tap.
  engine::Routines::Delay(root, kOpenDelay, [this, root] {
    if (_chest) _chest->Play("open", [this] {
      if (_chest) _chest->Play("stand2");
    });
    DataManager::Instance()->AddDiamond(TaskManager::kChestDiamonds);
    // The result is not needed: the call is there so that the manager's list, read through
    // _taskDataslists, is up to date when rebuild runs.
    TaskManager::Instance()->GetStateTaskDatas();
    engine::Routines::Delay(root, kFlyDelay - kOpenDelay, [this] { CashGetAni(kFlyCount); });
    engine::Routines::Delay(root, kStopDelay - kOpenDelay, [this] {
      auto rebuild = [this] {
        // The flag has to fall before UpdateUI, or UpdateTop would return early and leave the
        // chest area as it was. The chest is hidden first as well, so a next stage that is already
        // ready starts it afresh.
        _chestOpening = false;
        if (_chest) widgets::SetActive(_chest->gameObject(), false);
        UpdateUI();
      };
      // The rebuild waits for the end of the "stop" animation, or runs straight away when the
      // layout has no chest.
      if (_chest)
        _chest->Play("stop", rebuild);
      else
        rebuild();
    });
  });
}

void Page_Task::OnclickBaoxiangTip() { widgets::SetActive(W("Image_BaoXiangQiPao"), false); }

// Lets the icons fly from the chest to the diamond display; the diamonds themselves were already
// added by the caller. Close is held off for kCloseBlock, and this delay is also what lifts the
// block set by OnClickBaoxiang.
void Page_Task::CashGetAni(int CreateNum, std::function<void()> onComplete) {
  SceneObject* root = gameObject();
  canClose = true;
  engine::Routines::Delay(root, kCloseBlock, [this] { canClose = false; });
  FlyTiming timing;
  timing.spread = kFlyCanvasPerUnit;  // one world unit each way
  timing.outTime = 0.75f;
  timing.gapStep = 0.09f;
  FlyIcons(root, kDiamondPool, _chest ? _chest->gameObject() : nullptr, W("DiamondPos"), CreateNum, timing,
           [root, done = std::move(onComplete)] {
             widgets::PlaySound("yx_money");
             // An optional onComplete runs 1.5 seconds after the sound. The delay belongs to the
             // panel's object, so OnClose cancels it.
             if (done) engine::Routines::Delay(root, 1.5f, done);
           });
}

}  // namespace ZorviGame
